#include "platform/shell/bridge.hpp"

#include <QByteArray>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "platform/shell/answer_pieces.hpp"

namespace vantrel::platform {

const char* const kAppOrigin = "app://localhost";

namespace {

bool is_own_command(const std::string& name) {
    static const std::set<std::string> own = {"load_cases", "list_notes", "list_all_notes", "add_note",
                                              "delete_note", "export_all_notes_csv", "open_external_url",
                                              "get_update_status", "check_for_updates", "quit_and_install_update"};
    return own.count(name) != 0;
}

std::string not_allowed(const std::string& name) { return "Command " + name + " not allowed by ACL"; }
std::string not_found(const std::string& name) { return "Command " + name + " not found"; }

// Answers up to this size cross the channel as text; converting a larger one
// for the channel would hold the GUI thread, so it waits in parts under tokens.
// VANTREL_CHANNEL_ANSWER_LIMIT (bytes) moves the line, for tests and benchmarks.
std::size_t channel_answer_limit() {
    if (const char* setting = std::getenv("VANTREL_CHANNEL_ANSWER_LIMIT")) {
        char* end = nullptr;
        const unsigned long long limit = std::strtoull(setting, &end, 10);
        if (end != setting && *end == '\0') return static_cast<std::size_t>(limit);
    }
    return 64 * 1024;
}

// A few milliseconds of JSON.parse per part in the page, which parses one
// part a frame while the next ones travel.
constexpr std::size_t kPartBytes = 2 * 1024 * 1024;

// The back end writes runs faster than the page takes them in: it waits while
// this many of an answer's runs are unread, so the rest are not all held at
// once, unless the page has read none of them for a while (it stopped reading).
constexpr std::size_t kUnreadRuns = 8;
constexpr std::chrono::milliseconds kReaderPatience{3000};

// [[token, elements], ...]: elements 1 for a run of whole array elements,
// served in brackets (the answer is their concatenation).
std::string parts_text(const std::vector<std::string>& tokens, const std::vector<AnswerPart>& parts) {
    std::string text = "[";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) text += ',';
        text += "[\"" + tokens[i] + "\"," + (parts[i].elements ? "1" : "0") + "]";
    }
    return text + "]";
}

}  // namespace

ShellBridge::ShellBridge(const AppContext& context, std::vector<std::string> component_prefixes,
                         CommandEnvironment& env, std::function<bool(CommandEnvironment&, Invocation)> router,
                         std::shared_ptr<AnswerStore> answers, std::shared_ptr<GuiGate> gate, QObject* parent)
    : QObject(parent),
      context_(context),
      component_prefixes_(std::move(component_prefixes)),
      granted_(context.granted_shell_commands.begin(), context.granted_shell_commands.end()),
      env_(env),
      router_(std::move(router)),
      answers_(std::move(answers)),
      gate_(std::move(gate)),
      channel_answer_limit_(channel_answer_limit()) {}

ShellBridge::~ShellBridge() { answers_->begin_page(); }

void ShellBridge::attach_page(QWebEnginePage* page) { page_ = page; }

void ShellBridge::page_load_started() {
    listeners_.clear();
    answers_->begin_page();
}

bool ShellBridge::from_own_page() const {
    if (!page_) return false;
    const QUrl url = page_->url();
    return url.scheme() == "app" && url.host() == "localhost";
}

void ShellBridge::answer(int call_id, bool ok, const Json& value) {
    Q_EMIT answered(call_id, ok, QString::fromStdString(value.dump()));
}

