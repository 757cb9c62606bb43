// The update commands against a loopback HTTPS feed with a test CA, packages
// signed by the real minisign tool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <latch>
#include <thread>

#include "support/fake_app.hpp"
#include "support/test_fixtures.hpp"
#include "support/tls_feed_server.hpp"
#include "updates/update_commands.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Manifest path on the shared feed server; SetUp points each new app at the server URL for this
// path, so tests change the feed answer by setting this route.
constexpr const char* kFeedPath = "/latest/branches/sql-server-case-source/latest.json";

// "downloading 40", "downloading" (no percent), "available 1.2.0" ...: enough to compare sequences.
std::string summary(const Json& status) {
    // The "state" text, plus the percent in %.6g form only when "percent" is present: 40.0 gives
    // "downloading 40", 100/3 gives "downloading 33.3333", and a status with no percent gives a
    // bare "downloading". That lets the tests tell progress of unknown length apart from 0.
    std::string text = status["state"].get<std::string>();
    if (status.contains("percent")) {
        char number[32];
        std::snprintf(number, sizeof number, " %.6g", status["percent"].get<double>());
        text += number;
    }
    return text;
}

// Applies summary to every event, in order, so whole event sequences can be compared with
// ElementsAre or ==.
std::vector<std::string> summaries(const std::vector<Json>& statuses) {
    std::vector<std::string> texts;
    for (const auto& status : statuses) texts.push_back(summary(status));
    return texts;
}

// Builds exactly `length` bytes: "MZ", then letters chosen by index modulo 26 (index 2 gives 'c',
// index 3 'd'). The same length always gives the same bytes, so a package signed once matches each
// time it is served. The final substr covers lengths below 2: length 1 gives "M".
std::string package_of(std::size_t length) {
    std::string package = "MZ";
    while (package.size() < length) package += static_cast<char>('a' + package.size() % 26);
    return package.substr(0, length);
}

// Cuts consecutive slices of the given lengths: {400, 400, 200} on a 1000-byte package gives bytes
// 0-399, 400-799 and 800-999. Callers pass lengths that add up to the package size.
std::vector<std::string> split_pieces(const std::string& package, const std::vector<std::size_t>& lengths) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    for (auto length : lengths) {
        pieces.push_back(package.substr(at, length));
        at += length;
    }
    return pieces;
}

