#pragma once
// The command router: the table of commands and the tasks it starts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_handle.hpp"
#include "app/command_args.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace vantrel {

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

// True when the name is one of the ten commands and its task has started.
bool dispatch_command(CommandEnvironment& env, Invocation invocation);

// The rejection text of a command body's error: its outermost message.
std::string error_text(const Error& error);

}  // namespace vantrel
