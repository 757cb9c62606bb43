#pragma once
// An application handle for the update tests: records the events it is asked
// to send, can refuse to send them, and builds the real self-update component.
#include <chrono>
#include <functional>
#include <mutex>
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
    std::filesystem::path ca_file;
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
    Result<std::optional<std::filesystem::path>> save_file_dialog(const std::string&, const std::string&,
                                                                  const std::string&) override {
        return Error("no dialogs in this test");
    }
    [[noreturn]] void exit_process(int code) override;

    // The payloads sent so far, all of the event "update-status" or a test fails.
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
