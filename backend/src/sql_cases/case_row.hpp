#pragma once
// One exported row: one person on one case, with the case's data and one
// imported history note. Every text is trimmed when read.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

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

// The export column each field is read from, in field order.
inline constexpr std::array<std::string_view, CASE_ROW_FIELD_COUNT> CASE_ROW_COLUMNS = {
    "case_number", "file_id", "report_number", "assigned_to_name", "first_name", "last_name",
    "full_name", "email_address", "phone", "mobile_phone", "role", "status", "type",
    "case_created_date", "notes_file_history", "author_name", "note_subject", "note_status",
    "date_created_utc", "last_edited_utc", "msg_id", "tags", "milestones", "deadline",
    "incident_location", "incident_location_specific", "referred_by", "reported_date",
};

// The JSON key of each field, in field order.
inline constexpr std::array<std::string_view, CASE_ROW_FIELD_COUNT> CASE_ROW_JSON_KEYS = {
    "caseNumber", "fileId", "reportNumber", "assignee", "firstName", "lastName",
    "fullName", "email", "phone", "mobilePhone", "personRole", "status", "type",
    "createdDate", "notesFileHistory", "noteAuthorName", "noteSubject", "noteStatus",
    "noteDateCreatedUtc", "noteLastEditedUtc", "noteMsgId", "tags", "milestones", "deadline",
    "incidentLocation", "incidentLocationSpecific", "referredBy", "reportedDate",
};

// Builds a row from its 28 cell texts (already trimmed, in field order),
// applying the full-name fallback and turning empty contacts into none.
CaseRow case_row_from_cells(std::array<std::string, CASE_ROW_FIELD_COUNT>&& cells);

// A field-by-field copy; rows share nothing.
inline CaseRow clone_case_row(const CaseRow& row) { return row; }

Json serialize_case_row(const CaseRow& row);

}  // namespace vantrel
