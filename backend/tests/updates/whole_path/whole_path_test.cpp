// Runs the whole-path program against a loopback feed and looks at what the
// installer it started was given, and how the program ended.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/json.hpp"
#include "support/test_fixtures.hpp"
#include "support/tls_feed_server.hpp"

extern char** environ;

namespace vantrel {
namespace {

using namespace vantrel::testing;
using ::testing::HasSubstr;

constexpr const char* kFeedPath = "/latest/branches/sql-server-case-source/latest.json";

// exit_code stays -1 when the program was still running at the polling limit and had to be killed.
struct Finished {
    int exit_code = -1;
    std::string output;
};

// Each test gets a fresh temporary folder holding TLS material, a minisign key pair, and a TLS
// feed server built from that material; the program is pointed at all of them through environment
// variables.
class UpdatesWholePath : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.path() / "tls");
        std::filesystem::create_directories(folder_.path() / "data");
        std::filesystem::create_directories(folder_.path() / "tmp");
        certificates_ = make_test_certificates(folder_.path() / "tls");
        key_ = make_minisign_key_pair(folder_.path(), "project");
        server_ = std::make_unique<TlsFeedServer>(certificates_.server_certificate, certificates_.server_key);
    }

    // Publishes a 1.2.0 manifest whose single windows-x86_64-nsis entry points at the package
    // route and carries a minisign signature of the package bytes made with key_, so the public
    // key handed to the program accepts it.
    void serve_package(const std::string& package) {
        Json entry = {{"url", server_->url("/Vantrel_1.2.0_x64-setup.zip")},
                      {"signature", minisign_signature(key_, package, false, folder_.path())}};
        Json manifest = {{"version", "1.2.0"}, {"platforms", {{"windows-x86_64-nsis", entry}}}};
        server_->set_route(kFeedPath, whole_body(manifest.dump()));
        server_->set_route("/Vantrel_1.2.0_x64-setup.zip", whole_body(package, "application/octet-stream"));
    }

    // Starts the program with its own path as argv[0] and only the listed environment variables,
    // with standard output sent to a file, then polls until it ends; stderr is not redirected.
    Finished run_program(const std::vector<std::string>& own_arguments) {
        std::vector<std::string> arguments = {VANTREL_WHOLE_PATH_PROGRAM};
        arguments.insert(arguments.end(), own_arguments.begin(), own_arguments.end());
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        std::vector<std::string> variables = {
            "VANTREL_TEST_FEED=" + server_->url(kFeedPath), "VANTREL_TEST_PUBKEY=" + key_.pubkey_base64,
            "VANTREL_TEST_CA=" + certificates_.ca_certificate.string(),
            "VANTREL_TEST_DATA_DIR=" + (folder_.path() / "data").string(),
            "TMPDIR=" + (folder_.path() / "tmp").string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        auto output = folder_.path() / "program-output.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = 0;
        int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0) throw std::runtime_error(std::string("cannot start the program: ") + std::strerror(started));

        Finished finished;
        int status = 0;
        // 3000 polls of 10 ms bound the wait at 30 s, which leaves room for the program's own 20 s
        // limit on each call.
        for (int waited = 0; waited < 3000; ++waited) {  // at most 30 s
            pid_t done = ::waitpid(child, &status, WNOHANG);
            if (done == child) {
                // A death by signal is reported shell-style, so SIGKILL (9) gives 137.
                finished.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A program that overran is killed and reaped so that no child outlives the test; its
        // output file is still read below.
        if (finished.exit_code < 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        finished.output = read_file(output);
        return finished;
    }

    // Waits up to 5 s (500 × 10 ms) because the installer may still be running after the program
    // has exited. The script writes a .part file and renames it, so the file only appears once it
    // is complete.
    static std::string wait_for_file(const std::filesystem::path& path) {
        for (int waited = 0; waited < 500 && !std::filesystem::exists(path); ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(path) ? read_file(path) : "<never written>";
    }

    TempDir folder_;
    TestCertificates certificates_;
    MinisignKeyPair key_;
    std::unique_ptr<TlsFeedServer> server_;
};

TEST_F(UpdatesWholePath, InstallerReceivesTheArgumentsAndTheProgramEndsWithZero) {
    auto record = folder_.path() / "installer-arguments.txt";
    // The fake installer prints each argument on its own line, so the expected text shows where
    // arguments begin and end: the fixed switches come first, then the program's arguments after
    // argv[0], with spaces kept and the empty argument appearing as a blank line.
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + ".part' && mv '" +
                         record.string() + ".part' '" + record.string() + "'\n";
    serve_package(make_zip({{"release-notes.txt", "1.2.0"}, {"Vantrel_1.2.0_x64-setup.exe", script}}));

    Finished finished = run_program({"--profile", "two words", "-x=1 2", ""});

    EXPECT_EQ(finished.exit_code, 0) << finished.output;
    EXPECT_EQ(wait_for_file(record), "/P\n/R\n/UPDATE\n/ARGS\n--profile\ntwo words\n-x=1 2\n\n");
}

TEST_F(UpdatesWholePath, InstallerThatCannotStartIsRejectedAndTheProgramGoesOn) {
    // The packaged installer is plain text, so starting it fails with ENOEXEC. The program then
    // reports the rejection, asks for the status and exits with 3, and the status still reads
    // downloading at 0 percent.
    serve_package(make_zip({{"Vantrel_1.2.0_x64-setup.exe", "this is no program"}}));

    Finished finished = run_program({"--profile"});

    EXPECT_EQ(finished.exit_code, 3) << finished.output;
    EXPECT_THAT(finished.output, HasSubstr(std::string("rejected: ") + std::strerror(ENOEXEC) + "\n"));
    EXPECT_THAT(finished.output, HasSubstr(R"(status: {"state":"downloading","isAvailable":true,"version":"1.2.0","percent":0.0)"));
}

}  // namespace
}  // namespace vantrel
