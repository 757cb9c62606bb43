#pragma once
// A response body kept in memory up to a bound. It grows with the bytes that
// arrive, never from an announced length, and refuses a body that passes the
// bound, announced or received.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace vantrel::platform::self_update {

class BoundedBody {
public:
    // `what` names the body in the refusal: "The update manifest".
    BoundedBody(std::uint64_t limit, std::string what, std::string limit_text)
        : limit_(limit), what_(std::move(what)), limit_text_(std::move(limit_text)) {}

    // Whether a piece of `size` bytes may follow what is kept; once it may not,
    // refusal() says why and every later piece is refused too.
    bool admit(std::size_t size, std::optional<std::uint64_t> announced = std::nullopt) {
        if (!refusal_ && ((announced && *announced > limit_) || size > limit_ - bytes_.size()))
            refusal_ = Error(what_ + " is larger than " + limit_text_);
        return !refusal_;
    }
    // Appends an admitted piece.
    void append(std::span<const unsigned char> piece) { bytes_.insert(bytes_.end(), piece.begin(), piece.end()); }

    const std::optional<Error>& refusal() const { return refusal_; }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    std::vector<unsigned char> take() { return std::move(bytes_); }

private:
    std::uint64_t limit_;
    std::string what_;
    std::string limit_text_;
    std::vector<unsigned char> bytes_;
    std::optional<Error> refusal_;
};

}  // namespace vantrel::platform::self_update