// The certificates, minisign key pair, temp folder and one feed server are made once per test
// suite and shared. Each test gets a fresh FakeApp and UpdateState. Routes on the shared server
// outlive a test, so each test sets every route it depends on.
class UpdateCommands : public ::testing::Test {
protected:
    // The order is needed: the server is built from the certificates, and TMPDIR is pointed at
    // temp_root before any install writes a package there. The earlier TMPDIR is saved so
    // TearDownTestSuite can put it back.
    static void SetUpTestSuite() {
        const char* tmpdir = std::getenv("TMPDIR");
        original_tmpdir_ = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
        folder_ = new TempDir();
        std::filesystem::create_directories(folder_->path() / "tls");
        certificates_ = new TestCertificates(make_test_certificates(folder_->path() / "tls"));
        key_ = new MinisignKeyPair(make_minisign_key_pair(folder_->path(), "project"));
        // Written packages land here, where the tests can see them.
        std::filesystem::create_directories(temp_root());
        ::setenv("TMPDIR", temp_root().c_str(), 1);
        server_ = new TlsFeedServer(certificates_->server_certificate, certificates_->server_key);
    }
    // Deletes in the reverse of creation order, then restores TMPDIR, or unsets it if it was not
    // set before the suite.
    static void TearDownTestSuite() {
        delete server_;
        delete key_;
        delete certificates_;
        delete folder_;
        if (original_tmpdir_) {
            ::setenv("TMPDIR", original_tmpdir_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // The directory set as TMPDIR. Written packages are looked for here with files_below.
    static std::filesystem::path temp_root() { return folder_->path() / "tmp"; }

    // Emptying temp_root first means a test's files_below check sees only what that test wrote.
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(temp_root())) std::filesystem::remove_all(entry);
        app_ = make_app(server_->url(kFeedPath));
    }

    // Tests that need a shorter idle limit or other process arguments rebuild app_ with this. The
    // default arguments hold only the program path. The public key and CA file come from the
    // suite's key pair and certificates, so the app accepts the loopback server and checks
    // packages made by sign.
    std::unique_ptr<FakeApp> make_app(const std::string& endpoint, std::vector<std::string> args = {"/opt/vantrel"},
                                      std::chrono::milliseconds read_idle_limit = platform::limits::update_read_idle) {
        FakeAppSettings settings;
        settings.read_idle_limit = read_idle_limit;
        settings.endpoint = endpoint;
        settings.pubkey = key_->pubkey_base64;
        settings.ca_file = certificates_->ca_certificate;
        settings.process_args = std::move(args);
        return std::make_unique<FakeApp>(settings);
    }

    // version_field has the form "key=value". The part before '=' becomes the JSON key, so
    // "version=1.2.0" sets "version" and "name=vv1.2.0" sets "name". The same entry is listed
    // under two platform keys, so either build finds a package.
    static std::string manifest(const std::string& version_field, const std::string& package_url,
                                const std::string& signature) {
        Json entry = {{"url", package_url}, {"signature", signature}};
        Json body = Json::object();
        body[version_field.substr(0, version_field.find('='))] = version_field.substr(version_field.find('=') + 1);
        body["pub_date"] = "2026-03-01T09:30:00Z";
        body["platforms"] = {{"windows-x86_64-nsis", entry}, {"linux-x86_64", entry}};
        return body.dump();
    }

    std::string sign(const std::string& package) {
        return minisign_signature(*key_, package, false, folder_->path());
    }

    // Serves 1.2.0 with `delivery` at /package and lets a check make it pending.
    void make_offer(FeedResponse delivery, const std::string& signature) {
        // The manifest's package URL points back at this server's /package route.
        server_->set_route(kFeedPath, whole_body(manifest("version=1.2.0", server_->url("/package"), signature)));
        server_->set_route("/package", std::move(delivery));
        // Runs a real check, so the offer becomes pending the same way the app stores it. ASSERT
        // in a void helper only returns from the helper, so the calling test keeps running after a
        // failure here.
        auto checked = check_for_updates(*app_, state_);
        ASSERT_TRUE(checked.ok()) << checked.error().outermost();
    }

    // Summaries of the events after the first `skipped`. Callers pass the event count from before
    // the install, which drops the checking and available events of make_offer. std::min turns a
    // count above the total into an empty list, not an iterator past the end.
    std::vector<std::string> events_after(std::size_t skipped) {
        auto all = summaries(app_->events());
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, all.size())), all.end()};
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite. They are recreated for each test
    // suite that uses this fixture, the parameterized suites below included.
    static TempDir* folder_;
    static TestCertificates* certificates_;
    static MinisignKeyPair* key_;
    static TlsFeedServer* server_;
    static inline std::optional<std::string> original_tmpdir_;
    std::unique_ptr<FakeApp> app_;
    UpdateState state_;
};

TempDir* UpdateCommands::folder_ = nullptr;
TestCertificates* UpdateCommands::certificates_ = nullptr;
MinisignKeyPair* UpdateCommands::key_ = nullptr;
TlsFeedServer* UpdateCommands::server_ = nullptr;

// With no check run, nothing is pending. Install still returns ok, sends exactly one
// "update-status" event holding the error, and stores that same status.
TEST_F(UpdateCommands, InstallRightAfterStartReportsNothingReady) {
    EXPECT_EQ(update_status_to_json(state_.current_update_status())["state"], "idle");
    ASSERT_TRUE(quit_and_install_update(*app_, state_).ok());
    ASSERT_EQ(app_->events().size(), 1u);
    EXPECT_EQ(app_->events()[0].dump(),
              R"({"state":"error","isAvailable":false,"message":"No update is ready to install."})");
    EXPECT_EQ(update_status_to_json(state_.current_update_status()), app_->events()[0]);
    EXPECT_THAT(app_->event_names(), ElementsAre("update-status"));
}

