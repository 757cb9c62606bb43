#pragma once
// Hands a link to the desktop's default handler for it.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace vantrel::platform {

// Linux: runs `xdg-open <url>` with the URL as its one argument, without a
// shell. Fails with the system's text when it cannot be started, or with the
// meaning of its exit status when it fails within three seconds (no handler
// for the link); it is not waited for any longer than that, since it may run
// as long as the browser does. Windows: the shell's "open" operation.
Result<void> launch_default_browser(const std::string& url);

// Starts program (looked up in PATH unless it holds a slash) with the
// arguments, in a session of its own and without our open files; the child
// is reaped in the background. A non-zero exit within `report_failure_within`
// fails the call with `describe_exit(status)`.
Result<void> run_detached(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds report_failure_within = std::chrono::milliseconds(0),
                          const std::function<std::string(int)>& describe_exit = {});

}  // namespace vantrel::platform
