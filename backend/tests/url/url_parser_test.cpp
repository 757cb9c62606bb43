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

// Hosts where the IDNA settings of the URL Standard decide, including the
// checks that Node's parser skips (bidi) and so cannot vouch for.
struct HostCase {
    const char* name;
    const char* input;
    const char* href;  // nullptr: refused
};

class IdnaHosts : public ::testing::TestWithParam<HostCase> {};

TEST_P(IdnaHosts, FollowTheStandardsSettings) {
    const auto url = parse(GetParam().input);
    if (GetParam().href == nullptr) {
        EXPECT_FALSE(url) << url->href();
    } else {
        ASSERT_TRUE(url) << GetParam().input;
        EXPECT_EQ(url->href(), GetParam().href);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IdnaHosts,
    ::testing::Values(
        // Symbols and emoji are valid in UTS #46, though not in IDNA2008.
        HostCase{"Emoji", "http://\U0001F4A9.la/", "http://xn--ls8h.la/"},
        HostCase{"PunycodeEmoji", "http://xn--ls8h.la/", "http://xn--ls8h.la/"},
        // CheckHyphens and UseSTD3ASCIIRules off.
        HostCase{"TrailingHyphen", "http://\u00FC-.com/", "http://xn----dha.com/"},
        HostCase{"AsciiPunctuation", "http://\u00FC&x.com/", "http://xn--&x-wka.com/"},
        // Non-transitional: sharp s stays.
        HostCase{"SharpS", "http://fa\u00DF.de/", "http://xn--fa-hia.de/"},
        // VerifyDnsLength off: a label over 63 bytes and an empty label pass.
        HostCase{"LongLabel", "http://\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC"
                 "\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC"
                 "\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC"
                 "\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC"
                 "\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC"
                 "\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC"
                 "\u00FC\u00FC\u00FC\u00FC.com/",
                 "http://xn--tdaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com/"},
        HostCase{"EmptyLabel", "http://\u00FC..com/", "http://xn--tda..com/"},
        // Full-width letters and the ideographic full stop are mapped.
        HostCase{"FullWidthAndIdeographicStop", "http://\uFF41\uFF42\u3002com/", "http://ab.com/"},
        // CheckJoiners: a zero-width joiner only after a virama.
        HostCase{"JoinerWithoutVirama", "http://a\u200Db.com/", nullptr},
        HostCase{"JoinerAfterVirama", "http://\u0915\u094D\u200D.com/", "http://xn--11b6iy14e.com/"},
        // CheckBidi: a right-to-left label may not start with an Arabic-Indic digit.
        HostCase{"BidiLeadingDigit", "http://\u0661\u0662\u0663.com/", nullptr},
        HostCase{"RightToLeftLabel", "http://\u0645\u062B\u0627\u0644.com/", "http://xn--mgbh0fb.com/"},
        // Broken Punycode, and a leading combining mark.
        HostCase{"BrokenPunycode", "http://xn--a.com/", nullptr},
        HostCase{"LeadingCombiningMark", "http://\u0300a.com/", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::platform::url
