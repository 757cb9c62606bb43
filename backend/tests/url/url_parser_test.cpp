#include <gtest/gtest.h>

#include "platform/url/url.hpp"

namespace vantrel::platform::url {
namespace {

// Node's URL checks the serialised form over a large corpus; these pin the
// parts of the record that the serialised form hides.
TEST(UrlRecord, ComponentsOfASpecialUrl) {
    const auto url = parse("  HTTPS://u%3A:p@EXAMPLE.com:8443/a/./b/../c?q=1#frag  ");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->username, "u%3A");
    EXPECT_EQ(url->password, "p");
    EXPECT_EQ(serialize_host(*url->host), "example.com");
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->path, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(url->query, "q=1");
    EXPECT_EQ(url->fragment, "frag");
    EXPECT_TRUE(url->is_special());
}

TEST(UrlRecord, DefaultPortIsDropped) {
    EXPECT_FALSE(parse("http://a:80/")->port);
    EXPECT_FALSE(parse("wss://a:443/")->port);
    EXPECT_EQ(parse("http://a:443/")->port, 443);
}

TEST(UrlRecord, HostKinds) {
    const auto v4 = parse("http://0x7f.1/");
    ASSERT_TRUE(v4);
    ASSERT_TRUE(std::holds_alternative<Ipv4Address>(*v4->host));
    EXPECT_EQ(std::get<Ipv4Address>(*v4->host).value, 0x7f000001u);
    const auto v6 = parse("http://[1:0:0:2::3]/");
    ASSERT_TRUE(v6);
    ASSERT_TRUE(std::holds_alternative<Ipv6Address>(*v6->host));
    EXPECT_EQ(std::get<Ipv6Address>(*v6->host).pieces, (std::array<std::uint16_t, 8>{1, 0, 0, 2, 0, 0, 0, 3}));
    EXPECT_EQ(serialize_host(*v6->host), "[1:0:0:2::3]");
}

TEST(UrlRecord, OpaquePathHasNoHost) {
    const auto url = parse("mailto:someone@example.com");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->has_opaque_path);
    EXPECT_EQ(url->opaque_path, "someone@example.com");
    EXPECT_FALSE(url->host);
}

TEST(UrlRecord, InvalidUtf8BecomesReplacementCharacters) {
    const auto url = parse("http://a.com/\xff");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->href(), "http://a.com/%EF%BF%BD");
}

}  // namespace
}  // namespace vantrel::platform::url
