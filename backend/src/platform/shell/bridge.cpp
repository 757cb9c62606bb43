#include "platform/shell/bridge.hpp"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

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

}  // namespace

ShellBridge::ShellBridge(const AppContext& context, std::vector<std::string> component_prefixes,
                         CommandEnvironment& env, std::function<bool(CommandEnvironment&, Invocation)> router,
                         QObject* parent)
    : QObject(parent),
      context_(context),
      component_prefixes_(std::move(component_prefixes)),
      granted_(context.granted_shell_commands.begin(), context.granted_shell_commands.end()),
      env_(env),
      router_(std::move(router)) {}

void ShellBridge::attach_page(QWebEnginePage* page) { page_ = page; }

bool ShellBridge::from_own_page() const {
    if (!page_) return false;
    const QUrl url = page_->url();
    return url.scheme() == "app" && url.host() == "localhost";
}

void ShellBridge::answer(int call_id, bool ok, const Json& value) {
    Q_EMIT answered(call_id, ok, QString::fromStdString(value.dump()));
}

void ShellBridge::answer_later(int call_id, bool ok, std::string json) {
    // Answers come from worker threads; the page is served on the GUI thread.
    QPointer<ShellBridge> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, call_id, ok, json = std::move(json)]() {
            if (self) Q_EMIT self->answered(call_id, ok, QString::fromStdString(json));
        },
        Qt::QueuedConnection);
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
        Responder responder{
            [this, call_id](const std::string& json) { answer_later(call_id, true, json); },
            [this, call_id](const std::string& text) { answer_later(call_id, false, Json(text).dump()); },
        };
        router_(env_, Invocation{name, std::move(payload), std::move(responder)});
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
    Responder responder{
        [this, call_id](const std::string& json) { answer_later(call_id, true, json); },
        [this, call_id](const std::string& text) { answer_later(call_id, false, Json(text).dump()); },
    };
    if (!router_(env_, Invocation{name, InvokeBody::json(body.toStdString()), std::move(responder)})) {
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

void ShellBridge::emit_event(const std::string& event, const Json& payload) {
    QPointer<ShellBridge> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, event, json = payload.dump()]() {
            if (self) self->deliver_event(event, json);
        },
        Qt::QueuedConnection);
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
