#include "platform/shell/answer_store.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstdio>

namespace vantrel::platform {

std::uint64_t AnswerStore::begin_page() {
    std::unordered_map<std::string, std::string> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(answers_);  // freed after the lock is released
    return ++page_;
}

std::uint64_t AnswerStore::page() const {
    std::lock_guard lock(mutex_);
    return page_;
}

std::optional<std::string> AnswerStore::keep(std::uint64_t page, std::string bytes) {
    std::string token = random_token();
    std::lock_guard lock(mutex_);
    if (page != page_) return std::nullopt;
    answers_.emplace(token, std::move(bytes));
    return token;
}

std::optional<std::string> AnswerStore::take(std::string_view token) {
    std::lock_guard lock(mutex_);
    auto it = answers_.find(std::string(token));
    if (it == answers_.end()) return std::nullopt;
    std::string bytes = std::move(it->second);
    answers_.erase(it);
    return bytes;
}

void AnswerStore::drop(std::string_view token) { (void)take(token); }

std::size_t AnswerStore::held() const {
    std::lock_guard lock(mutex_);
    return answers_.size();
}

std::string random_token() {
    std::array<unsigned char, 32> random{};
    std::size_t filled = 0;
    while (filled < random.size()) {
        const ssize_t got = ::getrandom(random.data() + filled, random.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (errno != EINTR) {
            // Without the kernel's generator no token can be unguessable.
            std::fputs("no random bytes for an answer token\n", stderr);
            std::abort();
        }
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    token.reserve(random.size() * 2);
    for (unsigned char byte : random) {
        token.push_back(digits[byte >> 4]);
        token.push_back(digits[byte & 0xF]);
    }
    return token;
}

}  // namespace vantrel::platform
