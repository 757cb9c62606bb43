// The update path end to end in a process of its own: the set-up hook, the
// real router and commands, the self-update component on a loopback feed. A
// successful install ends this process with exit code 0; otherwise it prints
// what happened and exits with 3 (install rejected) or 2 (unexpected).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.hpp"
#include "app/router.hpp"
#include "platform/runtime.hpp"
#include "platform/state_registry.hpp"
#include "support/fake_app.hpp"

namespace {

struct Answer {
    bool resolved = false;
    std::string text;  // the JSON answer, or the rejection
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) {
        std::cerr << "missing " << name << "\n";
        std::exit(2);
    }
    return value;
}

Answer call(vantrel::CommandEnvironment& env, const std::string& name) {
    auto answered = std::make_shared<std::promise<Answer>>();
    auto answer = answered->get_future();
    vantrel::Responder responder{
        [answered](const std::string& json) { answered->set_value({true, json}); },
        [answered](const std::string& text) { answered->set_value({false, text}); }};
    if (!vantrel::dispatch_command(env, {name, vantrel::InvokeBody::json("{}"), std::move(responder)})) {
        std::cout << "not routed: " << name << std::endl;
        std::exit(2);
    }
    if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::cout << "no answer: " << name << std::endl;
        std::exit(2);
    }
    return answer.get();
}

}  // namespace

int main(int argc, char** argv) {
    vantrel::testing::FakeAppSettings settings;
    settings.endpoint = environment("VANTREL_TEST_FEED");
    settings.pubkey = environment("VANTREL_TEST_PUBKEY");
    settings.ca_file = environment("VANTREL_TEST_CA");
    settings.data_dir = environment("VANTREL_TEST_DATA_DIR");
    settings.process_args.assign(argv, argv + argc);
    settings.really_exit = true;
    vantrel::testing::FakeApp app(settings);

    vantrel::platform::Runtime runtime(2);
    vantrel::platform::StateRegistry registry;
    vantrel::CommandEnvironment env{app, registry, runtime};
    if (auto set_up = vantrel::setup_app_state(app, registry); !set_up) {
        std::cout << "set-up failed: " << set_up.error().outermost() << std::endl;
        return 2;
    }

    Answer checked = call(env, "check_for_updates");
    if (!checked.resolved || checked.text != "null") {
        std::cout << "check failed: " << checked.text << std::endl;
        return 2;
    }
    Answer installed = call(env, "quit_and_install_update");
    std::cout << (installed.resolved ? "resolved: " : "rejected: ") << installed.text << std::endl;
    // Still running: the page can go on asking.
    Answer status = call(env, "get_update_status");
    std::cout << "status: " << status.text << std::endl;
    return 3;
}