// 1.0.0 matches the version the client sends in its User-Agent, so an equal version is not an
// offer. No pending update is left.
TEST_F(UpdateCommands, CheckWithoutNewerVersionGoesIdle) {
    server_->set_route(kFeedPath, whole_body(manifest("version=1.0.0", "https://a.test/p.exe", "c2ln")));
    ASSERT_TRUE(check_for_updates(*app_, state_).ok());
    auto events = app_->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dump(), R"({"state":"checking","isAvailable":false,"message":"Checking for updates..."})");
    EXPECT_EQ(events[1].dump(), R"({"state":"idle","isAvailable":false,"message":"No update is available."})");
    EXPECT_EQ(update_status_to_json(state_.current_update_status()), events[1]);
    EXPECT_FALSE(state_.take_pending_update().has_value());
}

// A 204 with no body counts as "no update", not as an error.
TEST_F(UpdateCommands, CheckAnswered204GoesIdle) {
    FeedResponse no_content;
    no_content.status = 204;
    server_->set_route(kFeedPath, no_content);
    ASSERT_TRUE(check_for_updates(*app_, state_).ok());
    EXPECT_THAT(summaries(app_->events()), ElementsAre("checking", "idle"));
}

// The manifest names its version under "name" with extra leading v's, and the offer still comes
// out as "1.2.0".
TEST_F(UpdateCommands, CheckFindingAnOfferMakesItPending) {
    server_->set_route(kFeedPath, whole_body(manifest("name=vv1.2.0", "https://a.test/p.exe", "c2ln")));
    ASSERT_TRUE(check_for_updates(*app_, state_).ok());
    auto events = app_->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].dump(),
              R"({"state":"available","isAvailable":true,"version":"1.2.0","message":"Update 1.2.0 is available."})");
    EXPECT_EQ(update_status_to_json(state_.current_update_status()), events[1]);
    auto pending = state_.take_pending_update();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->version, "1.2.0");

    // back() is the latest request head received, which is the check's request.
    auto requests = server_->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_THAT(requests.back(), StartsWith(std::string("GET ") + kFeedPath + " HTTP/1.1\r\n"));
    EXPECT_THAT(requests.back(), HasSubstr("\r\nAccept: application/json\r\n"));
    EXPECT_THAT(requests.back(), HasSubstr("\r\nUser-Agent: vantrel-self-update/1.0.0\r\n"));
}

TEST_F(UpdateCommands, RedirectToHttpsIsFollowed) {
    // The redirect's own body must not be taken for the answer.
    FeedResponse moved = whole_body("<html>Moved</html>", "text/html");
    // whole_body gives the redirect its own body and Content-Length; the client must drop that
    // body and follow Location.
    moved.status = 302;
    moved.headers.emplace_back("Location", server_->url("/moved.json"));
    server_->set_route(kFeedPath, moved);
    server_->set_route("/moved.json", whole_body(manifest("version=1.2.0", "https://a.test/p.exe", "c2ln")));
    ASSERT_TRUE(check_for_updates(*app_, state_).ok());
    EXPECT_THAT(summaries(app_->events()), ElementsAre("checking", "available"));
}

// One table row per way the feed answer can make a check fail.
struct CheckFailure {
    const char* name;
    int status;
    std::string body;  // %PORT% stands for the feed's port
    const char* location;
    const char* error_part;
};

// Makes gtest print only the row's name in test names and failure messages.
void PrintTo(const CheckFailure& failure, std::ostream* out) { *out << failure.name; }

class UpdateCheckFailures : public UpdateCommands, public ::testing::WithParamInterface<CheckFailure> {};

