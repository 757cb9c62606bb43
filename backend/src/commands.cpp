#include "commands.hpp"

#include "external_url.hpp"
#include "lib.hpp"
#include "notes.hpp"
#include "notes_commands.hpp"
#include "notes_csv.hpp"
#include "sql_cases/load.hpp"
#include "updates.hpp"

namespace vantrel::commands {

namespace {

template <class T, class ToJson>
Result<Json> as_json(Result<T> result, ToJson to_json) {
    if (!result) return std::move(result).error();
    return to_json(result.value());
}

Result<Json> as_null(Result<void> result) {
    if (!result) return std::move(result).error();
    return Json(nullptr);
}

}  // namespace

Result<Json> load_cases() {
    return as_json(load_sql_cases(), [](const auto& cases) { return cases_to_json(cases); });
}

Result<Json> list_notes(AppState& state, const std::string& case_number) {
    return as_json(vantrel::list_notes(*state.notes, case_number), notes_to_json);
}

Result<Json> list_all_notes(AppState& state) { return as_json(vantrel::list_all_notes(*state.notes), notes_to_json); }

Result<Json> add_note(AppState& state, const std::string& case_number, const std::string& body) {
    return as_json(vantrel::add_note(*state.notes, case_number, body), note_to_json);
}

Result<Json> delete_note(AppState& state, std::int64_t note_id) {
    return as_null(vantrel::delete_note(*state.notes, note_id));
}

Result<Json> export_all_notes_csv(AppHandle& app, AppState& state) {
    auto choose_file = [&app]() { return app.save_file_dialog("case-notes.csv", "CSV", "csv"); };
    return as_json(vantrel::export_all_notes_csv(*state.notes, choose_file), [](const auto& path) {
        return path ? Json(*path) : Json(nullptr);
    });
}

Result<Json> open_external_url(const std::string& url) { return as_null(vantrel::open_external_url(url)); }

Json get_update_status(AppState& state) { return update_status_to_json(vantrel::get_update_status(*state.updates)); }

Result<Json> check_for_updates(AppHandle& app, AppState& state) {
    return as_null(vantrel::check_for_updates(app, *state.updates));
}

Result<Json> quit_and_install_update(AppHandle& app, AppState& state) {
    return as_null(vantrel::quit_and_install_update(app, *state.updates));
}

}  // namespace vantrel::commands
