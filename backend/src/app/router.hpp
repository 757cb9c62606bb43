#pragma once
// The command router: the table of commands and the tasks it starts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_handle.hpp"
#include "app/command_args.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace vantrel {

struct AppState;
namespace platform {
class Runtime;
class StateRegistry;
}  // namespace platform

// A large array answer handed to the page a run of whole elements at a time,
// while the rest is still being written: each run is a JSON array of its own,
// of about `run_bytes`, and the answer is all their elements in order.
struct AnswerRuns {
    std::size_t run_bytes = 0;
    std::function<void(std::string run)> hand_over;
};

// How a task answers its page call; each answers once, from any thread. The
// answer's text is handed over, so a large one is never copied on its way out.
// Where `runs` is given, an array answer may hand over its first runs there;
// resolve then brings the last run (and reject, after runs, fails the answer).
struct Responder {
    std::function<void(std::string json_text)> resolve;
    std::function<void(const std::string&)> reject;
    std::optional<AnswerRuns> runs;
};

struct Invocation {
    std::string name;
    InvokeBody body;
    Responder responder;
};

// What the router hands to the tasks it starts.
struct CommandEnvironment {
    AppHandle& app;
    platform::StateRegistry& registry;
    platform::Runtime& runtime;
};

// One command's run, as its body sees it. A missing state or an argument that
// cannot be taken ends the body there with the refusal the page receives,
// which names the command.
class CommandCall {
public:
    CommandCall(CommandEnvironment& env, std::string_view command, const InvokeBody& body,
                const AnswerRuns* runs = nullptr);

    AppHandle& app() const { return env_.app; }
    // Where an array answer may hand over its first runs; null when the caller takes only whole answers.
    const AnswerRuns* answer_runs() const { return runs_; }
    AppState& state() const;
    std::string string(const std::string& key) const;
    std::int64_t int64(const std::string& key) const;

private:
    CommandEnvironment& env_;
    std::string command_;
    CommandArgs args_;
    const AnswerRuns* runs_;
};

// True when the name is one of the ten commands and its task has started.
bool dispatch_command(CommandEnvironment& env, Invocation invocation);

// The rejection text of a command body's error: its outermost message.
std::string error_text(const Error& error);

}  // namespace vantrel
