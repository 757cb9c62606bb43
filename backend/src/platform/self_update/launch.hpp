#pragma once
#include "core/error.hpp"
#include "platform/self_update/command_line.hpp"

namespace vantrel::platform::self_update {

// Starts the installer and does not wait for it. Fails with the system's
// description when the program cannot be started.
Result<void> start_installer(const InstallerCommand& command);

}  // namespace vantrel::platform::self_update
