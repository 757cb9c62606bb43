#pragma once
// Large command answers wait here under a one-time token until the page
// reads them from the application's own scheme, so their bytes never pass
// through the GUI thread. Plain C++: the scheme handler and the bridge wrap it.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantrel::platform {

class AnswerStore {
public:
    // A new page (or a closed window): every held answer is dropped, and the
    // answers of calls the old page made are refused from now on.
    std::uint64_t begin_page();
    std::uint64_t page() const;

    // Keeps the bytes and answers their token; nullopt when the call belongs
    // to a page that has gone (the bytes are dropped then). Any thread.
    std::optional<std::string> keep(std::uint64_t page, std::string bytes);

    // Hands the bytes over once; a second take, or an unknown token, gets nothing.
    std::optional<std::string> take(std::string_view token);

    // Drops one answer without reading it.
    void drop(std::string_view token);

    std::size_t held() const;

private:
    mutable std::mutex mutex_;
    std::uint64_t page_ = 0;
    std::unordered_map<std::string, std::string> answers_;
};

// Where the page reads an answer: kAnswerPath followed by the token.
inline constexpr std::string_view kAnswerPath = "/__answer/";

// 32 bytes from the kernel's CSPRNG as 64 lowercase hex digits.
std::string random_token();

}  // namespace vantrel::platform
