/*
 * Creates the application state in the set-up hook and routes page invocations to command bodies.
 * dispatch_command looks the name up in a static table of ten lambdas and starts a task on the
 * runtime, sending the commands that waits_on_network names to the blocking pool. Each lambda
 * first takes AppState from the registry, then its typed arguments. run_task resolves with the
 * body's JSON text, or rejects with one of three texts: the error's outermost message, a Refusal's
 * text, or the message of any other std::exception, which is also written to standard error.
 */
#include "lib.hpp"

#include <cstdio>
#include <exception>
#include <string_view>
#include <unordered_map>

#include "commands.hpp"
#include "notes.hpp"
#include "platform/runtime.hpp"
#include "platform/state_registry.hpp"
#include "updates.hpp"

namespace vantrel {

// These are defined here, where NoteStore and UpdateState are complete through the includes,
// because the unique_ptr members need complete types to be destroyed.
AppState::AppState() = default;
AppState::~AppState() = default;

Result<void> setup_app_state(AppHandle& app, platform::StateRegistry& registry) {
    auto notes = NoteStore::open(app);
    // Only the outermost message of a store-opening failure is kept; the inner chain is dropped.
    if (!notes) return Error(notes.error().outermost());
    auto state = std::make_unique<AppState>();
    state->notes = std::move(notes).value();
    state->updates = std::make_unique<UpdateState>();
    // The hook runs once, so the type cannot be registered yet.
    (void)registry.manage(std::move(state));
    return success();
}

std::string error_text(const Error& error) { return error.outermost(); }

namespace {

// Thrown inside a task when an argument cannot be taken; carries the refusal.
struct Refusal {
    std::string text;
};

template <class T>
T take(Result<T> argument) {
    if (!argument) throw Refusal{argument.error().outermost()};
    return std::move(argument).value();
}

// The refusal text names the command, so the page can tell which call lacked state.
AppState& take_state(CommandEnvironment& env, const std::string& command) {
    if (AppState* state = env.registry.try_get<AppState>()) return *state;
    throw Refusal{"state not managed for field `state` on command `" + command +
                  "`. You must call `.manage()` before using this command"};
}

using Body = std::function<Result<std::string>(CommandEnvironment&, const CommandArgs&)>;

const std::unordered_map<std::string_view, Body>& command_table() {
    using namespace commands;
    // A function-local static is built once, on first use, with thread-safe initialization. Its
    // string_view keys point at string literals and stay valid for the life of the program.
    static const std::unordered_map<std::string_view, Body> table = {
        {"load_cases",
         [](CommandEnvironment&, const CommandArgs&) { return load_cases(); }},
        {"list_notes",
         [](CommandEnvironment& env, const CommandArgs& args) {
             // State is taken before any argument, so a missing state is reported ahead of a
             // missing caseNumber.
             AppState& state = take_state(env, "list_notes");
             return list_notes(state, take(args.string("caseNumber")));
         }},
        {"list_all_notes",
         [](CommandEnvironment& env, const CommandArgs&) { return list_all_notes(take_state(env, "list_all_notes")); }},
        {"add_note",
         [](CommandEnvironment& env, const CommandArgs& args) {
             AppState& state = take_state(env, "add_note");
             // Arguments are taken in order, caseNumber then body. The first one that fails ends
             // the body with its refusal.
             auto case_number = take(args.string("caseNumber"));
             auto body = take(args.string("body"));
             return add_note(state, case_number, body);
         }},
        {"delete_note",
         [](CommandEnvironment& env, const CommandArgs& args) {
             AppState& state = take_state(env, "delete_note");
             return delete_note(state, take(args.int64("noteId")));
         }},
        {"export_all_notes_csv",
         [](CommandEnvironment& env, const CommandArgs&) {
             return export_all_notes_csv(env.app, take_state(env, "export_all_notes_csv"));
         }},
        {"open_external_url",
         [](CommandEnvironment&, const CommandArgs& args) { return open_external_url(take(args.string("url"))); }},
        {"get_update_status",
         [](CommandEnvironment& env, const CommandArgs&) -> Result<std::string> {
             return get_update_status(take_state(env, "get_update_status"));
         }},
        {"check_for_updates",
         [](CommandEnvironment& env, const CommandArgs&) {
             return check_for_updates(env.app, take_state(env, "check_for_updates"));
         }},
        {"quit_and_install_update",
         [](CommandEnvironment& env, const CommandArgs&) {
             return quit_and_install_update(env.app, take_state(env, "quit_and_install_update"));
         }},
    };
    return table;
}

// Bodies that wait on a remote peer for as long as it takes (the SQL Server,
// the update feed) run on the pool for blocking work, so that however many
// of them wait, the workers stay free for the other commands.
bool waits_on_network(std::string_view command) {
    // Three of the ten commands qualify. Every other command runs on the ordinary workers.
    return command == "load_cases" || command == "check_for_updates" || command == "quit_and_install_update";
}

void write_fatal(const std::string& command, const std::string& message) {
    const std::string line = "command `" + command + "` failed fatally: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void run_task(CommandEnvironment& env, const Body& body, const std::string& name, const InvokeBody& payload,
              const Responder& responder) {
    try {
        // Arguments are built inside the try block, so a std::exception thrown while reading the
        // payload is reported like any other fatal failure.
        const CommandArgs args(name, payload);
        Result<std::string> answer = body(env, args);
        if (answer) {
            responder.resolve(std::move(answer).value());
        } else {
            responder.reject(error_text(answer.error()));
        }
    } catch (const Refusal& refusal) {
        responder.reject(refusal.text);
    } catch (const std::exception& fatal) {
        // Ends this task only; the page still gets an answer.
        write_fatal(name, fatal.what());
        responder.reject(fatal.what());
    }
}

}  // namespace

bool dispatch_command(CommandEnvironment& env, Invocation invocation) {
    const auto& table = command_table();
    auto it = table.find(invocation.name);
    // An unknown name starts nothing and calls neither resolve nor reject.
    if (it == table.end()) return false;
    // The pointer into the static table stays valid because the table is never modified, and it
    // avoids copying the std::function into every task.
    const Body* body = &it->second;
    const bool blocking = waits_on_network(invocation.name);
    // The invocation is moved into the task so its payload and responder live as long as the task.
    // env is captured by reference and must outlive every task started.
    auto task = [&env, body, invocation = std::move(invocation)]() {
        run_task(env, *body, invocation.name, invocation.body, invocation.responder);
    };
    if (blocking) env.runtime.spawn_blocking(std::move(task));
    else env.runtime.spawn(std::move(task));
    return true;
}

}  // namespace vantrel
