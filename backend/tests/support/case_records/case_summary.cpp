#include "case_records/case_summary.hpp"

#include "case_records/json_object.hpp"

namespace vantrel {
namespace {

Json optional_text(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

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
    auto& map = json_object::begin(json, CASE_ROW_FIELD_COUNT);
    const auto& k = CASE_ROW_JSON_KEYS;
    json_object::append(map, k[0], row.case_number);
    json_object::append(map, k[1], row.file_id);
    json_object::append(map, k[2], row.report_number);
    json_object::append(map, k[3], row.assignee);
    json_object::append(map, k[4], row.first_name);
    json_object::append(map, k[5], row.last_name);
    json_object::append(map, k[6], row.full_name);
    json_object::append(map, k[7], optional_text(row.email));
    json_object::append(map, k[8], optional_text(row.phone));
    json_object::append(map, k[9], optional_text(row.mobile_phone));
    json_object::append(map, k[10], row.person_role);
    json_object::append(map, k[11], row.status);
    json_object::append(map, k[12], row.type);
    json_object::append(map, k[13], row.created_date);
    json_object::append(map, k[14], row.notes_file_history);
    json_object::append(map, k[15], row.note_author_name);
    json_object::append(map, k[16], row.note_subject);
    json_object::append(map, k[17], row.note_status);
    json_object::append(map, k[18], row.note_date_created_utc);
    json_object::append(map, k[19], row.note_last_edited_utc);
    json_object::append(map, k[20], row.note_msg_id);
    json_object::append(map, k[21], row.tags);
    json_object::append(map, k[22], row.milestones);
    json_object::append(map, k[23], row.deadline);
    json_object::append(map, k[24], row.incident_location);
    json_object::append(map, k[25], row.incident_location_specific);
    json_object::append(map, k[26], row.referred_by);
    json_object::append(map, k[27], row.reported_date);
    return json;
}

Json serialize_history_note(const HistoryNote& note) {
    Json json;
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

}  // namespace vantrel
