/*
 * Turns folded case data into CaseSummary values. Rows go into a CaseTable, a CaseFold groups row
 * indices into cases, and case_summary copies each case's text out of the table through the fold's
 * index ranges. build_case_summary folds every given row as one group, while group_case_rows lets
 * fold_all decide the groups. group_key returns group_key_of's key for one row, or nothing when it
 * yields none.
 */
#include "case_records/case_records.hpp"

#include <numeric>
#include <stdexcept>

#include "sql_cases/case_fold.hpp"
#include "text/trim.hpp"

namespace vantrel {
namespace {

// Most fields are copied as stored, but the note text is trimmed first. The category is derived
// from that trimmed text and stays unset when note_category_of finds none.
HistoryNote history_note(const CaseTable& table, std::uint32_t row) {
    const auto text = [&](std::size_t field) { return std::string(table.text(row, field)); };
    HistoryNote note;
    note.file_id = text(f_file_id);
    note.person_name = text(f_full_name);
    note.note = std::string(trim_view(table.text(row, f_notes_file_history)));
    note.author_name = text(f_note_author_name);
    note.subject = text(f_note_subject);
    if (const std::string_view category = note_category_of(note.note); !category.empty()) {
        note.category = std::string(category);
    }
    note.note_status = text(f_note_status);
    note.date_created_utc = text(f_note_date_created_utc);
    note.last_edited_utc = text(f_note_last_edited_utc);
    note.msg_id = text(f_note_msg_id);
    return note;
}

CaseTable table_of(const std::vector<CaseRow>& rows) {
    CaseTable table;
    for (const auto& row : rows) {
        // A row the table refuses becomes a length_error, so callers get either every row or an
        // exception.
        if (!add_case_row(table, row)) throw std::length_error("case rows larger than the text arena");
    }
    return table;
}

}  // namespace

std::optional<std::string> group_key(const CaseRow& row) {
    std::string key;
    if (!group_key_of(row.case_number, row.file_id, key)) return std::nullopt;
    return key;
}

namespace {

CaseSummary case_summary(const CaseTable& table, const CaseFold& fold, const FoldedCase& folded) {
    // Copies the rows at positions begin through end-1 of one fold index list, so each case reads
    // its own slice of attached, case_rows or note_rows.
    const auto rows = [&](const std::vector<std::uint32_t>& list, std::uint32_t begin, std::uint32_t end) {
        std::vector<CaseRow> out;
        out.reserve(end - begin);
        for (std::uint32_t i = begin; i < end; ++i) out.push_back(case_row(table, list[i]));
        return out;
    };
    const auto text = [&](TextRef ref) { return std::string(table.text(ref)); };
    CaseSummary summary;
    summary.case_number = std::string(table.text(folded.case_number));
    summary.main_file_id = std::string(table.text(folded.main_row, f_file_id));
    summary.report_number = std::string(table.text(folded.main_row, f_report_number));
    // Single-valued fields come from the TextRef the fold recorded for that field. File id and
    // report number are read from the main row instead.
    summary.assignee = text(folded.first<f_assignee>());
    summary.status = text(folded.first<f_status>());
    summary.type = text(folded.first<f_type>());
    summary.created_date = text(folded.first<f_created_date>());
    summary.main_person = case_row(table, folded.main_row);
    summary.has_missing_01_main = folded.has_missing_01_main;
    summary.tags = text(folded.first<f_tags>());
    summary.milestones = text(folded.first<f_milestones>());
    summary.deadline = text(folded.first<f_deadline>());
    summary.location = text(folded.first<f_incident_location>());
    summary.location_specific = text(folded.first<f_incident_location_specific>());
    summary.referred_by = text(folded.first<f_referred_by>());
    summary.reported_date = text(folded.first<f_reported_date>());
    summary.attached_people = rows(fold.attached, folded.people_begin, folded.people_end);
    summary.attached_people_count = summary.attached_people.size();
    summary.source_rows = rows(fold.case_rows, folded.rows_begin, folded.rows_end);
    for (std::uint32_t i = folded.notes_begin; i < folded.notes_end; ++i) {
        summary.imported_history_notes.push_back(history_note(table, fold.note_rows[i]));
    }
    return summary;
}

}  // namespace

std::vector<CaseSummary> case_summaries(const CaseTable& table, const CaseFold& fold) {
    std::vector<CaseSummary> cases;
    cases.reserve(fold.cases.size());
    for (const auto& folded : fold.cases) cases.push_back(case_summary(table, fold, folded));
    return cases;
}

CaseSummary build_case_summary(std::vector<CaseRow> rows) {
    const CaseTable table = table_of(rows);
    // Indices 0 to n-1, one per row in the order added, make the whole input a single group.
    std::vector<std::uint32_t> all(rows.size());
    std::iota(all.begin(), all.end(), 0u);
    CaseFold fold;
    fold.fold_group(table, all);
    return case_summary(table, fold, fold.cases.front());
}

std::vector<CaseSummary> group_case_rows(std::vector<CaseRow> rows) {
    const CaseTable table = table_of(rows);
    // From here only the table is read, so the input rows are released before folding.
    rows.clear();
    CaseFold fold;
    fold.fold_all(table);
    return case_summaries(table, fold);
}

}  // namespace vantrel
