#pragma once
// What commands and the set-up hook reach of the running application. The
// desktop shell implements it; tests implement it with fakes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace vantrel {

namespace platform::self_update { class Updater; }

class AppHandle {
public:
    virtual ~AppHandle() = default;

    virtual const AppConfig& config() const = 0;

    // Sends an event to every web view of the application. Safe from any thread.
    virtual void emit(const std::string& event, const Json& payload) = 0;

    // The roaming application-data folder named by the identifier.
    virtual Result<std::filesystem::path> app_data_dir() const = 0;

    // The self-update component, built from config().updater at start-up.
    virtual platform::self_update::Updater& updater() = 0;

    // The arguments the process was started with (argv, program first), untouched.
    virtual const std::vector<std::string>& process_args() const = 0;

    // The native save-file dialog; blocks the calling worker thread until the
    // user answers. None when the user cancelled.
    virtual Result<std::optional<std::filesystem::path>> save_file_dialog(
        const std::string& suggested_name, const std::string& filter_name,
        const std::string& extension) = 0;

    // Ends the process at once with the code (after the installer hand-off).
    [[noreturn]] virtual void exit_process(int code) = 0;
};

}  // namespace vantrel
