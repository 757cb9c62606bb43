/*
 * Converts between a table row and a CaseRow record by field position. Two member-pointer tables
 * map each position to a string member, or for a contact position to an optional member. case_row,
 * case_row_field and add_case_row each walk positions 0 to CASE_ROW_FIELD_COUNT through these
 * tables, choosing between them with is_contact.
 */
#include "case_rows/case_row.hpp"

#include <array>

namespace vantrel {
namespace {

// The CaseRow member of each field; contacts are the optional ones.
using Text = std::string CaseRow::*;
using Contact = std::optional<std::string> CaseRow::*;
// The three nullptr slots sit at the email, phone and mobile phone positions, which each function
// sends to contact_members through is_contact instead.
constexpr std::array<Text, CASE_ROW_FIELD_COUNT> text_members = {
    &CaseRow::case_number, &CaseRow::file_id, &CaseRow::report_number, &CaseRow::assignee,
    &CaseRow::first_name, &CaseRow::last_name, &CaseRow::full_name, nullptr, nullptr, nullptr,
    &CaseRow::person_role, &CaseRow::status, &CaseRow::type, &CaseRow::created_date,
    &CaseRow::notes_file_history, &CaseRow::note_author_name, &CaseRow::note_subject, &CaseRow::note_status,
    &CaseRow::note_date_created_utc, &CaseRow::note_last_edited_utc, &CaseRow::note_msg_id, &CaseRow::tags,
    &CaseRow::milestones, &CaseRow::deadline, &CaseRow::incident_location, &CaseRow::incident_location_specific,
    &CaseRow::referred_by, &CaseRow::reported_date};
// Indexed by the field minus f_email, so the contacts take consecutive positions starting at
// f_email.
constexpr std::array<Contact, 3> contact_members = {&CaseRow::email, &CaseRow::phone, &CaseRow::mobile_phone};

}  // namespace

CaseRow case_row(const CaseTable& table, CaseTable::RowIndex row) {
    CaseRow out;
    for (std::size_t field = 0; field < CASE_ROW_FIELD_COUNT; ++field) {
        if (is_contact(field)) {
            // A contact the table lacks stays nullopt in the record.
            if (table.has(row, field)) out.*contact_members[field - f_email] = std::string(table.text(row, field));
        } else {
            out.*text_members[field] = std::string(table.text(row, field));
        }
    }
    return out;
}

std::optional<std::string_view> case_row_field(const CaseRow& row, std::size_t field) {
    if (!is_contact(field)) return row.*text_members[field];
    const auto& contact = row.*contact_members[field - f_email];
    if (!contact) return std::nullopt;
    return *contact;
}

bool add_case_row(CaseTable& table, const CaseRow& row) {
    table.begin_row();
    for (std::size_t field = 0; field < CASE_ROW_FIELD_COUNT; ++field) {
        // A contact that is there but empty is kept: it is "" in JSON, not null.
        const auto text = case_row_field(row, field);
        // An empty non-contact is left unset in the table, which case_row reads back as "", so the
        // record survives the round trip.
        if (!text || (text->empty() && !is_contact(field))) continue;
        // set fails when the row no longer fits, and false is returned at once.
        if (!table.set(field, *text)) return false;
    }
    table.end_row();
    return true;
}

}  // namespace vantrel
