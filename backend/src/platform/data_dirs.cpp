/*
 * Works out the application's own data folder: on Linux from the XDG data variable or else the
 * home variable, which are passed in so the choice can be tested, and on Windows from the roaming
 * known folder. The identifier is then joined on as the last folder.
 */
#include "platform/data_dirs.hpp"

#include <cstdlib>

#ifdef _WIN32
#include <shlobj.h>
#endif

namespace vantrel::platform {
namespace {

// Only an absolute path counts: null, empty or relative text such as "data" is skipped.
bool usable(const char* value) { return value != nullptr && value[0] == '/'; }

}  // namespace

Result<std::filesystem::path> app_data_dir_from(const std::string& identifier, const char* xdg_data_home,
                                                const char* home) {
    if (usable(xdg_data_home)) return std::filesystem::path(xdg_data_home) / identifier;
    if (usable(home)) return std::filesystem::path(home) / ".local" / "share" / identifier;
    return Error("unknown path");
}

#ifdef _WIN32
Result<std::filesystem::path> app_data_dir(const std::string& identifier) {
    PWSTR roaming = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming);
    if (FAILED(hr)) {
        // Freed on failure too; the pointer starts null, so this does nothing when no memory was
        // handed back.
        CoTaskMemFree(roaming);
        return Error("unknown path");
    }
    std::filesystem::path folder(roaming);
    CoTaskMemFree(roaming);
    // u8path reads the identifier as UTF-8 rather than in the narrow code page.
    return folder / std::filesystem::u8path(identifier);
}
#else
Result<std::filesystem::path> app_data_dir(const std::string& identifier) {
    return app_data_dir_from(identifier, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}
#endif

}  // namespace vantrel::platform
