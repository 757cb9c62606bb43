#pragma once
// The desktop shell: one window with the web view on the embedded page, the
// page bridge, events, the state registry and the permission check. This
// header stays free of Qt so the program's set-up code does not see it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "app/app_handle.hpp"
#include "core/error.hpp"

namespace vantrel {
struct CommandEnvironment;
struct Invocation;
}  // namespace vantrel

namespace vantrel::platform {

class StateRegistry;

// A shell component: the command names it owns (none of them granted to the
// page) and the script it adds to every page.
struct ShellComponent {
    std::string name;
    std::string command_prefix;  // e.g. "plugin:dialog|"
    std::string page_script;
};

using SetupHook = std::function<Result<void>(AppHandle&, StateRegistry&)>;
using CommandRouter = std::function<bool(CommandEnvironment&, Invocation)>;
using UpdaterFactory = std::function<std::shared_ptr<self_update::Updater>(const AppContext&)>;

class ShellBuilder {
public:
    ShellBuilder& register_component(ShellComponent component);
    ShellBuilder& updater_factory(UpdaterFactory factory);
    ShellBuilder& setup(SetupHook hook);
    ShellBuilder& invoke_handler(CommandRouter router);

    // Builds the application and runs its event loop. Returns only with an
    // error (the shell could not be built) or on the event loop's end.
    Result<void> run(AppContext context, std::vector<std::string> process_args);

    std::vector<ShellComponent> components;
    UpdaterFactory make_updater;
    SetupHook setup_hook;
    CommandRouter router;
};

// The page scripts of the built-in components.
std::string dialog_component_script();
std::string shell_link_component_script();

}  // namespace vantrel::platform
