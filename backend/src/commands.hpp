#pragma once
// The bodies of the ten commands, each taking typed arguments.
#include <cstdint>
#include <string>

#include "app_handle.hpp"
#include "error.hpp"
#include "json.hpp"

namespace vantrel { struct AppState; }

namespace vantrel::commands {



Result<Json> load_cases();
Result<Json> list_notes(AppState& state, const std::string& case_number);
Result<Json> list_all_notes(AppState& state);
Result<Json> add_note(AppState& state, const std::string& case_number, const std::string& body);
Result<Json> delete_note(AppState& state, std::int64_t note_id);
Result<Json> export_all_notes_csv(AppHandle& app, AppState& state);
Result<Json> open_external_url(const std::string& url);
Json get_update_status(AppState& state);
Result<Json> check_for_updates(AppHandle& app, AppState& state);
Result<Json> quit_and_install_update(AppHandle& app, AppState& state);

}  // namespace vantrel::commands
