#pragma once
// The update commands: check the feed, install the pending offer. Statuses are
// stored and sent, or only sent, as each step says; the stored one is read from
// UpdateState.
#include "app/app_handle.hpp"
#include "core/error.hpp"
#include "updates/update_state.hpp"

namespace vantrel {

Result<void> check_for_updates(AppHandle& app, UpdateState& updates);

// Answers success without installing when nothing is pending. After a successful
// hand-off to the installer it ends the process through app.exit_process(0).
Result<void> quit_and_install_update(AppHandle& app, UpdateState& updates);

}  // namespace vantrel
