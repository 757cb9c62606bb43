#pragma once
// The fields of one exported row (one person on one case, with the case's
// data and one imported history note): their names in code, their export
// columns and their JSON keys, in field order.
#include <array>
#include <cstddef>
#include <string_view>

namespace vantrel {

enum CaseField : std::size_t {
    f_case_number, f_file_id, f_report_number, f_assignee, f_first_name, f_last_name, f_full_name,
    f_email, f_phone, f_mobile_phone, f_person_role, f_status, f_type, f_created_date,
    f_notes_file_history, f_note_author_name, f_note_subject, f_note_status, f_note_date_created_utc,
    f_note_last_edited_utc, f_note_msg_id, f_tags, f_milestones, f_deadline, f_incident_location,
    f_incident_location_specific, f_referred_by, f_reported_date,
};

inline constexpr std::size_t CASE_ROW_FIELD_COUNT = f_reported_date + 1;

// email, phone and mobile_phone: absent is null in JSON, not "".
constexpr bool is_contact(std::size_t field) { return field >= f_email && field <= f_mobile_phone; }

// Each field's export column and JSON key, in field order.
struct CaseRowField {
    std::string_view column;
    std::string_view json_key;
};

inline constexpr std::array<CaseRowField, CASE_ROW_FIELD_COUNT> CASE_ROW_FIELDS = {{
    {"case_number", "caseNumber"},
    {"file_id", "fileId"},
    {"report_number", "reportNumber"},
    {"assigned_to_name", "assignee"},
    {"first_name", "firstName"},
    {"last_name", "lastName"},
    {"full_name", "fullName"},
    {"email_address", "email"},
    {"phone", "phone"},
    {"mobile_phone", "mobilePhone"},
    {"role", "personRole"},
    {"status", "status"},
    {"type", "type"},
    {"case_created_date", "createdDate"},
    {"notes_file_history", "notesFileHistory"},
    {"author_name", "noteAuthorName"},
    {"note_subject", "noteSubject"},
    {"note_status", "noteStatus"},
    {"date_created_utc", "noteDateCreatedUtc"},
    {"last_edited_utc", "noteLastEditedUtc"},
    {"msg_id", "noteMsgId"},
    {"tags", "tags"},
    {"milestones", "milestones"},
    {"deadline", "deadline"},
    {"incident_location", "incidentLocation"},
    {"incident_location_specific", "incidentLocationSpecific"},
    {"referred_by", "referredBy"},
    {"reported_date", "reportedDate"},
}};
// A field without its entry would be left empty.
static_assert(!CASE_ROW_FIELDS.back().column.empty());

namespace case_row_detail {
template <std::string_view CaseRowField::*member>
constexpr std::array<std::string_view, CASE_ROW_FIELD_COUNT> field_names() {
    std::array<std::string_view, CASE_ROW_FIELD_COUNT> names{};
    for (std::size_t i = 0; i < CASE_ROW_FIELD_COUNT; ++i) names[i] = CASE_ROW_FIELDS[i].*member;
    return names;
}
}  // namespace case_row_detail

// The export columns and the JSON keys alone, in field order.
inline constexpr auto CASE_ROW_COLUMNS = case_row_detail::field_names<&CaseRowField::column>();
inline constexpr auto CASE_ROW_JSON_KEYS = case_row_detail::field_names<&CaseRowField::json_key>();

}  // namespace vantrel
