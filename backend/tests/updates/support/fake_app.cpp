/*
 * Stands in for the application in the update tests. It builds a fixed configuration from the
 * settings and owns a real Updater made from that configuration. Every emitted event is recorded
 * under a mutex. exit_process either really ends the process or throws ProcessExit.
 */
#include "support/fake_app.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vantrel::testing {
namespace {

AppConfig config_for(const FakeAppSettings& settings) {
    AppConfig config;
    config.product_name = "Vantrel";
    config.version = "1.0.0";
    config.updater.endpoints = {settings.endpoint};
    config.updater.pubkey = settings.pubkey;
    return config;
}

}  // namespace

// Members initialize in declaration order: settings_ first, then config_ from the moved-in
// settings_ (not the moved-from parameter), then updater_ from config_. That declaration order
// must not change.
FakeApp::FakeApp(FakeAppSettings settings)
    : settings_(std::move(settings)),
      config_(config_for(settings_)),
      updater_(config_.updater, config_.version, platform::self_update::UpdaterOptions{settings_.ca_file, settings_.read_idle_limit}) {}

void FakeApp::emit(const std::string& event, const Json& payload) {
    std::function<void(const Json&)> hook;
    {
        std::lock_guard<std::mutex> held(mutex_);
        // Throwing before the event is stored keeps failed sends out of events().
        if (failing_) throw std::runtime_error("the window is gone");
        events_.emplace_back(event, payload);
        hook = hook_;
    }
    // The hook is copied under the lock but called after the lock is released. A hook that calls
    // events() or emit therefore does not deadlock on the mutex.
    if (hook) hook(payload);
}

void FakeApp::exit_process(int code) {
    if (settings_.really_exit) {
        // std::_Exit runs no atexit handlers and does not flush stdio, so buffered output is
        // flushed first.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    throw ProcessExit{code};
}

std::vector<Json> FakeApp::events() const {
    std::lock_guard<std::mutex> held(mutex_);
    std::vector<Json> payloads;
    for (const auto& [name, payload] : events_) payloads.push_back(payload);
    return payloads;
}

std::vector<std::string> FakeApp::event_names() const {
    std::lock_guard<std::mutex> held(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, payload] : events_) names.push_back(name);
    return names;
}

void FakeApp::fail_sends(bool failing) {
    std::lock_guard<std::mutex> held(mutex_);
    failing_ = failing;
}

void FakeApp::on_event(std::function<void(const Json&)> hook) {
    std::lock_guard<std::mutex> held(mutex_);
    hook_ = std::move(hook);
}

}  // namespace vantrel::testing
