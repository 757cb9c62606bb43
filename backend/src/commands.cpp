/*
 * Adapts the note, case, URL and update operations into command bodies. Each body calls one
 * vantrel function and turns its Result into JSON text, while errors pass through unchanged so the
 * router can reject with their outermost message. Records go through the *_to_json converters and
 * void results become the literal text null.
 */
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

// Invalid UTF-8 can only come from outside; it is replaced, never thrown.
std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Converts only a successful value, read by const reference. An error is moved out with its whole
// context chain kept.
template <class T, class ToJson>
Result<std::string> as_json(Result<T> result, ToJson to_json) {
    if (!result) return std::move(result).error();
    return json_text(to_json(result.value()));
}

// A successful void result answers the JSON literal null.
Result<std::string> as_null(Result<void> result) {
    if (!result) return std::move(result).error();
    return std::string("null");
}

// Only trust_server_certificate is taken from the build. Every other connection setting keeps its
// LoadOptions default.
LoadOptions load_options() {
    LoadOptions options;
    options.settings.trust_server_certificate = VANTREL_SQL_TRUST_SERVER_CERTIFICATE;
    return options;
}

}  // namespace

// load_case_answer already returns JSON text, so no conversion happens here.
Result<std::string> load_cases() { return load_case_answer(load_options()); }

Result<std::string> list_notes(AppState& state, const std::string& case_number) {
    return as_json(vantrel::list_notes(*state.notes, case_number), notes_to_json);
}

Result<std::string> list_all_notes(AppState& state) { return as_json(vantrel::list_all_notes(*state.notes), notes_to_json); }

Result<std::string> add_note(AppState& state, const std::string& case_number, const std::string& body) {
    return as_json(vantrel::add_note(*state.notes, case_number, body), note_to_json);
}

Result<std::string> delete_note(AppState& state, std::int64_t note_id) {
    return as_null(vantrel::delete_note(*state.notes, note_id));
}

Result<std::string> export_all_notes_csv(AppHandle& app, AppState& state) {
    auto choose_file = [&app]() { return app.save_file_dialog("case-notes.csv", "CSV", "csv"); };
    // The path is optional: a chosen file answers a JSON string, and a cancelled dialog answers
    // JSON null.
    return as_json(vantrel::export_all_notes_csv(*state.notes, choose_file), [](const auto& path) {
        return path ? Json(*path) : Json(nullptr);
    });
}

Result<std::string> open_external_url(const std::string& url) { return as_null(vantrel::open_external_url(url)); }

// This is the one body with no failure path. It returns plain text, never an error.
std::string get_update_status(AppState& state) {
    return json_text(update_status_to_json(vantrel::get_update_status(*state.updates)));
}

Result<std::string> check_for_updates(AppHandle& app, AppState& state) {
    return as_null(vantrel::check_for_updates(app, *state.updates));
}

Result<std::string> quit_and_install_update(AppHandle& app, AppState& state) {
    return as_null(vantrel::quit_and_install_update(app, *state.updates));
}

}  // namespace vantrel::commands