TEST_P(UpdateCheckFailures, FailedCheckLeavesCheckingAndTheEarlierOffer) {
    auto port_text = server_->url("").substr(std::string("https://127.0.0.1:").size());
    auto with_port = [&](std::string text) {
        // Searches again from the start after each replacement. The loop ends because the inserted
        // port digits never contain "%PORT%".
        for (auto at = text.find("%PORT%"); at != std::string::npos; at = text.find("%PORT%")) {
            text.replace(at, 6, port_text);
        }
        return text;
    };
    FeedResponse response = whole_body(with_port(GetParam().body));
    response.status = GetParam().status;
    if (GetParam().location) response.headers.emplace_back("Location", with_port(GetParam().location));
    server_->set_route(kFeedPath, response);
    // Stored before the check. The expectations below show that a failed check keeps this offer
    // and leaves the status at "checking".
    state_.set_pending_update(UpdateOffer("1.1.0", server_->url("/earlier"), "c2ln"));

    auto checked = check_for_updates(*app_, state_);
    ASSERT_FALSE(checked.ok());
    EXPECT_THAT(checked.error().outermost(), HasSubstr(GetParam().error_part));
    EXPECT_THAT(summaries(app_->events()), ElementsAre("checking"));
    EXPECT_EQ(state_.current_update_status().state, "checking");
    EXPECT_EQ(state_.current_update_status().is_available, false);
    auto pending = state_.take_pending_update();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->version, "1.1.0");
}

// NoEntryForThisBuildEvenWhenOlder shows that a missing platform entry fails the check even for an
// older version. ManifestAboveOneMiB has 1 << 20 = 1048576 bytes of notes alone, so the whole body
// is past 1 MiB.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateCheckFailures,
    ::testing::Values(
        CheckFailure{"ServerError", 500, "oops", nullptr, "Update endpoint answered with status: 500 Internal Server Error"},
        CheckFailure{"NotFound", 404, "", nullptr, "Update endpoint answered with status: 404 Not Found"},
        CheckFailure{"NotJson", 200, "<html></html>", nullptr, "Invalid update manifest: the body is not JSON"},
        CheckFailure{"BadPubDate", 200,
                     R"({"version":"1.2.0","pub_date":"yesterday","url":"https://a.test/p","signature":"s"})", nullptr,
                     "Invalid update manifest: \"pub_date\""},
        CheckFailure{"NoEntryForThisBuildEvenWhenOlder", 200,
                     R"({"version":"0.9.0","platforms":{"darwin-aarch64":{"url":"https://a.test/p","signature":"s"}}})",
                     nullptr, "The update manifest has no package for this platform"},
        CheckFailure{"PackageNotHttps", 200, R"({"version":"1.2.0","url":"http://a.test/p.exe","signature":"s"})",
                     nullptr, "The update package URL must be an https URL"},
        CheckFailure{"RedirectToHttp", 302, "", "http://127.0.0.1:%PORT%/plain.json",
                     "failed: Protocol \"http\" not supported"},
        CheckFailure{"ManifestAboveOneMiB", 200,
                     R"({"version":"1.2.0","url":"https://a.test/p","signature":"s","notes":")" +
                         std::string(std::size_t{1} << 20, 'x') + "\"}",
                     nullptr, "The update manifest is larger than 1 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that stops sending fails the request after the idle limit instead
// of holding the command for good.
TEST_F(UpdateCommands, SilentFeedFailsTheCheckAfterTheIdleLimit) {
    // A 300 ms idle limit keeps the test short, and the error text names that limit.
    app_ = make_app(server_->url(kFeedPath), {"/opt/vantrel"}, std::chrono::milliseconds(300));
    FeedResponse silent;
    silent.silent = true;
    server_->set_route(kFeedPath, silent);
    auto checked = check_for_updates(*app_, state_);
    ASSERT_FALSE(checked.ok());
    EXPECT_THAT(checked.error().outermost(), HasSubstr("failed: the server sent nothing for 300 ms"));
    EXPECT_THAT(summaries(app_->events()), ElementsAre("checking"));
}

// The server announces 1000 bytes, sends 400 and then stalls. Progress reaches 40 percent, the
// idle limit then fails the download, and nothing is left in temp_root.
TEST_F(UpdateCommands, PackageServerThatStopsSendingFailsTheInstall) {
    app_ = make_app(server_->url(kFeedPath), {"/opt/vantrel"}, std::chrono::milliseconds(300));
    const std::string package = package_of(1000);
    FeedResponse delivery;
    delivery.headers.emplace_back("Content-Length", "1000");
    delivery.pieces = {package.substr(0, 400)};
    delivery.stall_after_pieces = true;
    make_offer(delivery, sign(package));
    const std::size_t before = app_->events().size();
    auto installed = quit_and_install_update(*app_, state_);
    ASSERT_FALSE(installed.ok());
    EXPECT_THAT(installed.error().outermost(), StartsWith("Unable to download the update: "));
    EXPECT_THAT(installed.error().outermost(), HasSubstr("the server sent nothing for 300 ms"));
    EXPECT_EQ(events_after(before), (std::vector<std::string>{"downloading 0", "downloading 40"}));
    EXPECT_TRUE(files_below(temp_root()).empty());
}

TEST_F(UpdateCommands, EndpointThatIsNotHttpsMakesTheUpdaterUnusable) {
    // Port 1 on loopback is never contacted: the endpoint is rejected for its scheme, and the
    // status stays at the "checking" already stored.
    app_ = make_app("http://127.0.0.1:1/latest.json");
    auto checked = check_for_updates(*app_, state_);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().outermost(), "The update endpoint must be an https URL: http://127.0.0.1:1/latest.json");
    EXPECT_EQ(state_.current_update_status().state, "checking");
}

// The check fails on "{", so the earlier offer stays pending. That offer points at /missing, which
// has no route, so the server answers 404. The /earlier route is not used by this offer.
TEST_F(UpdateCommands, FailedCheckStillInstallsTheEarlierOffer) {
    server_->set_route("/earlier", whole_body("gone", "text/plain"));
    server_->set_route(kFeedPath, whole_body("{"));
    state_.set_pending_update(UpdateOffer("1.1.0", server_->url("/missing"), "c2ln"));
    ASSERT_FALSE(check_for_updates(*app_, state_).ok());

    auto installed = quit_and_install_update(*app_, state_);
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error().outermost(), "Download request failed with status: 404 Not Found");
    auto events = app_->events();
    ASSERT_EQ(events.size(), 2u);  // checking, then only the first downloading: no piece arrived
    EXPECT_EQ(events[1].dump(),
              R"({"state":"downloading","isAvailable":true,"version":"1.1.0","percent":0.0,"message":"Downloading update 1.1.0..."})");
}

