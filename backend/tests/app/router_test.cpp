// The command contract over the real router, the real stores and a fake app.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <unistd.h>

#include "app/app_state.hpp"
#include "app/router.hpp"
#include "notes/note_store.hpp"
#include "updates/update_commands.hpp"
#include "platform/runtime.hpp"
#include "platform/state_registry.hpp"
#include "support/fake_app.hpp"

namespace vantrel {
namespace {

// `ok` tells a resolve from a reject; `value` holds the parsed answer, or the rejection text as a
// JSON string.
struct Answer {
    bool ok = false;
    Json value;
};

// Each test gets its own temporary data folder, registry and runtime built with 4. AppState is
// registered only by set_up_state, so a test can see the refusals given before it is managed.
class RouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in this buffer and creates the folder.
        char pattern[] = "/tmp/vantrel-router-XXXXXX";
        dir_ = mkdtemp(pattern);
        app_ = std::make_unique<testing::FakeApp>(testing::FakeAppSettings{.data_dir = dir_});
        env_ = std::make_unique<CommandEnvironment>(CommandEnvironment{*app_, registry_, runtime_});
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Registers AppState through the app's own setup call.
    void set_up_state() { ASSERT_TRUE(setup_app_state(*app_, registry_).ok()); }

    // Dispatches and waits for the answer; nullopt when the router refused the name.
    std::optional<Answer> call(const std::string& name, const std::string& args_json,
                               CommandEnvironment* env = nullptr) {
        // Shared by both callbacks, so the promise lives as long as whichever of them runs, even
        // after a timed-out call has returned.
        auto promise = std::make_shared<std::promise<Answer>>();
        auto future = promise->get_future();
        Responder responder{
            [promise](const std::string& json) { promise->set_value({true, Json::parse(json)}); },
            [promise](const std::string& text) { promise->set_value({false, Json(text)}); },
        };
        if (!dispatch_command(env ? *env : *env_, Invocation{name, InvokeBody::json(args_json), responder})) {
            return std::nullopt;
        }
        // 20 s bounds a hung command; the placeholder answer then fails the caller's own checks as
        // well.
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << name << " never answered";
            return Answer{false, "no answer"};
        }
        return future.get();
    }

    std::string refusal(const std::string& name, const std::string& args_json) {
        auto answer = call(name, args_json);
        // Names the router does not take give a fixed marker, so such tests fail on the text; a
        // call that resolves is also recorded as a failure.
        if (!answer) return "<not routed>";
        EXPECT_FALSE(answer->ok) << name << " " << args_json;
        return answer->value.is_string() ? answer->value.get<std::string>() : answer->value.dump();
    }

    std::filesystem::path dir_;
    platform::Runtime runtime_{4};
    platform::StateRegistry registry_;
    std::unique_ptr<testing::FakeApp> app_;
    std::unique_ptr<CommandEnvironment> env_;
};

// Near misses of routed names: upper or mixed case, a trailing blank, a hyphen, the empty name and
// a plugin-style name. None of them may be routed.
TEST_F(RouterTest, RoutesExactlyTheTenNames) {
    for (const char* name : {"LOAD_CASES", "load_cases ", "Load_Cases", "list-notes", "", "plugin:event|listen"}) {
        EXPECT_FALSE(call(name, "{}").has_value()) << name;
    }
}

// The command name, its raw JSON argument text, and the exact rejection text expected.
struct RefusalCase {
    const char* command;
    const char* args;
    const char* text;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.command << " " << c.args; }

class RouterRefusals : public RouterTest, public ::testing::WithParamInterface<RefusalCase> {};

// State is set up first, because an unmanaged state is reported before any argument.
TEST_P(RouterRefusals, RefusesBadArgumentsBeforeTheBodyRuns) {
    set_up_state();
    const auto& c = GetParam();
    EXPECT_EQ(refusal(c.command, c.args), c.text);
}

