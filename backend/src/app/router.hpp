#pragma once
// The command router: the table of commands and the tasks it starts.
#include <cstdint>
#include <functional>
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

// How a task answers its page call; each answers once, from any thread. The
// answer's text is handed over, so a large one is never copied on its way out.
struct Responder {
    std::function<void(std::string json_text)> resolve;
    std::function<void(const std::string&)> reject;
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
    CommandCall(CommandEnvironment& env, std::string_view command, const InvokeBody& body);

    AppHandle& app() const { return env_.app; }
    AppState& state() const;
    std::string string(const std::string& key) const;
    std::int64_t int64(const std::string& key) const;

private:
    CommandEnvironment& env_;
    std::string command_;
    CommandArgs args_;
};

// True when the name is one of the ten commands and its task has started.
bool dispatch_command(CommandEnvironment& env, Invocation invocation);

// The rejection text of a command body's error: its outermost message.
std::string error_text(const Error& error);

}  // namespace vantrel