// One row per package delivery. Each row sets how the body is split, what Content-Length says, and
// whether the body is chunked or cut short, then gives the progress events, error start and
// leftover file the install should produce.
struct DownloadCase {
    const char* name;
    std::vector<std::size_t> pieces;
    std::optional<std::string> content_length;
    bool chunked;
    bool cut;
    bool good_signature;
    std::vector<std::string> progress;  // after the first "downloading 0"
    bool finished;
    std::string error;  // the rejection, or its start
    bool package_written;
};

void PrintTo(const DownloadCase& download, std::ostream* out) { *out << download.name; }

class UpdateDownloads : public UpdateCommands, public ::testing::WithParamInterface<DownloadCase> {};

// Signing the package with "!" appended gives a signature over different bytes, which makes the
// rows with good_signature false fail verification.
TEST_P(UpdateDownloads, EventsStoredStatusAndWhatIsLeft) {
    const auto& param = GetParam();
    std::size_t total = 0;
    for (auto length : param.pieces) total += length;
    std::string package = package_of(total);
    FeedResponse delivery;
    if (param.content_length) delivery.headers.emplace_back("Content-Length", *param.content_length);
    delivery.pieces = split_pieces(package, param.pieces);
    delivery.chunked = param.chunked;
    delivery.cut_after_pieces = param.cut;
    make_offer(delivery, sign(param.good_signature ? package : package + "!"));
    std::size_t before = app_->events().size();

    // Records the stored status at each event send. The loop below expects percent 0 every time,
    // so progress events do not change the stored status.
    std::vector<UpdateStatus> stored_while_sending;
    app_->on_event([&](const Json&) { stored_while_sending.push_back(state_.current_update_status()); });
    auto installed = quit_and_install_update(*app_, state_);
    app_->on_event(nullptr);

    ASSERT_FALSE(installed.ok());
    EXPECT_THAT(installed.error().outermost(), StartsWith(param.error));
    std::vector<std::string> expected = {"downloading 0"};
    expected.insert(expected.end(), param.progress.begin(), param.progress.end());
    if (param.finished) expected.push_back("downloaded 100");
    EXPECT_EQ(events_after(before), expected);
    // Checks that the status stored at each event send still has percent 0.
    for (const auto& stored : stored_while_sending) EXPECT_EQ(stored.percent, 0.0);

    // After the failed install the stored status is still the first "downloading" one.
    UpdateStatus first_downloading{"downloading", true, "1.2.0", 0.0, "Downloading update 1.2.0..."};
    EXPECT_EQ(state_.current_update_status(), first_downloading);
    EXPECT_EQ(files_below(temp_root()).empty(), !param.package_written);

    // The offer went with the failed install.
    ASSERT_TRUE(quit_and_install_update(*app_, state_).ok());
    // The failed install used up the offer, so this second install finds nothing pending. It
    // returns ok with an "error" status, as in InstallRightAfterStartReportsNothingReady.
    EXPECT_EQ(state_.current_update_status().state, "error");
}