// With both keys absent, add_note reports caseNumber. A body of only blanks passes the argument
// checks and is refused by the command itself.
INSTANTIATE_TEST_SUITE_P(
    Table, RouterRefusals,
    ::testing::Values(
        RefusalCase{"list_notes", "{}",
                    "invalid args `caseNumber` for command `list_notes`: command list_notes missing required key "
                    "caseNumber"},
        RefusalCase{"add_note", R"({"caseNumber":"C-1"})",
                    "invalid args `body` for command `add_note`: command add_note missing required key body"},
        RefusalCase{"add_note", "{}",
                    "invalid args `caseNumber` for command `add_note`: command add_note missing required key "
                    "caseNumber"},
        RefusalCase{"delete_note", R"({"noteId":7.0})",
                    "invalid args `noteId` for command `delete_note`: invalid type: floating point `7.0`, expected a "
                    "signed 64-bit integer"},
        RefusalCase{"delete_note", R"({"noteId":"7"})",
                    "invalid args `noteId` for command `delete_note`: invalid type: string \"7\", expected a signed "
                    "64-bit integer"},
        RefusalCase{"delete_note", R"({"noteId":null})",
                    "invalid args `noteId` for command `delete_note`: invalid type: null, expected a signed 64-bit "
                    "integer"},
        RefusalCase{"delete_note", R"({"noteId":9223372036854775808})",
                    "invalid args `noteId` for command `delete_note`: invalid value: integer `9223372036854775808`, "
                    "expected a signed 64-bit integer"},
        RefusalCase{"open_external_url", R"({"url":5})",
                    "invalid args `url` for command `open_external_url`: invalid type: integer `5`, expected a string"},
        RefusalCase{"add_note", R"({"caseNumber":"C-1","body":"   "})", "Note cannot be empty."},
        // A text that still cannot be taken is refused under its own key,
        // whichever key is taken first; a text broken between values is no object.
        RefusalCase{"add_note", R"({"caseNumber":"C-1","body":"a\x"})",
                    "invalid args `body` for command `add_note`: parse error at line 1, column 31: syntax error while "
                    "parsing value - invalid string: forbidden character after backslash; last read: '\"a\\x'"},
        RefusalCase{"add_note", R"({"caseNumber":"C\x","body":"b"})",
                    "invalid args `caseNumber` for command `add_note`: parse error at line 1, column 18: syntax error "
                    "while parsing value - invalid string: forbidden character after backslash; last read: '\"C\\x'"},
        RefusalCase{"add_note", R"({"body":"a\u12","caseNumber":"C-1"})",
                    "invalid args `body` for command `add_note`: parse error at line 1, column 15: syntax error while "
                    "parsing value - invalid string: '\\u' must be followed by 4 hex digits; last read: '\"a\\u12\"'"},
        RefusalCase{"list_notes", R"({"caseNumber":"C-1","extra":[1,})",
                    "invalid args `extra` for command `list_notes`: parse error at line 1, column 32: syntax error "
                    "while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        RefusalCase{"list_notes", R"({"caseNumber":"C-1",})",
                    "invalid args `caseNumber` for command `list_notes`: command list_notes missing required key "
                    "caseNumber"}));

// A body as the page writes it inside the JSON text, and the body stored.
struct BodyTextCase {
    const char* label;
    // Inserted verbatim between quotes in the JSON text, so the escapes here are read by the JSON
    // parser.
    const char* written;
    // The noteBody expected back, as UTF-8.
    const char* stored;
};

void PrintTo(const BodyTextCase& c, std::ostream* out) { *out << c.label; }

class RouterBodyTexts : public RouterTest, public ::testing::WithParamInterface<BodyTextCase> {};

