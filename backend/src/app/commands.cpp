/*
 * Maps each command name the page calls to a function that takes its arguments through the
 * CommandCall, calls into notes, case loading, external URLs or updates, and answers JSON text.
 * The `as_json` and `as_null` helpers pass an error through untouched and turn a success into
 * text. Entries flagged `waits_on_network` are the case load and the two update commands. The
 * table is built once, on first use.
 */
#include "app/commands.hpp"

#include "app/app_state.hpp"
#include "app/external_url.hpp"
#include "notes/csv_export.hpp"
#include "notes/note_store.hpp"
#include "sql_cases/load.hpp"
#include "updates/update_commands.hpp"

namespace vantrel {

namespace {

// Invalid UTF-8 can only come from outside; it is replaced, never thrown.
std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Calls `to_json` only on success. An error is moved on as the answer's error.
template <class T, class ToJson>
Result<std::string> as_json(Result<T> result, ToJson to_json) {
    if (!result) return std::move(result).error();
    return json_text(to_json(result.value()));
}

Result<std::string> as_null(Result<void> result) {
    if (!result) return std::move(result).error();
    // A success that carries no value answers the JSON literal null.
    return std::string("null");
}

LoadOptions load_options() {
    LoadOptions options;
    // Whether the server certificate is trusted is fixed at build time, not by the page.
    options.settings.trust_server_certificate = VANTREL_SQL_TRUST_SERVER_CERTIFICATE;
    return options;
}

Result<std::string> export_notes(AppHandle& app, NoteStore& notes) {
    // The dialog runs only if `export_all_notes_csv` calls it. A cancel gives no path, which
    // answers JSON null.
    auto choose_file = [&app]() { return app.save_file_dialog("case-notes.csv", "CSV", "csv"); };
    return as_json(export_all_notes_csv(notes, choose_file), [](const auto& path) {
        return path ? Json(*path) : Json(nullptr);
    });
}

}  // namespace

// The state comes before the page's arguments, and the arguments in the
// order listed: the first that cannot be taken is the one refused.
const std::unordered_map<std::string_view, Command>& command_table() {
    // Second member of an entry; entries that leave it out get the default.
    constexpr bool waits_on_network = true;
    static const std::unordered_map<std::string_view, Command> table = {
        {"load_cases",
         {[](CommandCall& call) {
             // Without answer runs the load answers its text whole; with them the runs are passed
             // through to the load.
             const AnswerRuns* runs = call.answer_runs();
             if (!runs) return load_case_answer(load_options());
             return load_case_answer(load_options(), runs->run_bytes, runs->hand_over);
         },
          waits_on_network}},
        {"list_notes",
         {[](CommandCall& call) {
             NoteStore& notes = *call.state().notes;
             return as_json(notes.list_for_case(call.string("caseNumber")), notes_to_json);
         }}},
        {"list_all_notes",
         {[](CommandCall& call) { return as_json(call.state().notes->list_all(), notes_to_json); }}},
        {"add_note",
         {[](CommandCall& call) {
             NoteStore& notes = *call.state().notes;
             // Separate statements fix the order: caseNumber is taken before body. Inside one
             // call's argument list C++ leaves the order unspecified, so the refused key could
             // change.
             const std::string case_number = call.string("caseNumber");
             const std::string body = call.string("body");
             return as_json(notes.add(case_number, body), note_to_json);
         }}},
        {"delete_note",
         {[](CommandCall& call) {
             NoteStore& notes = *call.state().notes;
             // The id must fit a signed 64-bit integer, or `int64` refuses it.
             return as_null(notes.remove(call.int64("noteId")));
         }}},
        {"export_all_notes_csv", {[](CommandCall& call) { return export_notes(call.app(), *call.state().notes); }}},
        {"open_external_url", {[](CommandCall& call) { return as_null(open_external_url(call.string("url"))); }}},
        {"get_update_status",
         {[](CommandCall& call) -> Result<std::string> {
             return json_text(update_status_to_json(call.state().updates->current_update_status()));
         }}},
        {"check_for_updates",
         {[](CommandCall& call) { return as_null(check_for_updates(call.app(), *call.state().updates)); },
          waits_on_network}},
        {"quit_and_install_update",
         {[](CommandCall& call) { return as_null(quit_and_install_update(call.app(), *call.state().updates)); },
          waits_on_network}},
    };
    // A function-local static, so its one-time construction is thread-safe under C++11 and later.
    return table;
}

}  // namespace vantrel
