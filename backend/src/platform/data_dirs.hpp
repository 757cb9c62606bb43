#pragma once
// The application's own data folder: the user's data folder joined with the
// application identifier as one folder name.
#include <filesystem>
#include <string>

#include "core/error.hpp"

namespace vantrel::platform {

// Linux: $XDG_DATA_HOME, else $HOME/.local/share (relative values are ignored,
// as the XDG base directory rules say). Neither usable: "unknown path".
// Windows: the roaming application-data known folder.
Result<std::filesystem::path> app_data_dir(const std::string& identifier);

// The same with the environment passed in, so tests need not change it.
Result<std::filesystem::path> app_data_dir_from(const std::string& identifier, const char* xdg_data_home,
                                                const char* home);

}  // namespace vantrel::platform
