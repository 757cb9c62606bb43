#pragma once
// The running application as commands see it (AppHandle), backed by the shell.
#include <atomic>
#include <memory>

#include "app/app_handle.hpp"

namespace vantrel::platform {

class GuiGate;
class ShellBridge;

class ShellApp final : public AppHandle {
public:
    ShellApp(const AppContext& context, std::vector<std::string> process_args,
             std::shared_ptr<self_update::Updater> updater, std::shared_ptr<GuiGate> gate);

    // GUI thread; nullptr once the window is going away.
    void attach_bridge(ShellBridge* bridge) { bridge_.store(bridge); }

    const AppConfig& config() const override;
    void emit(const std::string& event, const Json& payload) override;
    Result<std::filesystem::path> app_data_dir() const override;
    self_update::Updater& updater() override;
    const std::vector<std::string>& process_args() const override;
    Result<std::optional<std::filesystem::path>> save_file_dialog(const std::string& suggested_name,
                                                                  const std::string& filter_name,
                                                                  const std::string& extension) override;
    [[noreturn]] void exit_process(int code) override;

private:
    const AppContext& context_;
    std::vector<std::string> process_args_;
    std::shared_ptr<self_update::Updater> updater_;
    std::shared_ptr<GuiGate> gate_;
    // Read by command tasks, used only on the GUI thread behind the open gate.
    std::atomic<ShellBridge*> bridge_ = nullptr;
};

}  // namespace vantrel::platform
