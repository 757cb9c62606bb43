#pragma once
// One exported row: one person on one case, with the case's data and one
// imported history note. Every text is trimmed when read.
#include <array>
#include <optional>
#include <string>
#include <string_view>


namespace vantrel {

struct CaseRow {
    std::string case_number;
    std::string file_id;
    std::string report_number;
    std::string assignee;
    std::string first_name;
    std::string last_name;
    std::string full_name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> mobile_phone;
    std::string person_role;
    std::string status;
    std::string type;
    std::string created_date;
    std::string notes_file_history;
    std::string note_author_name;
    std::string note_subject;
    std::string note_status;
    std::string note_date_created_utc;
    std::string note_last_edited_utc;
    std::string note_msg_id;
    std::string tags;
    std::string milestones;
    std::string deadline;
    std::string incident_location;
    std::string incident_location_specific;
    std::string referred_by;
    std::string reported_date;

    bool operator==(const CaseRow&) const = default;
};

inline constexpr std::size_t CASE_ROW_FIELD_COUNT = 28;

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

// Builds a row from its 28 cell texts (already trimmed, in field order),
// applying the full-name fallback and turning empty contacts into none.
CaseRow case_row_from_cells(std::array<std::string, CASE_ROW_FIELD_COUNT>&& cells);

}  // namespace vantrel
