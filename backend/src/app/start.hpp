#pragma once
// Start-up of the desktop application.
#include <string>
#include <vector>

namespace vantrel {

// Sets up the shell and runs it; returns only if the shell's run comes back.
void run(std::vector<std::string> process_args);

}  // namespace vantrel
