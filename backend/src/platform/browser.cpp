/*
 * Starts a program detached in its own session, then waits a short time for it to end. A nonzero
 * exit inside that window becomes an error through describe_exit; a program still running when the
 * window closes counts as success. launch_default_browser applies this to xdg-open with a 3-second
 * window.
 */
#include "platform/browser.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

extern char** environ;

namespace vantrel::platform {
namespace {

// Pairs each posix_spawn init with its destroy, so both are released on every return.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// What xdg-open's exit statuses mean (its manual page).
std::string xdg_open_failure(int status) {
    switch (status) {
        case 1: return "xdg-open: error in command line syntax";
        case 2: return "xdg-open: one of the files passed on the command line did not exist";
        case 3: return "xdg-open: a required tool could not be found (no handler is registered for the link)";
        case 4: return "xdg-open: the action failed";
        default: return "xdg-open failed with exit status " + std::to_string(status);
    }
}

}  // namespace

Result<void> run_detached(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds report_failure_within,
                          const std::function<std::string(int)>& describe_exit) {
    std::vector<char*> argv;
    // argv[0] is the program name and the list must end with a null pointer; posix_spawnp takes
    // char* but does not write through them.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    // The handler must not keep our sockets and files open, nor die with our terminal.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // A new session detaches the child from our terminal and its hangup.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID);

    pid_t child = 0;
    const int rc = posix_spawnp(&child, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    // posix_spawnp answers the error number itself instead of setting errno.
    if (rc != 0) return Error(std::system_category().message(rc));
    // The handler may run as long as the browser does, so only a failure that it
    // reports at once is ours to report; after that only the reaper waits for it.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<int> exit_status;
    };
    // Shared ownership lets the reaper thread outlive this call when the window closes first.
    auto outcome = std::make_shared<Outcome>();
    std::thread([child, outcome] {
        int status = 0;
        // Reaping the child keeps it from staying a zombie; EINTR only restarts the wait.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        std::lock_guard<std::mutex> held(outcome->mutex);
        // A child killed by a signal reads as 128 plus the signal number: SIGKILL (9) gives 137.
        outcome->exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> held(outcome->mutex);
    outcome->done.wait_for(held, report_failure_within, [&] { return outcome->exit_status.has_value(); });
    // An exit status of 0, or no describe_exit, is taken as success.
    if (outcome->exit_status && *outcome->exit_status != 0 && describe_exit) {
        return Error(describe_exit(*outcome->exit_status));
    }
    return success();
}

Result<void> launch_default_browser(const std::string& url) {
    return run_detached("xdg-open", {url}, std::chrono::milliseconds(3000), xdg_open_failure);
}

}  // namespace vantrel::platform
