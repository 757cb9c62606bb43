#include "platform/shell/shell.hpp"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>

#include "app/router.hpp"
#include "platform/browser.hpp"
#include "platform/runtime.hpp"
#include "platform/shell/asset_scheme.hpp"
#include "platform/shell/bridge.hpp"
#include "platform/shell/display_check.hpp"
#include "platform/shell/graphics_probe.hpp"
#include "platform/shell/gui_gate.hpp"
#include "platform/shell/heartbeat.hpp"
#include "platform/shell/shell_app.hpp"
#include "platform/state_registry.hpp"

// Resources of a static library are registered by hand.
static void init_shell_resources() { Q_INIT_RESOURCE(resources); }

namespace vantrel::platform {

namespace {

std::string read_resource(const char* path) {
    static const bool registered = (init_shell_resources(), true);
    (void)registered;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The window "main": closing it ends the application even while another
// window (an open save dialog) is still up.
class MainView : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;

protected:
    void closeEvent(QCloseEvent* event) override {
        QWebEngineView::closeEvent(event);
        if (event->isAccepted()) QCoreApplication::quit();
    }
};

// Keeps the window on the application's own origin. E-mail and telephone
// links go to the desktop's handler instead; no other scheme leaves that way.
class AppPage : public QWebEnginePage {
public:
    AppPage(QWebEngineProfile* profile, Runtime& runtime, QObject* parent)
        : QWebEnginePage(profile, parent), runtime_(runtime) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) override {
        if (url.scheme() == "mailto" || url.scheme() == "tel") {
            hand_to_desktop(url.toString(QUrl::FullyEncoded).toStdString(), url.scheme().toStdString());
            return false;
        }
        if (!is_main_frame) return true;
        return url.scheme() == "app" && url.host() == "localhost";
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    // The hand-off waits a moment for the handler's verdict: not on the event loop.
    void hand_to_desktop(std::string link, std::string scheme) {
        runtime_.spawn([link = std::move(link), scheme = std::move(scheme)] {
            if (auto opened = launch_default_browser(link); !opened) {
                // The address itself stays out of the diagnostics.
                const std::string line = "Unable to open a " + scheme + " link: " + opened.error().outermost() + "\n";
                std::fwrite(line.data(), 1, line.size(), stderr);
            }
        });
    }

    Runtime& runtime_;
};

void add_script(QWebEnginePage* page, const QString& name, const std::string& source) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(QString::fromStdString(source));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

// Qt aborts deep inside the engine when its helper process is missing; find
// out first so start-up fails with the usual message instead.
Result<void> check_web_view_runtime() {
    const QByteArray overridden = qgetenv("QTWEBENGINE_PROCESS_PATH");
    const QString path = overridden.isEmpty()
                             ? QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess"
                             : QString::fromLocal8Bit(overridden);
    if (!QFileInfo(path).isExecutable()) {
        return Error("the web view runtime could not be found (" + path.toStdString() + " is missing)");
    }
    return success();
}

[[noreturn]] void fail_setup(const std::string& message) {
    const std::string line = "Failed to setup app: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    ::_exit(101);
}

}  // namespace

ShellBuilder& ShellBuilder::register_component(ShellComponent component) {
    components.push_back(std::move(component));
    return *this;
}
ShellBuilder& ShellBuilder::updater_factory(UpdaterFactory factory) {
    make_updater = std::move(factory);
    return *this;
}
ShellBuilder& ShellBuilder::setup(SetupHook hook) {
    setup_hook = std::move(hook);
    return *this;
}
ShellBuilder& ShellBuilder::invoke_handler(CommandRouter handler) {
    router = std::move(handler);
    return *this;
}

Result<void> ShellBuilder::run(AppContext context, std::vector<std::string> process_args) {
    // Qt ends the process itself when it cannot open the display; say why instead.
    if (auto display = check_display(); !display) return display;
    register_asset_scheme();

    // Qt sees only the program name: the arguments stay for the installer.
    static std::string program_name = process_args.empty() ? std::string("quillmere") : process_args.front();
    static int qt_argc = 1;
    static char* qt_argv[] = {program_name.data(), nullptr};
    // On the heap so that it can be torn down before the process ends (below).
    auto application_owner = std::make_unique<QApplication>(qt_argc, qt_argv);
    QApplication& application = *application_owner;
    QApplication::setApplicationName(QString::fromStdString(context.config.product_name));
    QApplication::setApplicationVersion(QString::fromStdString(context.config.version));
    QApplication::setQuitOnLastWindowClosed(true);
    // Before the web view makes the first Qt Quick window.
    choose_window_graphics();

    // The self-update component takes its settings from the configuration.
    std::shared_ptr<self_update::Updater> updater;
    if (make_updater) updater = make_updater(context);

    // Closed once the event loop has ended, before anything the tasks reach through it is destroyed.
    const std::shared_ptr<GuiGate> gate = GuiGate::open(&application);
    Runtime runtime;
    runtime.detach_at_exit();
    StateRegistry registry;
    ShellApp app(context, std::move(process_args), std::move(updater), gate);
    CommandEnvironment env{app, registry, runtime};

    std::vector<std::string> prefixes;
    std::string component_scripts;
    for (const auto& component : components) {
        prefixes.push_back(component.command_prefix);
        component_scripts += component.page_script + "\n";
    }

    // Everything below happens on the event loop's first turn.
    std::unique_ptr<QWebEngineView> window;
    QWebEngineProfile* profile = nullptr;
    QMetaObject::invokeMethod(
        &application,
        [&]() {
            if (auto runtime_ok = check_web_view_runtime(); !runtime_ok) fail_setup(runtime_ok.error().outermost());

            profile = new QWebEngineProfile(QString::fromStdString(context.config.package_name), &application);
            if (auto data_dir = app.app_data_dir()) {
                profile->setPersistentStoragePath(QString::fromStdString((data_dir.value() / "webview").string()));
            }
            auto answers = std::make_shared<AnswerStore>();
            profile->installUrlSchemeHandler("app", new AssetSchemeHandler(context.assets, answers, profile));

            const WindowConfig& cfg = context.config.main_window;
            window = std::make_unique<MainView>();
            auto* page = new AppPage(profile, runtime, window.get());
            window->setPage(page);
            // The page's copy buttons write through the asynchronous clipboard, as
            // other hosts' web views allow it for a user's press.
            page->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
            window->setWindowTitle(QString::fromStdString(cfg.title));
            // The 16-pixel image of the application icon.
            window->setWindowIcon(QIcon(QIcon(":/vantrel/icon.ico").pixmap(16, 16)));
            window->setMinimumSize(cfg.min_width, cfg.min_height);
            window->resize(cfg.width, cfg.height);

            auto* bridge = new ShellBridge(context, prefixes, env, router, answers, gate, page);
            bridge->attach_page(page);
            app.attach_bridge(bridge);
            auto* channel = new QWebChannel(page);
            channel->registerObject("shell", bridge);
            page->setWebChannel(channel);
            add_script(page, "vantrel-shell",
                       read_resource(":/qtwebchannel/qwebchannel.js") + "\n" + read_resource(":/vantrel/page_interface.js"));
            add_script(page, "vantrel-components", component_scripts);
            QObject::connect(page, &QWebEnginePage::loadStarted, bridge, [bridge]() { bridge->page_load_started(); });
            start_gui_heartbeat_from_env(&application);
            window->show();

            // The hook runs before the page can ask for anything.
            if (setup_hook) {
                if (auto hooked = setup_hook(app, registry); !hooked) {
                    fail_setup("error encountered during setup hook: " + hooked.error().outermost());
                }
            }
            window->setUrl(QUrl(QString(kAppOrigin) + "/" + QString::fromStdString(cfg.start_page)));
        },
        Qt::QueuedConnection);

    application.exec();
    // Command tasks still running may answer or send events from now on:
    // those are dropped, and nothing queued before runs any more.
    gate->close();
    app.attach_bridge(nullptr);
    // Close the page and its profile, then shut the web engine down with the
    // application object: only that shutdown writes the local storage changes
    // of the last seconds to disk. Then end without waiting for running command tasks.
    window.reset();
    delete profile;
    application_owner.reset();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

std::string dialog_component_script() { return read_resource(":/vantrel/dialog_component.js"); }
std::string shell_link_component_script() { return read_resource(":/vantrel/shell_link_component.js"); }

}  // namespace vantrel::platform
