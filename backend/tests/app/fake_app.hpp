/*
 * FakeApp answers AppHandle calls from fixed values: a config with a test identifier and version
 * "1.0.0", the given folder, a one-entry argument list, and a save dialog that returns
 * `chosen_file`. Emitted events are appended under a mutex. The updater is a real Updater built
 * from the config's updater settings. exit_process throws instead of ending the process.
 */
#pragma once
// An AppHandle for tests of the router and the commands: a temporary data
// folder, recorded events, and no window.
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "app/app_handle.hpp"
#include "platform/self_update/updater.hpp"

namespace vantrel::testing {

class FakeApp : public AppHandle {
public:
    explicit FakeApp(std::filesystem::path data_dir)
        : data_dir_(std::move(data_dir)),
          updater_(config_.updater, "1.0.0") {
        config_.identifier = "com.pellom.vantrel.test";
        config_.version = "1.0.0";
    }

    const AppConfig& config() const override { return config_; }
    void emit(const std::string& event, const Json& payload) override {
        std::lock_guard<std::mutex> held(mutex_);
        events.emplace_back(event, payload);
    }
    Result<std::filesystem::path> app_data_dir() const override { return data_dir_; }
    platform::self_update::Updater& updater() override { return updater_; }
    const std::vector<std::string>& process_args() const override { return args_; }
    Result<std::optional<std::filesystem::path>> save_file_dialog(const std::string&, const std::string&,
                                                                  const std::string&) override {
        return chosen_file;
    }
    // Throwing keeps the no-return promise, so under test the code after an exit_process call in a
    // command never runs.
    [[noreturn]] void exit_process(int code) override {
        throw std::runtime_error("exit_process(" + std::to_string(code) + ")");
    }

    std::optional<std::filesystem::path> chosen_file;
    std::vector<std::pair<std::string, Json>> events;

private:
    AppConfig config_;
    std::filesystem::path data_dir_;
    platform::self_update::Updater updater_;
    std::vector<std::string> args_{"quillmere"};
    std::mutex mutex_;
};

}  // namespace vantrel::testing