// Starting the written package on this system is expected to fail with ENOEXEC's text, so every
// fully verified download ends in this error.
const std::string kNotStartable = std::strerror(ENOEXEC);

// "+1000" is accepted as 1000. With no Content-Length or with "0", percent is left out. 1/3 shows
// up unrounded as 33.3333. Extra bytes give 120 percent rather than being capped. 536870913 is 512
// * 1048576 + 1, rejected before any piece. A bad signature fails after "downloaded 100", and no
// file remains.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateDownloads,
    ::testing::Values(
        DownloadCase{"AnnouncedLength", {400, 400, 200}, "1000", false, false, true,
                     {"downloading 40", "downloading 80", "downloading 100"}, true, kNotStartable, true},
        DownloadCase{"AnnouncedLengthWithPlus", {400, 400, 200}, "+1000", true, false, true,
                     {"downloading 40", "downloading 80", "downloading 100"}, true, kNotStartable, true},
        DownloadCase{"NoContentLength", {400, 400, 200}, std::nullopt, true, false, true,
                     {"downloading", "downloading", "downloading"}, true, kNotStartable, true},
        DownloadCase{"QuotientNotRounded", {1, 1, 1}, "3", false, false, true,
                     {"downloading 33.3333", "downloading 66.6667", "downloading 100"}, true, kNotStartable, true},
        DownloadCase{"MoreThanAnnounced", {400, 400, 400}, "1000", true, false, true,
                     {"downloading 40", "downloading 80", "downloading 120"}, true, kNotStartable, true},
        DownloadCase{"AnnouncedZero", {400, 400, 200}, "0", true, false, true,
                     {"downloading", "downloading", "downloading"}, true, kNotStartable, true},
        DownloadCase{"CutAfterTwoPieces", {400, 400}, "1000", false, true, true, {"downloading 40", "downloading 80"},
                     false, "Unable to download the update: ", false},
        DownloadCase{"AnnouncedAboveTheLimit", {400, 400, 200}, "536870913", true, false, true, {}, false,
                     "The update package is larger than 512 MiB", false},
        DownloadCase{"FailedSignature", {400, 400, 200}, "1000", false, false, false,
                     {"downloading 40", "downloading 80", "downloading 100"}, true,
                     "Invalid update signature: the signature does not match the package", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both installs wait on the latch and then start together. Exactly one takes the offer and
// downloads it. The other finds nothing pending and returns ok with the single "error" event, so
// 13 events follow: error, downloading 0, ten pieces of 10 percent each, and downloaded.
TEST_F(UpdateCommands, TwoInstallsAtOnceDownloadOnce) {
    std::string package = package_of(1000);
    FeedResponse delivery;
    delivery.headers = {{"Content-Length", "1000"}};
    delivery.pieces = split_pieces(package, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    make_offer(delivery, sign(package));
    std::size_t before = app_->events().size();

    std::latch start(2);
    std::optional<Result<void>> results[2];
    auto install = [&](int index) {
        start.arrive_and_wait();
        results[index].emplace(quit_and_install_update(*app_, state_));
    };
    std::thread first(install, 0);
    std::thread second(install, 1);
    first.join();
    second.join();

    int answered_null = (results[0]->ok() ? 1 : 0) + (results[1]->ok() ? 1 : 0);
    EXPECT_EQ(answered_null, 1);  // the other one downloaded and failed to start the .exe here
    auto events = events_after(before);
    EXPECT_EQ(std::count(events.begin(), events.end(), "error"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "downloading 0"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "downloaded 100"), 1);
    EXPECT_EQ(events.size(), 13u);  // error, downloading 0, ten pieces, downloaded
}

// fail_sends makes every send fail. The check stores "checking", fails at its first send and never
// asks the feed, so the earlier offer stays pending. take_pending_update below removes it, so the
// next install finds nothing and stores "error". The last install stores "downloading" and takes
// the 1.2.0 offer before its send fails, so the offer is lost.
TEST_F(UpdateCommands, FailedSendsLeaveWhatWasStored) {
    server_->set_route(kFeedPath, whole_body(manifest("version=1.2.0", server_->url("/package"), "c2ln")));
    state_.set_pending_update(UpdateOffer("1.1.0", server_->url("/earlier"), "c2ln"));
    app_->fail_sends(true);

    auto checked = check_for_updates(*app_, state_);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().outermost(), "the window is gone");
    EXPECT_EQ(state_.current_update_status().state, "checking");
    ASSERT_TRUE(state_.take_pending_update().has_value());  // the check did not run

    auto nothing = quit_and_install_update(*app_, state_);
    ASSERT_FALSE(nothing.ok());
    EXPECT_EQ(state_.current_update_status().state, "error");

    app_->fail_sends(false);
    ASSERT_TRUE(check_for_updates(*app_, state_).ok());
    app_->fail_sends(true);
    auto install = quit_and_install_update(*app_, state_);
    ASSERT_FALSE(install.ok());
    EXPECT_EQ(install.error().outermost(), "the window is gone");
    EXPECT_EQ(state_.current_update_status(), (UpdateStatus{"downloading", true, "1.2.0", 0.0, "Downloading update 1.2.0..."}));
    EXPECT_FALSE(state_.take_pending_update().has_value());  // the offer is lost
}

// One row per check result. Each row gives the manifest version, the status stored once the
// result's send has failed, and the offer left pending.
struct ResultSendFailure {
    const char* name;
    const char* manifest_version;
    const char* stored_state;
    const char* pending_version;  // nullptr: nothing pending afterwards
};

void PrintTo(const ResultSendFailure& failure, std::ostream* out) { *out << failure.name; }

class UpdateResultSendFailures : public UpdateCommands, public ::testing::WithParamInterface<ResultSendFailure> {};

// The hook runs after "checking" has gone out and makes every later send fail. Only the result's
// send fails, yet the stored status and the pending offer already reflect the result. Idle drops
// the earlier 1.1.0 offer, and Available replaces it with 1.2.0.
TEST_P(UpdateResultSendFailures, StatusAndOfferAreChangedBeforeTheSend) {
    server_->set_route(kFeedPath, whole_body(manifest(std::string("version=") + GetParam().manifest_version,
                                                      "https://a.test/p.exe", "c2ln")));
    state_.set_pending_update(UpdateOffer("1.1.0", server_->url("/earlier"), "c2ln"));
    // "checking" goes out; the shell fails from then on.
    app_->on_event([&](const Json&) { app_->fail_sends(true); });

    auto checked = check_for_updates(*app_, state_);
    app_->on_event(nullptr);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().outermost(), "the window is gone");
    EXPECT_THAT(summaries(app_->events()), ElementsAre("checking"));
    EXPECT_EQ(state_.current_update_status().state, GetParam().stored_state);
    auto pending = state_.take_pending_update();
    if (GetParam().pending_version == nullptr) {
        EXPECT_FALSE(pending.has_value());
    } else {
        ASSERT_TRUE(pending.has_value());
        EXPECT_EQ(pending->version, GetParam().pending_version);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateResultSendFailures,
                         ::testing::Values(ResultSendFailure{"Idle", "1.0.0", "idle", nullptr},
                                           ResultSendFailure{"Available", "1.2.0", "available", "1.2.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The length that counts is the final answer's, not the redirect's.
TEST_F(UpdateCommands, DownloadAfterARedirectUsesTheFinalLength) {
    std::string package = package_of(1000);
    // The redirect carries a Content-Length for its own body. The final answer is chunked with no
    // length, so every progress event comes out without a percent.
    FeedResponse moved = whole_body("<html>Moved</html>", "text/html");
    moved.status = 302;
    moved.headers.emplace_back("Location", server_->url("/package-final"));
    FeedResponse final_answer;
    final_answer.pieces = split_pieces(package, {400, 400, 200});
    final_answer.chunked = true;
    server_->set_route("/package-final", final_answer);
    make_offer(moved, sign(package));
    std::size_t before = app_->events().size();

    auto installed = quit_and_install_update(*app_, state_);
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error().outermost(), kNotStartable);
    EXPECT_THAT(events_after(before),
                ElementsAre("downloading 0", "downloading", "downloading", "downloading", "downloaded 100"));
}

TEST_F(UpdateCommands, InstallerPackageGoesToMsiexec) {
    // No msiexec here: its start fails with the system's text, after the package was written as .msi.
    std::string package = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "installer database";
    // whole_body sends the package in one record with its Content-Length.
    make_offer(whole_body(package, "application/octet-stream"), sign(package));
    ::unsetenv("SYSTEMROOT");
    auto installed = quit_and_install_update(*app_, state_);
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error().outermost(), std::strerror(ENOENT));
    // Exactly one file is written, with the .msi extension and the package's bytes unchanged.
    auto written = files_below(temp_root());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].extension(), ".msi");
    EXPECT_EQ(read_file(written[0]), package);
}

// The package is a zip with a shell script named as the setup program. The script writes its
// arguments, one per line, to a .part file and then renames it, so the record only appears once it
// is complete. The app reports the end of the process by throwing ProcessExit. The loop waits up
// to 500 * 10 ms = 5 s for the record.
TEST_F(UpdateCommands, SuccessfulHandOffStartsTheSetupProgramAndEndsTheProcess) {
    auto record = folder_->path() / "installer-args.txt";
    std::filesystem::remove(record);
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + ".part' && mv '" +
                         record.string() + ".part' '" + record.string() + "'\n";
    std::string package = make_zip({{"readme.txt", "hello"}, {"Vantrel-setup.exe", script}});
    app_ = make_app(server_->url(kFeedPath), {"/opt/vantrel", "--profile", "two words", "-x=1 2", ""});
    make_offer(whole_body(package, "application/octet-stream"), sign(package));

    try {
        (void)quit_and_install_update(*app_, state_);
        FAIL() << "the process did not end";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    for (int waited = 0; waited < 500 && !std::filesystem::exists(record); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The flags come first, then each process argument after the program path, kept whole: the one
    // with a space stays one line, and the empty one gives an empty line.
    EXPECT_EQ(read_file(record), "/P\n/R\n/UPDATE\n/ARGS\n--profile\ntwo words\n-x=1 2\n\n");
    EXPECT_THAT(summaries(app_->events()).back(), "downloaded 100");
}

}  // namespace
}  // namespace vantrel
