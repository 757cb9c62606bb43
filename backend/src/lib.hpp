#pragma once
// Shell set-up, the set-up hook and the command router.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_handle.hpp"
#include "command_args.hpp"
#include "error.hpp"
#include "json.hpp"

namespace vantrel {

class NoteStore;
class UpdateState;
namespace platform {
class Runtime;
class StateRegistry;
}  // namespace platform

// The one application state, registered by the set-up hook.
struct AppState {
    std::unique_ptr<NoteStore> notes;
    std::unique_ptr<UpdateState> updates;
    AppState();
    ~AppState();
};

// Creates the notes store and the update state and registers them as AppState.
Result<void> setup_app_state(AppHandle& app, platform::StateRegistry& registry);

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

namespace vantrel {
// Sets up the shell and runs it; returns only if the shell's run comes back.
void run(std::vector<std::string> process_args);
}  // namespace vantrel
