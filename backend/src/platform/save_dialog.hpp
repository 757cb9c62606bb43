#pragma once
// The save dialog for the notes export: Qt's file dialog, parentless and
// non-modal, so the main window stays usable while it is open.
#include <filesystem>
#include <optional>

#include "core/error.hpp"

namespace vantrel::platform {

// Shows the dialog on the GUI thread and blocks the calling thread until it
// closes. Offers only "CSV (*.csv)", adds ".csv" to a typed name without an
// extension and suggests "case-notes.csv". Answers the chosen path, nothing
// when the user cancels, or an error when the dialog cannot be shown.
Result<std::optional<std::filesystem::path>> choose_csv_save_path();

}  // namespace vantrel::platform
