/*
 * Turns case records into the JSON the front end receives. serialize_case_summary builds each case
 * object in a fixed key order, nesting serialize_case_row for the main person, the attached people
 * and the source rows, and serialize_history_note for the imported notes. cases_to_json wraps the
 * whole list in one array. with_people_put_back works on a run already written, replacing each
 * person given as a position in sourceRows by that row itself, so a run and a record compare
 * alike.
 */
#include "case_records/case_summary.hpp"

#include "case_records/json_object.hpp"

namespace vantrel {
namespace {

// Reserving first, the array gets one serialized row per input row in the same order; an empty
// vector gives an empty array, not null.
Json rows_to_json(const std::vector<CaseRow>& rows) {
    Json array = Json::array();
    auto& items = array.get_ref<Json::array_t&>();
    items.reserve(rows.size());
    for (const auto& row : rows) items.push_back(serialize_case_row(row));
    return array;
}

}  // namespace

Json serialize_case_row(const CaseRow& row) {
    Json json;
    // The field count sizes the object up front; keys follow field order, each named by
    // CASE_ROW_JSON_KEYS.
    auto& map = json_object::begin(json, CASE_ROW_FIELD_COUNT);
    for (std::size_t field = 0; field < CASE_ROW_FIELD_COUNT; ++field) {
        const auto text = case_row_field(row, field);
        // An absent contact becomes JSON null, while a present one, even an empty one, stays a
        // string, matching add_case_row keeping empty contacts.
        json_object::append(map, CASE_ROW_JSON_KEYS[field], text ? Json(std::string(*text)) : Json(nullptr));
    }
    return json;
}

Json serialize_history_note(const HistoryNote& note) {
    Json json;
    // Ten keys, one per HistoryNote member; only category can be null.
    auto& map = json_object::begin(json, 10);
    json_object::append(map, "fileId", note.file_id);
    json_object::append(map, "personName", note.person_name);
    json_object::append(map, "note", note.note);
    json_object::append(map, "authorName", note.author_name);
    json_object::append(map, "subject", note.subject);
    json_object::append(map, "category", note.category ? Json(*note.category) : Json(nullptr));
    json_object::append(map, "noteStatus", note.note_status);
    json_object::append(map, "dateCreatedUtc", note.date_created_utc);
    json_object::append(map, "lastEditedUtc", note.last_edited_utc);
    json_object::append(map, "msgId", note.msg_id);
    return json;
}

Json serialize_case_summary(const CaseSummary& s) {
    Json json;
    // Twenty keys, one per CaseSummary member: mainPerson is a nested object, and the three row
    // lists and the notes are nested arrays.
    auto& map = json_object::begin(json, 20);
    json_object::append(map, "caseNumber", s.case_number);
    json_object::append(map, "mainFileId", s.main_file_id);
    json_object::append(map, "reportNumber", s.report_number);
    json_object::append(map, "assignee", s.assignee);
    json_object::append(map, "status", s.status);
    json_object::append(map, "type", s.type);
    json_object::append(map, "createdDate", s.created_date);
    json_object::append(map, "mainPerson", serialize_case_row(s.main_person));
    json_object::append(map, "attachedPeopleCount", s.attached_people_count);
    json_object::append(map, "hasMissing01Main", s.has_missing_01_main);
    json_object::append(map, "tags", s.tags);
    json_object::append(map, "milestones", s.milestones);
    json_object::append(map, "deadline", s.deadline);
    json_object::append(map, "location", s.location);
    json_object::append(map, "locationSpecific", s.location_specific);
    json_object::append(map, "referredBy", s.referred_by);
    json_object::append(map, "reportedDate", s.reported_date);
    json_object::append(map, "attachedPeople", rows_to_json(s.attached_people));
    json_object::append(map, "sourceRows", rows_to_json(s.source_rows));
    Json notes = Json::array();
    auto& note_items = notes.get_ref<Json::array_t&>();
    note_items.reserve(s.imported_history_notes.size());
    for (const auto& note : s.imported_history_notes) note_items.push_back(serialize_history_note(note));
    json_object::append(map, "importedHistoryNotes", std::move(notes));
    return json;
}

Json cases_to_json(const std::vector<CaseSummary>& cases) {
    Json array = Json::array();
    auto& items = array.get_ref<Json::array_t&>();
    items.reserve(cases.size());
    for (const auto& summary : cases) items.push_back(serialize_case_summary(summary));
    return array;
}

Json with_people_put_back(Json run) {
    for (auto& summary : run) {
        // at throws on a missing key or an out-of-range position, so a run whose index points past
        // sourceRows fails instead of yielding null.
        const Json& rows = summary.at("sourceRows");
        Json& main_person = summary.at("mainPerson");
        // A number is an index into this case's sourceRows: with mainPerson 2, the third source
        // row's object takes its place; a person already given as an object is left as it is.
        if (main_person.is_number()) main_person = rows.at(main_person.get<std::size_t>());
        for (auto& person : summary.at("attachedPeople")) {
            if (person.is_number()) person = rows.at(person.get<std::size_t>());
        }
    }
    return run;
}

}  // namespace vantrel
