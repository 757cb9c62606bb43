#pragma once
// The application handle of the command tests: no window, a data folder of
// the test's choosing, the events it is asked to send recorded (or refused),
// the save dialog's answer set by the test, the real self-update component.
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_handle.hpp"
#include "platform/self_update/updater.hpp"

namespace vantrel::testing {

// Thrown by exit_process when the fake does not really end the process.
struct ProcessExit {
    int code;
};

struct FakeAppSettings {
    std::string endpoint;
    std::string pubkey;
    std::optional<std::filesystem::path> ca_file;  // the feed's test CA
    std::vector<std::string> process_args = {"/opt/vantrel/vantrel"};
    bool really_exit = false;
    std::optional<std::filesystem::path> data_dir;
    std::chrono::milliseconds read_idle_limit = platform::limits::update_read_idle;
};

class FakeApp : public AppHandle {
public:
    explicit FakeApp(FakeAppSettings settings);

    const AppConfig& config() const override { return config_; }
    void emit(const std::string& event, const Json& payload) override;
    Result<std::filesystem::path> app_data_dir() const override {
        if (settings_.data_dir) return *settings_.data_dir;
        return Error("no data folder in this test");
    }
    platform::self_update::Updater& updater() override { return updater_; }
    const std::vector<std::string>& process_args() const override { return settings_.process_args; }
    // The file the user "chose": chosen_file, none (a cancel) when unset.
    Result<std::optional<std::filesystem::path>> save_file_dialog(const std::string&, const std::string&,
                                                                  const std::string&) override {
        return chosen_file;
    }
    [[noreturn]] void exit_process(int code) override;

    std::optional<std::filesystem::path> chosen_file;

    // The payloads sent so far.
    std::vector<Json> events() const;
    std::vector<std::string> event_names() const;
    // While set, emit throws as a shell would report a failed send.
    void fail_sends(bool failing);
    // Runs after each recorded event, on the sending thread.
    void on_event(std::function<void(const Json&)> hook);

private:
    FakeAppSettings settings_;
    AppConfig config_;
    platform::self_update::Updater updater_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Json>> events_;
    bool failing_ = false;
    std::function<void(const Json&)> hook_;
};

}  // namespace vantrel::testing