Responder ShellBridge::responder_for(int call_id) {
    // Answers come from worker threads; only small texts reach the GUI thread.
    // An answer for a page that has since been replaced, or one that comes
    // after shutdown has begun, is dropped.
    const auto self = QPointer<ShellBridge>(this);
    const std::uint64_t page = answers_->page();
    // Whether runs of the answer went out already: then its end is a run too.
    const auto in_runs = std::make_shared<std::atomic<bool>>(false);
    // The answer's runs the page may not have read yet; all on the answer's own thread.
    struct Unread {
        std::vector<std::string> tokens;
        bool paced = true;
    };
    const auto unread = std::make_shared<Unread>();
    const auto send_run = [self, answers = answers_, gate = gate_, page, call_id, in_runs, unread](std::string run,
                                                                                                  bool last) {
        if (!gate->is_open()) return;
        if (unread->paced) {
            unread->paced = answers->wait_for_reads(page, unread->tokens, kUnreadRuns - 1, kReaderPatience);
        }
        const std::size_t size = run.size();
        std::optional<std::vector<std::string>> tokens =
            answers->keep(page, std::move(run), {AnswerPart{0, size, false}});
        if (!tokens) return;
        unread->tokens.push_back(tokens->front());
        in_runs->store(true);
        const bool posted = gate->post([self, answers, page, call_id, last, tokens = *tokens]() {
            if (!self || answers->page() != page) return answers->drop(tokens);
            Q_EMIT self->answer_run(call_id, QString::fromStdString(tokens.front()), last);
        });
        if (!posted) answers->drop(*tokens);
    };
    const auto send = [self, answers = answers_, gate = gate_, page, call_id, limit = channel_answer_limit_, in_runs,
                       send_run](bool ok, std::string json) {
        if (!gate->is_open()) return;
        if (ok && in_runs->load()) return send_run(std::move(json), true);
        if (json.size() <= limit) {
            gate->post([self, answers, page, call_id, ok, json = std::move(json)]() {
                if (self && answers->page() == page) Q_EMIT self->answered(call_id, ok, QString::fromStdString(json));
            });
            return;
        }
        const std::vector<AnswerPart> parts = answer_parts(json, kPartBytes);
        std::optional<std::vector<std::string>> tokens = answers->keep(page, std::move(json), parts);
        if (!tokens) return;
        std::string text = parts_text(*tokens, parts);
        const bool posted = gate->post([self, answers, page, call_id, ok, tokens = *tokens, text = std::move(text)]() {
            if (!self || answers->page() != page) return answers->drop(tokens);
            Q_EMIT self->answered_in_parts(call_id, ok, QString::fromStdString(text));
        });
        if (!posted) answers->drop(*tokens);
    };
    Responder responder{
        [send](std::string json) { send(true, std::move(json)); },
        [send](const std::string& text) { send(false, Json(text).dump()); },
        std::nullopt,
    };
    // Where every answer crosses the channel whole, no answer comes in runs.
    if (channel_answer_limit_ < kPartBytes) {
        responder.runs = AnswerRuns{kPartBytes, [send_run](std::string run) { send_run(std::move(run), false); }};
    }
    return responder;
}

void ShellBridge::invoke(const QString& command, const QString& kind, const QString& body, int call_id) {
    const std::string name = command.toStdString();
    const bool own_page = from_own_page();

    if (is_own_command(name)) {
        if (!own_page) return answer(call_id, false, not_allowed(name));
        InvokeBody payload = InvokeBody::json(body.toStdString());
        if (kind == "bytes") {
            const QByteArray raw = QByteArray::fromBase64(body.toLatin1());
            payload = InvokeBody::bytes(std::vector<std::uint8_t>(raw.begin(), raw.end()));
        }
        router_(env_, Invocation{name, std::move(payload), responder_for(call_id)});
        return;
    }
    for (const auto& prefix : component_prefixes_) {
        if (name.rfind(prefix, 0) == 0) return answer(call_id, false, not_allowed(name));
    }
    if (name.rfind("plugin:", 0) == 0) {
        if (granted_.count(name) == 0) return answer(call_id, false, own_page ? not_found(name) : not_allowed(name));
        if (!own_page) return answer(call_id, false, not_allowed(name));
        return run_shell_command(name, body.toStdString(), call_id);
    }
    // Not a command of the shell or of a component: the router decides.
    if (!router_(env_, Invocation{name, InvokeBody::json(body.toStdString()), responder_for(call_id)})) {
        answer(call_id, false, not_found(name));
    }
}

void ShellBridge::run_shell_command(const std::string& command, const std::string& body, int call_id) {
    const Json args = Json::parse(body, nullptr, false);
    const auto text_arg = [&](const char* key) -> std::string {
        if (!args.is_object() || !args.contains(key) || !args[key].is_string()) return {};
        return args[key].get<std::string>();
    };
    if (command == "plugin:event|listen") {
        const std::string event = text_arg("event");
        if (event.empty() || !args.contains("handler") || !args["handler"].is_number_integer()) {
            return answer(call_id, false, "invalid args for command `listen`: event and handler are required");
        }
        const int event_id = next_event_id_++;
        listeners_[event_id] = Listener{event, args["handler"].get<int>()};
        return answer(call_id, true, event_id);
    }
    if (command == "plugin:event|unlisten") {
        if (args.is_object() && args.contains("eventId") && args["eventId"].is_number_integer()) {
            listeners_.erase(args["eventId"].get<int>());
        }
        return answer(call_id, true, nullptr);
    }
    if (command == "plugin:event|emit" || command == "plugin:event|emit_to") {
        const Json payload = args.is_object() && args.contains("payload") ? args["payload"] : Json();
        deliver_event(text_arg("event"), payload.dump());
        return answer(call_id, true, nullptr);
    }
    if (command == "plugin:app|version") return answer(call_id, true, context_.config.version);
    if (command == "plugin:app|name") return answer(call_id, true, context_.config.product_name);
    answer(call_id, false, not_found(command));
}

void ShellBridge::deliver_event(const std::string& event, const std::string& payload_json) {
    for (const auto& [event_id, listener] : listeners_) {
        if (listener.event != event) continue;
        const std::string message = "{\"event\":" + Json(event).dump() + ",\"id\":" + std::to_string(event_id) +
                                    ",\"payload\":" + payload_json + "}";
        Q_EMIT emitted(listener.handler_id, QString::fromStdString(message));
    }
}

}  // namespace vantrel::platform
