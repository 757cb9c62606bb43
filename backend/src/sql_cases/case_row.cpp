/*
 * Builds a CaseRow by moving 28 cells, indexed in CaseField order, into its named fields. Empty
 * contact cells become absent values, and an empty full name is filled from the first and last
 * names.
 */
#include "sql_cases/case_row.hpp"

#include <utility>

namespace vantrel {
namespace {

// An empty email or phone becomes nullopt, so it is absent rather than an empty string.
std::optional<std::string> contact(std::string&& text) {
    if (text.empty()) return std::nullopt;
    return std::move(text);
}

}  // namespace

CaseRow case_row_from_cells(std::array<std::string, CASE_ROW_FIELD_COUNT>&& c) {
    CaseRow row;
    row.case_number = std::move(c[0]);
    row.file_id = std::move(c[1]);
    row.report_number = std::move(c[2]);
    row.assignee = std::move(c[3]);
    row.first_name = std::move(c[4]);
    row.last_name = std::move(c[5]);
    row.full_name = std::move(c[6]);
    row.email = contact(std::move(c[7]));
    row.phone = contact(std::move(c[8]));
    row.mobile_phone = contact(std::move(c[9]));
    row.person_role = std::move(c[10]);
    row.status = std::move(c[11]);
    row.type = std::move(c[12]);
    row.created_date = std::move(c[13]);
    row.notes_file_history = std::move(c[14]);
    row.note_author_name = std::move(c[15]);
    row.note_subject = std::move(c[16]);
    row.note_status = std::move(c[17]);
    row.note_date_created_utc = std::move(c[18]);
    row.note_last_edited_utc = std::move(c[19]);
    row.note_msg_id = std::move(c[20]);
    row.tags = std::move(c[21]);
    row.milestones = std::move(c[22]);
    row.deadline = std::move(c[23]);
    row.incident_location = std::move(c[24]);
    row.incident_location_specific = std::move(c[25]);
    row.referred_by = std::move(c[26]);
    row.reported_date = std::move(c[27]);

    // An empty full name becomes first and last joined by one space, and the space is added only
    // when both exist. "Ann" and "Lee" give "Ann Lee"; "" and "Lee" give "Lee"; both empty leave
    // it empty.
    if (row.full_name.empty()) {
        row.full_name = row.first_name;
        if (!row.last_name.empty()) {
            if (!row.full_name.empty()) row.full_name += ' ';
            row.full_name += row.last_name;
        }
    }
    return row;
}

}  // namespace vantrel
