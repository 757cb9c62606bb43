/*
 * Checks reading update manifests from JSON text: read_manifest must accept a well-formed manifest
 * and refuse a malformed one with a message starting "Invalid update manifest: ". select_package
 * must choose this build's package entry by walking platform_keys in order. A package may be
 * listed per platform under "platforms" or once at the top level with its own url and signature.
 * is_rfc3339_date_time, which the pub_date field is held to, is checked separately on a table of
 * date-times.
 */
#include <gtest/gtest.h>

#include "platform/self_update/manifest.hpp"
#include "platform/self_update/rfc3339.hpp"

namespace vantrel::platform::self_update {
namespace {

// A complete platform entry, a url plus a signature, reused by several manifests below.
constexpr const char* kEntry = R"({"url": "https://example.test/p.exe", "signature": "c2ln"})";

// Wraps a version field and the inner text of a platforms object into a whole manifest with notes
// and a valid pub_date, so each test varies only those two parts.
std::string with_platforms(const std::string& version_field, const std::string& platforms) {
    return "{" + version_field + R"(, "notes": "n", "pub_date": "2026-01-31T12:00:00Z", "platforms": {)" + platforms +
           "}}";
}

TEST(Manifest, NameStandsForVersionAndLeadingVsGo) {
    // With no "version" field the version comes from "name", its leading v's removed: "vv1.2.0"
    // reads as 1.2.0.
    auto by_name = read_manifest(with_platforms(R"("name": "vv1.2.0")", std::string(R"("windows-x86_64": )") + kEntry));
    ASSERT_TRUE(by_name.ok()) << by_name.error().outermost();
    EXPECT_EQ(by_name->version.to_string(), "1.2.0");
    EXPECT_EQ(by_name->notes, "n");
}

struct RefusedCase {
    const char* name;
    std::string body;
};

void PrintTo(const RefusedCase& value, std::ostream* out) { *out << value.name; }

class ManifestRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ManifestRefused, IsNotAManifest) {
    auto read = read_manifest(GetParam().body);
    ASSERT_FALSE(read.ok());
    // Every refusal, whatever its cause, must carry this prefix on its outermost message.
    EXPECT_TRUE(read.error().outermost().starts_with("Invalid update manifest: ")) << read.error().outermost();
}

// Refused rows include a version given as a number, a version of only two parts, a pub_date not in
// RFC 3339 form, platform entries lacking url or signature or with a url that is not a URL, and a
// top-level url with no signature.
INSTANTIATE_TEST_SUITE_P(
    Table, ManifestRefused,
    ::testing::Values(
        RefusedCase{"NotJson", "<html>hello</html>"}, RefusedCase{"NotAnObject", "[1, 2]"},
        RefusedCase{"NoVersion", std::string(R"({"platforms": {"windows-x86_64": )") + kEntry + "}}"},
        RefusedCase{"VersionNotText", std::string(R"({"version": 1, "url": "https://a.test/p", "signature": "s"})")},
        RefusedCase{"BadVersion", R"({"version": "1.2", "url": "https://a.test/p", "signature": "s"})"},
        RefusedCase{"BadPubDate",
                    R"({"version": "1.2.0", "pub_date": "31.01.2026", "url": "https://a.test/p", "signature": "s"})"},
        RefusedCase{"EntryWithoutUrl", R"({"version": "1.2.0", "platforms": {"windows-x86_64": {"signature": "s"}}})"},
        RefusedCase{"EntryWithoutSignature",
                    R"({"version": "1.2.0", "platforms": {"linux-x86_64": {"url": "https://a.test/p"}}})"},
        RefusedCase{"EntryUrlNotUrl",
                    R"({"version": "1.2.0", "platforms": {"windows-x86_64": {"url": "not a url", "signature": "s"}}})"},
        RefusedCase{"NoPlatformsNoSignature", R"({"version": "1.2.0", "url": "https://a.test/p"})"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SelectCase {
    const char* name;
    std::string platforms;
    const char* chosen_url;  // nullptr: no entry for this build
};

void PrintTo(const SelectCase& value, std::ostream* out) { *out << value.name; }

class ManifestPlatformKeys : public ::testing::TestWithParam<SelectCase> {};

TEST_P(ManifestPlatformKeys, FirstKeyInOrderWins) {
    auto manifest = read_manifest(with_platforms(R"("version": "0.9.0")", GetParam().platforms));
    ASSERT_TRUE(manifest.ok()) << manifest.error().outermost();
    // platform_keys lists the nsis key first, so it wins in BothKeys even though it comes second
    // in the JSON; PlainKeyOnly falls back to the second key; NeitherKey finds no entry and must
    // fail.
    auto entry = select_package(*manifest, platform_keys());
    if (GetParam().chosen_url == nullptr) {
        EXPECT_FALSE(entry.ok());
    } else {
        ASSERT_TRUE(entry.ok()) << entry.error().outermost();
        EXPECT_EQ(entry->url, GetParam().chosen_url);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ManifestPlatformKeys,
    ::testing::Values(
        SelectCase{"BothKeys",
                   R"("windows-x86_64": {"url": "https://a.test/plain", "signature": "s"},
                      "windows-x86_64-nsis": {"url": "https://a.test/nsis", "signature": "s"})",
                   "https://a.test/nsis"},
        SelectCase{"PlainKeyOnly", R"("windows-x86_64": {"url": "https://a.test/plain", "signature": "s"})",
                   "https://a.test/plain"},
        SelectCase{"NeitherKey", R"("darwin-aarch64": {"url": "https://a.test/mac", "signature": "s"})", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Manifest, TopLevelEntryServesEveryKey) {
    // A top-level url and signature serve as the package, and the unknown field "x" does not make
    // the manifest invalid.
    auto manifest = read_manifest(R"({"version": "1.2.0", "url": "https://a.test/any", "signature": "s", "x": 1})");
    ASSERT_TRUE(manifest.ok()) << manifest.error().outermost();
    // The key given here is not among those of platform_keys, yet the top-level entry is still
    // returned.
    auto entry = select_package(*manifest, {"some-other-platform"});
    ASSERT_TRUE(entry.ok());
    EXPECT_EQ(entry->url, "https://a.test/any");
    EXPECT_EQ(entry->signature, "s");
}

TEST(Manifest, PlatformKeysInOrder) {
    // The order matters, as select_package takes the first key that is present.
    EXPECT_EQ(platform_keys(), (std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"}));
}

struct DateCase {
    const char* text;
    bool valid;
};

class Rfc3339 : public ::testing::TestWithParam<DateCase> {};

TEST_P(Rfc3339, DateTimes) { EXPECT_EQ(is_rfc3339_date_time(GetParam().text), GetParam().valid) << GetParam().text; }

// Valid rows allow lowercase t and z, fractional seconds, a leap day, a 60th second and an offset
// of -00:00; invalid rows include 29 February of a non-leap year, month 13, a space instead of T,
// no offset, hour 24, a dot with no digits, an offset without a colon, and a date alone.
INSTANTIATE_TEST_SUITE_P(Table, Rfc3339,
                         ::testing::Values(DateCase{"2026-01-31T12:00:00Z", true},
                                           DateCase{"2026-01-31t12:00:00.123456z", true},
                                           DateCase{"2024-02-29T23:59:60+05:30", true},
                                           DateCase{"2026-01-31T12:00:00-00:00", true},
                                           DateCase{"2025-02-29T12:00:00Z", false},
                                           DateCase{"2026-13-01T12:00:00Z", false},
                                           DateCase{"2026-01-31 12:00:00Z", false},
                                           DateCase{"2026-01-31T12:00:00", false},
                                           DateCase{"2026-01-31T24:00:00Z", false},
                                           DateCase{"2026-01-31T12:00:00.Z", false},
                                           DateCase{"2026-01-31T12:00:00+0100", false},
                                           DateCase{"2026-01-31", false}));

}  // namespace
}  // namespace vantrel::platform::self_update
