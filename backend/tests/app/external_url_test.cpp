/*
 * Tests open_external_url, which parses a link, accepts only http and https, and hands the
 * serialized form to a launcher. In that form the scheme and host are lower case, surrounding
 * blanks are gone, and spaces and backticks are percent-encoded. Injected launchers show what is
 * handed over and that refused links reach none. A fake xdg-open on PATH shows the link arriving
 * as one argument and an exit status turned into text. platform::run_detached is also tested, with
 * a handler that is still running and one that cannot start.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/external_url.hpp"
#include "platform/browser.hpp"

namespace vantrel {
namespace {

// The test branches on `refusal`, not on `launched`; `name` also names the instance.
struct LinkCase {
    const char* name;
    std::string input;
    std::string launched;  // empty: refused with refusal
    std::string refusal;
};

class ExternalUrl : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ExternalUrl, ChecksAndHandsOverTheSerializedForm) {
    std::vector<std::string> launched;
    // This launcher records what it receives and always succeeds, so only the link check can
    // refuse.
    auto opened = open_external_url(GetParam().input, [&](const std::string& url) -> Result<void> {
        launched.push_back(url);
        return success();
    });
    if (GetParam().refusal.empty()) {
        ASSERT_TRUE(opened) << opened.error().outermost();
        EXPECT_EQ(launched, std::vector<std::string>{GetParam().launched});
    } else {
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().outermost(), GetParam().refusal);
        EXPECT_TRUE(launched.empty());
    }
}

const std::string kInvalid = "Invalid URL.";
const std::string kScheme = "Only http and https URLs can be opened.";

// Examples: "http:example.com" gains its slashes and a root path, and "12 3" becomes "12%203" with
// the fragment kept. Userinfo and port survive. "--help" fails to parse, so option-like text is
// refused before any launch.
INSTANTIATE_TEST_SUITE_P(
    Table, ExternalUrl,
    ::testing::Values(
        LinkCase{"CapitalScheme", "HTTPS://Example.com/Case", "https://example.com/Case", ""},
        LinkCase{"BlanksAround", "  http://example.com/x \n", "http://example.com/x", ""},
        LinkCase{"NoSlashesAfterScheme", "http:example.com", "http://example.com/", ""},
        LinkCase{"VendorLink", "https://halvex.vendor.example/v2/UpdateExistingCase.php?file_id=12 3#TASKS",
                 "https://halvex.vendor.example/v2/UpdateExistingCase.php?file_id=12%203#TASKS", ""},
        LinkCase{"UserinfoAndPortAllowed", "http://u:p@10.0.0.1:8080/", "http://u:p@10.0.0.1:8080/", ""},
        LinkCase{"Mailto", "mailto:someone@example.com", "", kScheme},
        LinkCase{"Tel", "tel:+15551234567", "", kScheme},
        LinkCase{"File", "file:///etc/passwd", "", kScheme},
        LinkCase{"Javascript", "javascript:alert(1)", "", kScheme},
        LinkCase{"Ftp", "ftp://example.com/", "", kScheme},
        LinkCase{"Empty", "", "", kInvalid},
        LinkCase{"RelativePath", "/v2/UpdateExistingCase.php", "", kInvalid},
        LinkCase{"NoScheme", "example.com", "", kInvalid},
        LinkCase{"Garbage", "not a url at all", "", kInvalid},
        LinkCase{"ForbiddenHostCharacter", "http://exa<mple.com/", "", kInvalid},
        LinkCase{"EmptyHost", "https://", "", kInvalid},
        LinkCase{"OptionLookingText", "--help", "", kInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

// A launcher's error reaches the caller unchanged, as the outermost text.
TEST(ExternalUrlLaunch, FailedHandOffGivesTheLaunchersText) {
    auto opened = open_external_url("https://example.com", [](const std::string&) -> Result<void> {
        return Error("No such file or directory");
    });
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().outermost(), "No such file or directory");
}

class FakeHandler : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's inside the string's own buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-url-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        record = folder / "args";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A stand-in handler that writes each argument on a line of its own.
    std::filesystem::path write_handler(const std::string& name) {
        const auto path = folder / name;
        // The script writes to a .tmp file and then renames it, so the record appears only once it
        // is complete.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                            << ".tmp'\nmv '" << record.string() << ".tmp' '" << record.string() << "'\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    std::string wait_for_record() {
        // Waits up to 500 times 10 ms; a record that never appears reads as empty text.
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder, record;
};

TEST_F(FakeHandler, XdgOpenFromPathGetsTheUrlAsOneArgument) {
    write_handler("xdg-open");
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    // The test folder goes first on PATH, so the fake xdg-open is found before any other; PATH is
    // restored right after the call.
    setenv("PATH", (folder.string() + ":" + saved).c_str(), 1);
    auto opened = open_external_url("  HTTP://Example.com/a b;$(touch x)`id` ");
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(opened) << opened.error().outermost();
    // A single line means a single argument. `$(`, `;` and `$` reach the handler as literal text,
    // while blanks and backticks arrive encoded.
    EXPECT_EQ(wait_for_record(), "http://example.com/a%20b;$(touch%20x)%60id%60\n");
}

TEST_F(FakeHandler, HandlerThatFailsAtOnceGivesTheMeaningOfItsExitStatus) {
    // xdg-open's status 3: no tool or handler for the link.
    const auto path = folder / "xdg-open";
    std::ofstream(path) << "#!/bin/sh\nexit 3\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    setenv("PATH", (folder.string() + ":" + saved).c_str(), 1);
    auto opened = open_external_url("https://example.com/");
    setenv("PATH", saved.c_str(), 1);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().outermost(),
              "xdg-open: a required tool could not be found (no handler is registered for the link)");
}

TEST_F(FakeHandler, AHandlerStillRunningCountsAsHandedOver) {
    const auto path = folder / "slow-handler";
    std::ofstream(path) << "#!/bin/sh\nsleep 5\nexit 4\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    // The handler sleeps 5 s, longer than the 200 ms window, so its exit status 4 is never seen
    // and the launch counts as handed over.
    auto launched = platform::run_detached(path.string(), {"https://example.com/"}, std::chrono::milliseconds(200),
                                           [](int status) { return std::to_string(status); });
    EXPECT_TRUE(launched);
}

TEST_F(FakeHandler, HandlerThatCannotStartGivesTheSystemText) {
    // There is no file at this path, so the start fails with the system's text.
    auto launched = platform::run_detached((folder / "missing-handler").string(), {"https://example.com/"});
    ASSERT_FALSE(launched);
    EXPECT_EQ(launched.error().outermost(), "No such file or directory");
}

}  // namespace
}  // namespace vantrel
