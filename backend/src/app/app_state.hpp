#pragma once
// The one application state and the set-up hook that registers it.
#include <memory>

#include "app/app_handle.hpp"
#include "core/error.hpp"

namespace vantrel {

class NoteStore;
class UpdateState;
namespace platform {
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

}  // namespace vantrel
