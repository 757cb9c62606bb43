#include "app/app_state.hpp"

#include "notes/note_store.hpp"
#include "platform/state_registry.hpp"
#include "updates/update_commands.hpp"

namespace vantrel {

AppState::AppState() = default;
AppState::~AppState() = default;

Result<void> setup_app_state(AppHandle& app, platform::StateRegistry& registry) {
    auto notes = NoteStore::open(app);
    if (!notes) return Error(notes.error().outermost());
    auto state = std::make_unique<AppState>();
    state->notes = std::move(notes).value();
    state->updates = std::make_unique<UpdateState>();
    // The hook runs once, so the type cannot be registered yet.
    (void)registry.manage(std::move(state));
    return success();
}

}  // namespace vantrel
