#include "app/router.hpp"

#include <cstdio>
#include <exception>

#include "app/app_state.hpp"
#include "app/commands.hpp"
#include "platform/runtime.hpp"
#include "platform/state_registry.hpp"

namespace vantrel {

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

}  // namespace

CommandCall::CommandCall(CommandEnvironment& env, std::string_view command, const InvokeBody& body,
                         const AnswerRuns* runs)
    : env_(env), command_(command), args_(command_, body), runs_(runs) {}

AppState& CommandCall::state() const {
    if (AppState* state = env_.registry.try_get<AppState>()) return *state;
    throw Refusal{"state not managed for field `state` on command `" + command_ +
                  "`. You must call `.manage()` before using this command"};
}

std::string CommandCall::string(const std::string& key) const { return take(args_.string(key)); }

std::int64_t CommandCall::int64(const std::string& key) const { return take(args_.int64(key)); }

namespace {

void write_fatal(const std::string& command, const std::string& message) {
    const std::string line = "command `" + command + "` failed fatally: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void run_task(CommandEnvironment& env, CommandBody body, const std::string& name, const InvokeBody& payload,
              const Responder& responder) {
    try {
        CommandCall call(env, name, payload, responder.runs ? &*responder.runs : nullptr);
        Result<std::string> answer = body(call);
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
    if (it == table.end()) return false;
    const CommandBody body = it->second.body;
    // However many of those that wait on the network are waiting, the workers
    // stay free for the other commands.
    const bool blocking = it->second.waits_on_network;
    // When no thread can ever run the task, the page still gets its answer.
    auto refuse = [reject = invocation.responder.reject, name = invocation.name](const std::string& reason) {
        reject("Command " + name + " could not start: " + reason);
    };
    auto task = [&env, body, invocation = std::move(invocation)]() {
        run_task(env, body, invocation.name, invocation.body, invocation.responder);
    };
    if (blocking) env.runtime.spawn_blocking(std::move(task), std::move(refuse));
    else env.runtime.spawn(std::move(task));
    return true;
}

}  // namespace vantrel
