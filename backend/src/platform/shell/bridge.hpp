#pragma once
// The page's channel to the back end, published over QWebChannel as "shell".
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "core/json.hpp"
#include "app/router.hpp"
#include "platform/shell/answer_store.hpp"
#include "platform/shell/gui_gate.hpp"

class QWebEnginePage;

namespace vantrel::platform {

class ShellBridge : public QObject {
    Q_OBJECT
public:
    ShellBridge(const AppContext& context, std::vector<std::string> component_prefixes, CommandEnvironment& env,
                std::function<bool(CommandEnvironment&, Invocation)> router, std::shared_ptr<AnswerStore> answers,
                std::shared_ptr<GuiGate> gate, QObject* parent = nullptr);
    // The window is gone: answers nobody read are dropped.
    ~ShellBridge() override;

    void attach_page(QWebEnginePage* page);

    // A new page load drops the listeners, the unread answers and the pending
    // calls of the old page.
    void page_load_started();

    // GUI thread: hands the event to every listener of it.
    void deliver_event(const std::string& event, const std::string& payload_json);

public Q_SLOTS:
    void invoke(const QString& command, const QString& kind, const QString& body, int call_id);

Q_SIGNALS:
    void answered(int call_id, bool ok, const QString& json);
    // A large answer, held in parts: `parts` is a JSON array of
    // [token, elements]; the page reads each part from kAnswerPath + token,
    // and parses it as "[" + part + "]" when elements is 1, else as it is.
    void answered_in_parts(int call_id, bool ok, const QString& parts);
    // One run of an array answer that is still being written, in order: a
    // JSON array of its own, read from kAnswerPath + token; `last` ends the
    // answer, which is all the runs' elements.
    void answer_run(int call_id, const QString& token, bool last);
    void emitted(int handler_id, const QString& json);

private:
    bool from_own_page() const;
    void answer(int call_id, bool ok, const Json& value);
    Responder responder_for(int call_id);
    void run_shell_command(const std::string& command, const std::string& body, int call_id);

    const AppContext& context_;
    std::vector<std::string> component_prefixes_;
    std::set<std::string> granted_;
    CommandEnvironment& env_;
    std::function<bool(CommandEnvironment&, Invocation)> router_;
    QWebEnginePage* page_ = nullptr;
    std::shared_ptr<AnswerStore> answers_;
    std::shared_ptr<GuiGate> gate_;
    std::size_t channel_answer_limit_;

    struct Listener {
        std::string event;
        int handler_id;
    };
    std::map<int, Listener> listeners_;  // by event id
    int next_event_id_ = 1;
};

// The origin the embedded page is served from.
extern const char* const kAppOrigin;

}  // namespace vantrel::platform
