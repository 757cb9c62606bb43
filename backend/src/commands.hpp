#pragma once
// The bodies of the ten commands, each taking typed arguments and answering
// the JSON text of its result.
#include <cstdint>
#include <string>

#include "app_handle.hpp"
#include "error.hpp"
#include "json.hpp"

namespace vantrel { struct AppState; }

namespace vantrel::commands {



Result<std::string> load_cases();
Result<std::string> list_notes(AppState& state, const std::string& case_number);
Result<std::string> list_all_notes(AppState& state);
Result<std::string> add_note(AppState& state, const std::string& case_number, const std::string& body);
Result<std::string> delete_note(AppState& state, std::int64_t note_id);
Result<std::string> export_all_notes_csv(AppHandle& app, AppState& state);
Result<std::string> open_external_url(const std::string& url);
std::string get_update_status(AppState& state);
Result<std::string> check_for_updates(AppHandle& app, AppState& state);
Result<std::string> quit_and_install_update(AppHandle& app, AppState& state);

}  // namespace vantrel::commands
