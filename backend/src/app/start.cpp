// Start-up: the shell builder with its four components, the set-up hook and
// the router; the configuration built on a thread with an 8 MiB stack.
#include "app/start.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "app/app_state.hpp"
#include "app/config.hpp"
#include "app/router.hpp"
#include "platform/self_update/updater.hpp"
#include "platform/shell/shell.hpp"

namespace vantrel {

// Supplies the table of embedded front-end files, which run moves into the context exactly once.
AssetTable embedded_asset_table();

namespace {

// 8 * 1024 * 1024 = 8388608 bytes, the stack size requested for the thread that builds the
// configuration.
constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;

// _exit skips atexit handlers and static destructors, and it does not flush stdio buffers, so the
// message is flushed first.
[[noreturn]] void die(const std::string& message) {
    const std::string line = message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    ::_exit(101);
}

// Carries the assets into the thread and the context back out. It lives on the caller's stack,
// which stays valid because the caller joins before reading it.
struct ContextJob {
    AssetTable assets;
    std::optional<AppContext> context;
};

void* build_context_thread(void* raw) {
    auto* job = static_cast<ContextJob*>(raw);
    try {
        // Any std::exception ends the whole process with status 101. When the thread returns
        // normally, context has therefore been set.
        job->context = build_app_context(std::move(job->assets));
    } catch (const std::exception& failure) {
        const std::string lines = std::string(failure.what()) +
                                  "\nthe generated application context failed during its creation\n";
        std::fwrite(lines.data(), 1, lines.size(), stderr);
        std::fflush(stderr);
        ::_exit(101);  // at once, without unwinding
    }
    return nullptr;
}

// Blocks until the configuration thread has finished, so construction happens entirely on the
// larger stack.
AppContext build_context_on_big_stack(AssetTable assets) {
    ContextJob job{std::move(assets), std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kConfigThreadStack);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, build_context_thread, &job);
    pthread_attr_destroy(&attributes);
    // pthread_create reports failure through its return value, not errno, so that number is what
    // strerror describes.
    if (created != 0) die(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created));
    pthread_join(thread, nullptr);
    // Dereferencing is valid here because the thread either assigned job.context or ended the
    // process.
    return std::move(*job.context);
}

}  // namespace

// Components, the updater factory, the set-up hook and the router are all registered before the
// context is built. builder.run then takes ownership of both the context and the process
// arguments.
void run(std::vector<std::string> process_args) {
    platform::ShellBuilder builder;
    builder.register_component({"dialog", "plugin:dialog|", platform::dialog_component_script()});
    builder.register_component({"shell-link", "plugin:shell|", platform::shell_link_component_script()});
    builder.register_component({"process", "plugin:process|", ""});
    builder.register_component({"self-update", "plugin:updater|", ""});
    // The factory receives the finished context, so the updater gets the configured endpoints,
    // public key and current version.
    builder.updater_factory([](const AppContext& context) {
        return std::make_shared<platform::self_update::Updater>(context.config.updater, context.config.version);
    });
    builder.setup(setup_app_state);
    builder.invoke_handler(dispatch_command);

    AppContext context = build_context_on_big_stack(embedded_asset_table());

    // A failed run ends the process with status 101, printing only the error's outermost message.
    if (auto ran = builder.run(std::move(context), std::move(process_args)); !ran) {
        die("error while running application: " + ran.error().outermost());
    }
}

}  // namespace vantrel
