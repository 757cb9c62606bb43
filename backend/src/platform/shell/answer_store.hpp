#pragma once
// Large command answers wait here under one-time tokens until the page reads
// them from the application's own scheme, so their bytes never pass through
// the GUI thread. An answer may be held in several parts, each under a token
// of its own, so the page can parse one part while it reads the next. Plain
// C++: the scheme handler and the bridge wrap it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/shell/answer_pieces.hpp"

namespace vantrel::platform {

// A byte range of a held answer; the answer lives while any part is unread.
// A run of array elements is served in brackets, as a JSON text of its own,
// so the page parses what it reads without first copying it into another.
struct HeldPart {
    std::shared_ptr<const std::string> answer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool bracketed = false;
    std::string_view bytes() const { return std::string_view(*answer).substr(begin, end - begin); }
    // The bytes served: the range, in brackets when bracketed.
    std::size_t size() const { return end - begin + (bracketed ? 2 : 0); }
    // Copies up to `count` served bytes from `at`; answers how many.
    std::size_t read(std::size_t at, char* out, std::size_t count) const;
};

class AnswerStore {
public:
    // A new page (or a closed window): every held answer is dropped, and the
    // answers of calls the old page made are refused from now on.
    std::uint64_t begin_page();
    std::uint64_t page() const;

    // Keeps the answer and answers one token per part; nullopt when the call
    // belongs to a page that has gone, and the bytes are dropped then. Any thread.
    std::optional<std::vector<std::string>> keep(std::uint64_t page, std::string answer,
                                                 const std::vector<AnswerPart>& parts);

    // Hands a part over once; a second take, or an unknown token, gets nothing.
    std::optional<HeldPart> take(std::string_view token);

    // Drops parts without reading them.
    void drop(const std::vector<std::string>& tokens);

    // Any thread: waits while more than `unread` of `tokens` are still held,
    // until the page has gone, and keeps in `tokens` only those still held.
    // False when `patience` passes without one of them being taken: their
    // reader has stopped.
    bool wait_for_reads(std::uint64_t page, std::vector<std::string>& tokens, std::size_t unread,
                        std::chrono::milliseconds patience);

    std::size_t held() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable taken_;  // a part was taken, or the page went
    std::uint64_t page_ = 0;
    std::unordered_map<std::string, HeldPart> parts_;
};

// Where the page reads a part: kAnswerPath followed by the token.
inline constexpr std::string_view kAnswerPath = "/__answer/";

// 32 bytes from the kernel's CSPRNG as 64 lowercase hex digits.
std::string random_token();

}  // namespace vantrel::platform
