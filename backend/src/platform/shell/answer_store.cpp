/*
 * Holds large answers in one map from token to HeldPart, guarded by a single mutex. keep adds
 * parts only while the caller's page number is still current. take removes an entry and wakes
 * waiters. begin_page empties the map and advances the page number, so keeps made for the old page
 * fail. wait_for_reads lets a writer block until the page has taken enough of its parts. read
 * produces the served bytes, wrapping element runs in brackets.
 */
#include "platform/shell/answer_store.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantrel::platform {

// Serves a virtual text of '[' + range + ']' when bracketed. For example, begin 10, end 14,
// bracketed gives size 6; read(0, out, 6) writes '[', copies answer[10..14) in one memcpy, then
// writes ']'.
std::size_t HeldPart::read(std::size_t at, char* out, std::size_t count) const {
    const std::size_t total = size();
    if (at >= total) return 0;
    // Clamping to the served size is what lets the loop below stop exactly at the closing bracket.
    count = std::min(count, total - at);
    const std::size_t lead = bracketed ? 1 : 0;
    const std::size_t body = end - begin;
    for (std::size_t done = 0; done < count;) {
        const std::size_t pos = at + done;
        if (pos < lead) {
            out[done++] = '[';
        } else if (pos - lead < body) {
            const std::size_t n = std::min(count - done, body - (pos - lead));
            std::memcpy(out + done, answer->data() + begin + (pos - lead), n);
            done += n;
        } else {
            out[done++] = ']';
        }
    }
    return count;
}

std::uint64_t AnswerStore::begin_page() {
    std::unordered_map<std::string, HeldPart> dropped;
    std::uint64_t page = 0;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(parts_);  // freed once the lock is released
        // Advancing the number under the same lock makes every later keep with the old page return
        // nullopt.
        page = ++page_;
    }
    // Wakes any wait_for_reads, whose predicate sees the page change and returns.
    taken_.notify_all();
    return page;
}

std::uint64_t AnswerStore::page() const {
    std::lock_guard lock(mutex_);
    return page_;
}

std::optional<std::vector<std::string>> AnswerStore::keep(std::uint64_t page, std::string answer,
                                                         const std::vector<AnswerPart>& parts) {
    // All parts share one string, freed when the last HeldPart referring to it goes.
    auto shared = std::make_shared<const std::string>(std::move(answer));
    std::vector<std::string> tokens;
    tokens.reserve(parts.size());
    // The random tokens are drawn before the lock is taken, so the kernel calls never run while
    // the mutex is held.
    for (std::size_t i = 0; i < parts.size(); ++i) tokens.push_back(random_token());
    std::lock_guard lock(mutex_);
    // This check holds the same lock as begin_page, so no part can be added after the page's drop.
    if (page != page_) return std::nullopt;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts_.emplace(tokens[i], HeldPart{shared, parts[i].begin, parts[i].end, parts[i].elements});
    }
    return tokens;
}

std::optional<HeldPart> AnswerStore::take(std::string_view token) {
    std::optional<HeldPart> part;
    {
        std::lock_guard lock(mutex_);
        auto it = parts_.find(std::string(token));
        if (it == parts_.end()) return std::nullopt;
        // Moving the part out and erasing the entry makes a second take with this token find
        // nothing.
        part = std::move(it->second);
        parts_.erase(it);
    }
    // Wakes wait_for_reads so it can recount the tokens that are still held.
    taken_.notify_all();
    return part;
}

bool AnswerStore::wait_for_reads(std::uint64_t page, std::vector<std::string>& tokens, std::size_t unread,
                                 std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    // Prunes `tokens` to those still in the map and answers how many remain.
    const auto keep_held = [&] {
        std::erase_if(tokens, [&](const std::string& token) { return parts_.find(token) == parts_.end(); });
        return tokens.size();
    };
    // For example, 8 held tokens with unread 7 waits until one is taken. The function returns true
    // once held is at most unread or the page has changed. It returns false when a whole patience
    // interval passes with no progress.
    for (std::size_t held = keep_held(); page_ == page && held > unread; held = keep_held()) {
        if (!taken_.wait_for(lock, patience, [&] { return page_ != page || keep_held() < held; })) return false;
    }
    return true;
}

void AnswerStore::drop(const std::vector<std::string>& tokens) {
    // Dropping is a take whose result is discarded; unknown tokens are ignored.
    for (const auto& token : tokens) (void)take(token);
}

std::size_t AnswerStore::held() const {
    std::lock_guard lock(mutex_);
    return parts_.size();
}

// getrandom may fill fewer bytes than asked or be interrupted by a signal, so the loop keeps going
// until all 32 bytes are filled.
std::string random_token() {
    std::array<unsigned char, 32> random{};
    std::size_t filled = 0;
    while (filled < random.size()) {
        const ssize_t got = ::getrandom(random.data() + filled, random.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (errno != EINTR) {
            // Without the kernel's generator no token could be unguessable.
            std::fputs("no random bytes for an answer token\n", stderr);
            std::abort();
        }
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    token.reserve(random.size() * 2);
    for (unsigned char byte : random) {
        // High nibble first, so each byte becomes two hex digits in order.
        token.push_back(digits[byte >> 4]);
        token.push_back(digits[byte & 0xF]);
    }
    return token;
}

}  // namespace vantrel::platform
