// The Windows build hands the command to the shell ("open", SW_SHOW). Here the
// program file is started directly, without a shell, its parameters split the
// way a Windows program would split them.
#include <spawn.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/self_update/launch.hpp"

extern char** environ;

namespace vantrel::platform::self_update {

Result<void> start_installer(const InstallerCommand& command) {
    std::vector<std::string> arguments = split_windows_parameters(command.parameters);
    arguments.insert(arguments.begin(), command.program);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    int code = ::posix_spawn(&child, command.program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (code != 0) return Error(std::strerror(code));
    return success();
}

}  // namespace vantrel::platform::self_update
