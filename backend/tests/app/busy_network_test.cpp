// Commands answer while loads wait on a server that never answers: the loads
// must not take the workers that the other commands run on.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "../sql_cases/isolated_env.hpp"
#include "fake_app.hpp"
#include "app/app_state.hpp"
#include "app/router.hpp"
#include "platform/runtime.hpp"
#include "platform/state_registry.hpp"
#include "tds_double/tds_double.hpp"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

struct Answer {
    bool ok = false;
    std::string text;
};

class BusyNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantrel-busy-XXXXXX";
        dir_ = mkdtemp(pattern);
        app_ = std::make_unique<testing::FakeApp>(dir_);
        env_ = std::make_unique<CommandEnvironment>(CommandEnvironment{*app_, registry_, runtime_});
        ASSERT_TRUE(setup_app_state(*app_, registry_).ok());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::future<Answer> dispatch(const std::string& name) {
        auto promise = std::make_shared<std::promise<Answer>>();
        auto future = promise->get_future();
        Responder responder{
            [promise](const std::string& json) { promise->set_value({true, json}); },
            [promise](const std::string& text) { promise->set_value({false, text}); },
        };
        EXPECT_TRUE(dispatch_command(*env_, Invocation{name, InvokeBody::json("{}"), responder}));
        return future;
    }

    static constexpr unsigned kWorkers = 2;
    testing_support::IsolatedEnvironment isolated_;
    std::filesystem::path dir_;
    platform::Runtime runtime_{kWorkers};
    platform::StateRegistry registry_;
    std::unique_ptr<testing::FakeApp> app_;
    std::unique_ptr<CommandEnvironment> env_;
};

TEST_F(BusyNetworkTest, OtherCommandsAnswerWhileLoadsWaitOnASilentServer) {
    tds_double::DoubleOptions silent;
    silent.fault = tds_double::Fault::silent_after_accept;
    auto server = tds_double::TdsDouble::start(tds_double::Fixture{}, silent);
    ASSERT_TRUE(server.ok()) << server.error().chain_text();
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_HOST", "127.0.0.1").ok());
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_PORT", std::to_string(server.value()->port())).ok());
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_PASSWORD", "unused").ok());

    std::vector<std::future<Answer>> loads;
    for (unsigned i = 0; i < 6 * kWorkers; ++i) loads.push_back(dispatch("load_cases"));
    // The loads are connected and waiting for the pre-login answer by now.
    std::this_thread::sleep_for(300ms);

    // Well under the 15 s login limit that would otherwise free a worker.
    for (const char* name : {"list_all_notes", "get_update_status"}) {
        auto answer = dispatch(name);
        ASSERT_EQ(answer.wait_for(5s), std::future_status::ready) << name << " waited behind the loads";
        EXPECT_TRUE(answer.get().ok) << name;
    }

    // The server going away ends every load with the load's own error.
    server.value()->stop();
    for (auto& load : loads) {
        ASSERT_EQ(load.wait_for(30s), std::future_status::ready);
        const Answer answer = load.get();
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.text, "Unable to log in to SQL Server.") << answer.text;
    }
}

}  // namespace
}  // namespace vantrel
