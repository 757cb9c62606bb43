#include <gtest/gtest.h>

#include "platform/self_update/bounded_body.hpp"

namespace vantrel::platform::self_update {
namespace {

std::span<const unsigned char> bytes_of(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Keeps what `pieces` bring into a body of at most 10 bytes; answers the kept
// text, or the refusal.
std::string keep(const std::vector<std::string>& pieces, std::optional<std::uint64_t> announced = std::nullopt) {
    BoundedBody body(10, "The body", "10 bytes");
    for (const auto& piece : pieces) {
        if (!body.admit(piece.size(), announced)) break;
        body.append(bytes_of(piece));
    }
    if (body.refusal()) return body.refusal()->outermost();
    return std::string(body.bytes().begin(), body.bytes().end());
}

TEST(BoundedBody, KeepsUpToItsLimitAndRefusesWhatPassesIt) {
    EXPECT_EQ(keep({"12345", "67890"}), "1234567890");
    EXPECT_EQ(keep({"12345", "67890", "1"}), "The body is larger than 10 bytes");
    EXPECT_EQ(keep({"12345678901"}), "The body is larger than 10 bytes");
    EXPECT_EQ(keep({"12345"}, 10), "12345");
    // An announced length beyond the limit is refused before any byte is kept.
    EXPECT_EQ(keep({"1"}, 11), "The body is larger than 10 bytes");
}

TEST(BoundedBody, StaysRefusedOnceRefused) {
    BoundedBody body(4, "The body", "4 bytes");
    EXPECT_FALSE(body.admit(5));
    EXPECT_FALSE(body.admit(1));
    EXPECT_TRUE(body.bytes().empty());
}

}  // namespace
}  // namespace vantrel::platform::self_update
