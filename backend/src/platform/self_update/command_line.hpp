#pragma once
// The installer command lines, built from the arguments this process was
// started with so that the relaunched application receives them again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::platform::self_update {

struct InstallerCommand {
    std::string program;
    std::string parameters;  // one text, as the Windows shell takes it
};

// Windows command-line quoting with "/" among the characters that call for quotes.
std::string quote_windows_argument(std::string_view argument);

// Escaping of one argument inside the LAUNCHAPPARGS installer property.
std::string escape_installer_property_argument(std::string_view argument);

// `process_args`: argv, the program's own path first (it is not passed on).
InstallerCommand setup_program_command(const std::string& setup_program, const std::vector<std::string>& process_args);

// `system_root`: the SYSTEMROOT variable, when set.
InstallerCommand installer_package_command(const std::string& package_path, const std::vector<std::string>& process_args,
                                           const std::optional<std::string>& system_root);

// Splits a parameter text into arguments by the rules of the Windows command line
// (whitespace separates, quotes group, backslashes escape only before a quote).
std::vector<std::string> split_windows_parameters(std::string_view parameters);

}  // namespace vantrel::platform::self_update
