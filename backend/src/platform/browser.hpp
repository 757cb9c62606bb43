#pragma once
// Hands a link to the desktop's default handler for it.
#include <string>
#include <vector>

#include "error.hpp"

namespace vantrel::platform {

// Linux: runs `xdg-open <url>` with the URL as its one argument, without a
// shell, and does not wait for it. Windows: the shell's "open" operation.
// Fails with the system's text when the handler cannot be started.
Result<void> launch_default_browser(const std::string& url);

// Starts program (looked up in PATH unless it holds a slash) with the
// arguments, in a session of its own and without our open files; the child
// is reaped in the background.
Result<void> run_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace vantrel::platform
