#pragma once
// One exported row as a record of its own: the rows the tests write, and the
// record path's copies of the table's rows. Every text is as read (trimmed).
#include <optional>
#include <string>
#include <string_view>

#include "sql_cases/case_row.hpp"
#include "sql_cases/case_table.hpp"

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

// A field of the record by its place in field order: its text, none for an absent contact.
std::optional<std::string_view> case_row_field(const CaseRow& row, std::size_t field);

// The table's row as a record; an absent contact is none, any other absent field "".
CaseRow case_row(const CaseTable& table, CaseTable::RowIndex row);
// Adds a row as it stands, no fallback applied; false when it no longer fits.
bool add_case_row(CaseTable& table, const CaseRow& row);

}  // namespace vantrel