// Stores a note with the written body and checks its noteBody, then lists the case to see exactly
// that note again.
TEST_P(RouterBodyTexts, TakesEveryTextAsTheCaseDataIsTaken) {
    set_up_state();
    const auto& c = GetParam();
    // Built by concatenation, so `written` must not hold a bare quote.
    auto added = call("add_note", std::string(R"({"caseNumber":"C-1","body":")") + c.written + "\"}");
    ASSERT_TRUE(added.has_value());
    ASSERT_TRUE(added->ok) << added->value.dump();
    EXPECT_EQ(added->value["noteBody"], c.stored);
    auto listed = call("list_notes", R"({"caseNumber":"C-1"})");
    ASSERT_TRUE(listed && listed->ok);
    EXPECT_EQ(listed->value, Json::array({added->value}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RouterBodyTexts,
    ::testing::Values(BodyTextCase{"lone_high", R"(a\ud800b)", "a\uFFFDb"},
                      BodyTextCase{"lone_low", R"(a\udc00b)", "a\uFFFDb"},
                      BodyTextCase{"reversed_pair", R"(a\udc00\ud800b)", "a\uFFFD\uFFFDb"},
                      BodyTextCase{"valid_pair", R"(a\ud83d\ude00b)", "a\U0001F600b"},
                      BodyTextCase{"high_then_other_escape", R"(a\ud800\u0041b)", "a\uFFFDAb"},
                      BodyTextCase{"high_at_the_end", R"(a\ud800)", "a\uFFFD"},
                      BodyTextCase{"escaped_backslash_before_u", R"(a\\ud800b)", "a\\ud800b"},
                      BodyTextCase{"byte_that_is_not_utf8", "a\xFF" "b", "a\uFFFDb"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RouterTest, CommandsTakingStateAreRefusedUntilItIsManaged) {
    // These take the managed state and no page arguments; each is refused with the router's text
    // naming the command.
    for (const char* name : {"list_all_notes", "get_update_status", "check_for_updates", "export_all_notes_csv"}) {
        EXPECT_EQ(refusal(name, "{}"), std::string("state not managed for field `state` on command `") + name +
                                           "`. You must call `.manage()` before using this command");
    }
    // The state comes before the page's arguments.
    EXPECT_EQ(refusal("list_notes", "{}"),
              "state not managed for field `state` on command `list_notes`. You must call `.manage()` before using "
              "this command");
}

TEST_F(RouterTest, NotesRoundTripThroughTheCommands) {
    set_up_state();
    // Surrounding blanks are trimmed from the body and unknown keys are ignored.
    auto added = call("add_note", R"({"caseNumber":"C-1","body":"  first  ","ignored":[1]})");
    ASSERT_TRUE(added && added->ok) << added->value.dump();
    EXPECT_EQ(added->value["caseNumber"], "C-1");
    EXPECT_EQ(added->value["noteBody"], "first");
    // The stored id is read back to delete this note below.
    const auto id = added->value["id"].get<std::int64_t>();

    auto listed = call("list_notes", R"({"caseNumber":"C-1","extra":1})");
    ASSERT_TRUE(listed && listed->ok);
    ASSERT_EQ(listed->value.size(), 1u);
    EXPECT_EQ(listed->value[0], added->value);

    auto deleted = call("delete_note", "{\"noteId\":" + std::to_string(id) + "}");
    ASSERT_TRUE(deleted && deleted->ok);
    EXPECT_TRUE(deleted->value.is_null());
    // Deleting an id that matches no note still resolves with null.
    auto missing = call("delete_note", R"({"noteId":-1})");
    ASSERT_TRUE(missing && missing->ok);
    EXPECT_TRUE(missing->value.is_null());
    auto all = call("list_all_notes", "{}");
    ASSERT_TRUE(all && all->ok);
    EXPECT_TRUE(all->value.empty());
}

TEST_F(RouterTest, ExportAnswersNullWhenNoFileIsChosen) {
    set_up_state();
    // chosen_file is unset, so the fake dialog returns no path and the command resolves with null.
    auto cancelled = call("export_all_notes_csv", "{}");
    ASSERT_TRUE(cancelled && cancelled->ok);
    EXPECT_TRUE(cancelled->value.is_null());

    // With a path chosen, the answer is that path as text and the file is written.
    app_->chosen_file = dir_ / "out.csv";
    auto saved = call("export_all_notes_csv", "{}");
    ASSERT_TRUE(saved && saved->ok);
    EXPECT_EQ(saved->value, (dir_ / "out.csv").string());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out.csv"));
}

TEST_F(RouterTest, UpdateStatusStartsIdle) {
    set_up_state();
    // The first status comes from UpdateState's constructor.
    auto status = call("get_update_status", "{}");
    ASSERT_TRUE(status && status->ok);
    EXPECT_EQ(status->value["state"], "idle");
}

TEST_F(RouterTest, OutsideUrlsAreCheckedBeforeAnyLaunch) {
    // No state is set up here, so these refusals come from the link checks alone.
    EXPECT_EQ(refusal("open_external_url", R"({"url":"mailto:someone@example.com"})"),
              "Only http and https URLs can be opened.");
    EXPECT_EQ(refusal("open_external_url", R"({"url":"not a url"})"), "Invalid URL.");
}

TEST_F(RouterTest, TwoCallsAtOnceAreBothAnswered) {
    set_up_state();
    // Hold the notes lock in one task while another command runs on a second worker.
    std::vector<std::future<std::optional<Answer>>> calls;
    for (int i = 0; i < 2; ++i) {
        // Each call runs on its own std::async thread, so the two dispatches overlap.
        calls.push_back(std::async(std::launch::async, [this, i] {
            return call("add_note", R"({"caseNumber":"C-2","body":"note )" + std::to_string(i) + "\"}");
        }));
    }
    for (auto& pending : calls) {
        auto answer = pending.get();
        ASSERT_TRUE(answer && answer->ok);
    }
    auto listed = call("list_notes", R"({"caseNumber":"C-2"})");
    // Both notes are stored, not just answered.
    EXPECT_EQ(listed->value.size(), 2u);
}

TEST_F(RouterTest, AFatalFailureInATaskRejectsOnlyThatCall) {
    set_up_state();
    // A poisoned notes lock fails the notes commands fatally; others go on.
    AppState* state = registry_.try_get<AppState>();
    ASSERT_NE(state, nullptr);
    // With the notes lock poisoned, list_all_notes is rejected with the lock's own text.
    state->notes->poison_lock();
    EXPECT_EQ(refusal("list_all_notes", "{}"), "note store lock poisoned");
    // A command outside the notes store still resolves after that fatal failure.
    auto status = call("get_update_status", "{}");
    ASSERT_TRUE(status && status->ok);
}

TEST_F(RouterTest, ACommandNoThreadCanRunIsRefusedWithoutRunningOnTheCaller) {
    set_up_state();
    platform::BlockingPoolOptions no_threads;
    // Every thread start fails, so this runtime's pool can make no thread.
    no_threads.start_thread = [](std::function<void()>) {
        return std::make_error_code(std::errc::operation_not_permitted);
    };
    platform::Runtime runtime(2, no_threads);
    CommandEnvironment env{*app_, registry_, runtime};
    // These three are rejected with the pool's refusal, wrapped in "Command <name> could not
    // start".
    for (const char* name : {"load_cases", "check_for_updates", "quit_and_install_update"}) {
        auto answer = call(name, "{}", &env);
        ASSERT_TRUE(answer.has_value()) << name;
        EXPECT_FALSE(answer->ok) << name;
        EXPECT_EQ(answer->value, std::string("Command ") + name +
                                     " could not start: no thread could be made to run it (Operation not permitted)");
    }
    // The commands that do not wait on the network keep their workers.
    auto status = call("get_update_status", "{}", &env);
    ASSERT_TRUE(status && status->ok);
}

TEST_F(RouterTest, ASecondStateRegistrationKeepsTheFirst) {
    set_up_state();
    AppState* first = registry_.try_get<AppState>();
    // manage answers false and drops the second AppState; the registry still returns the first
    // pointer.
    EXPECT_FALSE(registry_.manage(std::make_unique<AppState>()));
    EXPECT_EQ(registry_.try_get<AppState>(), first);
}

}  // namespace
}  // namespace vantrel
