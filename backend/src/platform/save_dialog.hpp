#pragma once
// The save dialog for the notes export: Qt's file dialog, parentless and
// non-modal, so the main window stays usable while it is open.
#include <filesystem>
#include <functional>
#include <optional>

#include "core/error.hpp"

namespace vantrel::platform {

// Shows the dialog on the GUI thread and blocks the calling thread until it
// closes. Offers only "CSV (*.csv)", adds ".csv" to a typed name without an
// extension and suggests "case-notes.csv". Answers the chosen path, nothing
// when the user cancels, or an error when the dialog cannot be shown.
// `post_to_gui` queues work on the GUI thread and answers false when it no
// longer can (the shell is shutting down); by default the work goes straight
// to the application object.
using GuiPoster = std::function<bool(std::function<void()>)>;
Result<std::optional<std::filesystem::path>> choose_csv_save_path(const GuiPoster& post_to_gui = {});

}  // namespace vantrel::platform
