#include "platform/shell/shell_app.hpp"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "platform/data_dirs.hpp"
#include "platform/save_dialog.hpp"
#include "platform/shell/bridge.hpp"
#include "platform/shell/gui_gate.hpp"

namespace vantrel::platform {

ShellApp::ShellApp(const AppContext& context, std::vector<std::string> process_args,
                   std::shared_ptr<self_update::Updater> updater, std::shared_ptr<GuiGate> gate)
    : context_(context),
      process_args_(std::move(process_args)),
      updater_(std::move(updater)),
      gate_(std::move(gate)) {}

const AppConfig& ShellApp::config() const { return context_.config; }

void ShellApp::emit(const std::string& event, const Json& payload) {
    // Once shutdown has begun the event is dropped: the page it was for is going away.
    if (!gate_->is_open()) return;
    // Callers treat a throw as a failed send.
    if (!bridge_.load()) throw std::runtime_error("the window \"main\" is not available to send events to");
    // The bridge is looked up on the GUI thread, where it is destroyed only after the gate has closed.
    gate_->post([this, event, json = payload.dump()] {
        if (ShellBridge* bridge = bridge_.load()) bridge->deliver_event(event, json);
    });
}

Result<std::filesystem::path> ShellApp::app_data_dir() const {
    return platform::app_data_dir(context_.config.identifier);
}

self_update::Updater& ShellApp::updater() { return *updater_; }

const std::vector<std::string>& ShellApp::process_args() const { return process_args_; }

Result<std::optional<std::filesystem::path>> ShellApp::save_file_dialog(const std::string&, const std::string&,
                                                                        const std::string&) {
    // The one save dialog of the program is the notes export's.
    return platform::choose_csv_save_path([gate = gate_](std::function<void()> work) {
        return gate->post(std::move(work));
    });
}

void ShellApp::exit_process(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

}  // namespace vantrel::platform
