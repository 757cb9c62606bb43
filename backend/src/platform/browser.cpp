#include "platform/browser.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace vantrel::platform {
namespace {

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

}  // namespace

Result<void> run_detached(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    // The handler must not keep our sockets and files open, nor die with our terminal.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID);

    pid_t child = 0;
    const int rc = posix_spawnp(&child, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (rc != 0) return Error(std::system_category().message(rc));
    // The handler may run as long as the browser does; nobody waits for it but the reaper.
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
    }).detach();
    return success();
}

Result<void> launch_default_browser(const std::string& url) { return run_detached("xdg-open", {url}); }

}  // namespace vantrel::platform
