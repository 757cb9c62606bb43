/*
 * Folds the export's rows into cases. group_case_rows gives each row a key from its file id base,
 * or else from its case number's digits. It drops rows without a key, collects the rest into
 * groups in order of first appearance, sorts the groups by key and builds one summary from each.
 * build_case_summary orders a group by file id suffix and takes the first row of each distinct
 * file id as a person. Its main person is the first with suffix 01, else the first person. The
 * case fields come from that row or from the first non-blank value over all the rows.
 */
#include "sql_cases/grouping.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "text_trim.hpp"

namespace vantrel {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool ends_in_two_digits(std::string_view text) {
    // Both of the last two bytes must be ASCII digits; other digit characters do not count.
    return text.size() >= 2 && is_ascii_digit(text[text.size() - 2]) && is_ascii_digit(text.back());
}

// The first non-blank value of one field over the rows, in group order.
template <class Field>
std::string first_non_blank(const std::vector<CaseRow>& rows, Field field) {
    for (const auto& row : rows) {
        const std::string& value = row.*field;
        if (!is_blank(value)) return value;
    }
    return {};
}

// The category is the note's first line, trimmed, with a CR before the line feed removed:
// "Conduct\r\nmore" gives "Conduct"; a blank first line gives none.
std::optional<std::string> note_category(std::string_view note) {
    std::string_view first_line = note;
    if (const auto feed = note.find('\n'); feed != std::string_view::npos) {
        first_line = note.substr(0, feed);
        if (!first_line.empty() && first_line.back() == '\r') first_line.remove_suffix(1);
    }
    first_line = trim_view(first_line);
    if (first_line.empty()) return std::nullopt;
    return std::string(first_line);
}

std::vector<HistoryNote> history_notes(const std::vector<CaseRow>& rows) {
    std::vector<HistoryNote> notes;
    std::unordered_set<std::string> taken;
    for (const auto& row : rows) {
        const std::string_view note = trim_view(row.notes_file_history);
        // A row that has neither note text nor a message id adds no note.
        if (note.empty() && is_blank(row.note_msg_id)) continue;
        std::string key;
        // Identical notes are kept once: the key joins file id, message id, subject and trimmed
        // note with ":", and the 3 reserves room for the separators.
        key.reserve(row.file_id.size() + row.note_msg_id.size() + row.note_subject.size() + note.size() + 3);
        key.append(row.file_id).append(":").append(row.note_msg_id).append(":");
        key.append(row.note_subject).append(":").append(note);
        if (!taken.insert(std::move(key)).second) continue;

        HistoryNote entry;
        entry.file_id = row.file_id;
        entry.person_name = row.full_name;
        entry.note = std::string(note);
        entry.author_name = row.note_author_name;
        entry.subject = row.note_subject;
        entry.category = note_category(entry.note);
        entry.note_status = row.note_status;
        entry.date_created_utc = row.note_date_created_utc;
        entry.last_edited_utc = row.note_last_edited_utc;
        entry.msg_id = row.note_msg_id;
        notes.push_back(std::move(entry));
    }
    return notes;
}

}  // namespace

std::optional<int> file_id_suffix(std::string_view file_id) {
    const std::string_view id = trim_view(file_id);
    if (!ends_in_two_digits(id)) return std::nullopt;
    // Example: "AB1203" gives 3; the result is always between 0 and 99.
    return (id[id.size() - 2] - '0') * 10 + (id.back() - '0');
}

std::optional<std::string_view> file_id_base(std::string_view file_id) {
    const std::string_view id = trim_view(file_id);
    // At least one byte must precede the digits, so "01" has suffix 1 but no base.
    if (id.size() < 3 || !ends_in_two_digits(id)) return std::nullopt;
    return id.substr(0, id.size() - 2);
}

std::optional<std::string> group_key(const CaseRow& row) {
    // Example: file id "AB1203" gives the key "fid:AB12", so every "AB12NN" row lands in one
    // group.
    if (const auto base = file_id_base(row.file_id)) {
        std::string key = "fid:";
        key.append(*base);
        return key;
    }
    const std::string_view case_number = trim_view(row.case_number);
    if (case_number.empty()) return std::nullopt;
    std::string digits;
    for (char c : case_number) {
        // Non-digits and leading zeros are skipped: "CR-0042" gives "case:42", "000" gives
        // "case:0", and a number with no digit, such as "ABC", is kept whole as "case:ABC".
        if (!is_ascii_digit(c) || (digits.empty() && c == '0')) continue;
        digits.push_back(c);
    }
    const bool has_digit = std::any_of(case_number.begin(), case_number.end(), is_ascii_digit);
    if (!has_digit) return "case:" + std::string(case_number);
    if (digits.empty()) digits = "0";
    return "case:" + digits;
}

bool file_id_order(const CaseRow& a, const CaseRow& b) {
    const auto suffix_a = file_id_suffix(a.file_id);
    const auto suffix_b = file_id_suffix(b.file_id);
    // Suffixes decide only when both exist and differ; otherwise the whole file ids are compared
    // by bytes.
    if (suffix_a && suffix_b && *suffix_a != *suffix_b) return *suffix_a < *suffix_b;
    return a.file_id < b.file_id;
}

CaseSummary build_case_summary(std::vector<CaseRow> rows) {
    // The stable sort keeps result order among rows with equal file ids, so "first row" below
    // means first in the result.
    std::stable_sort(rows.begin(), rows.end(), file_id_order);

    // Each file id contributes its first row in group order.
    std::vector<const CaseRow*> people;
    {
        // The views point into the rows' own strings, which stay put until rows is moved out at
        // the end.
        std::unordered_set<std::string_view> taken;
        taken.reserve(rows.size());
        for (const auto& row : rows) {
            if (is_blank(row.file_id)) continue;
            if (taken.insert(row.file_id).second) people.push_back(&row);
        }
    }
    // When every file id is blank, every row counts as a person.
    if (people.empty()) {
        for (const auto& row : rows) people.push_back(&row);
    }

    // front() needs a non-empty group, which group_case_rows always passes.
    const CaseRow* main = people.front();
    for (const CaseRow* person : people) {
        if (file_id_suffix(person->file_id) == 1) {
            main = person;
            break;
        }
    }

    CaseSummary summary;
    // A blank case number falls back to the main file id's base; without one it stays empty.
    if (!is_blank(main->case_number)) {
        summary.case_number = main->case_number;
    } else if (const auto base = file_id_base(main->file_id)) {
        summary.case_number = std::string(*base);
    }
    summary.main_file_id = main->file_id;
    summary.report_number = main->report_number;
    // These fields search all rows of the group, people or not, in sorted order.
    summary.assignee = first_non_blank(rows, &CaseRow::assignee);
    summary.status = first_non_blank(rows, &CaseRow::status);
    summary.type = first_non_blank(rows, &CaseRow::type);
    summary.created_date = first_non_blank(rows, &CaseRow::created_date);
    summary.main_person = clone_case_row(*main);
    summary.has_missing_01_main = file_id_suffix(main->file_id) != 1;
    summary.tags = first_non_blank(rows, &CaseRow::tags);
    summary.milestones = first_non_blank(rows, &CaseRow::milestones);
    summary.deadline = first_non_blank(rows, &CaseRow::deadline);
    summary.location = first_non_blank(rows, &CaseRow::incident_location);
    summary.location_specific = first_non_blank(rows, &CaseRow::incident_location_specific);
    summary.referred_by = first_non_blank(rows, &CaseRow::referred_by);
    summary.reported_date = first_non_blank(rows, &CaseRow::reported_date);
    for (const CaseRow* person : people) {
        // People are matched by file id, so in the all-blank fallback every row equals the main
        // row's id and none are attached.
        if (person->file_id != main->file_id) summary.attached_people.push_back(clone_case_row(*person));
    }
    summary.attached_people_count = summary.attached_people.size();
    summary.imported_history_notes = history_notes(rows);
    summary.source_rows = std::move(rows);  // the pointers above are not used past here
    return summary;
}

std::vector<CaseSummary> group_case_rows(std::vector<CaseRow> rows) {
    struct Group {
        std::string key;
        std::vector<CaseRow> rows;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> index_of_key;
    index_of_key.reserve(rows.size());
    for (auto& row : rows) {
        auto key = group_key(row);
        if (!key) continue;
        // try_emplace stores a copy of the key and the next group index only for a new key, so the
        // key can then be moved into the new group.
        auto [slot, inserted] = index_of_key.try_emplace(*key, groups.size());
        if (inserted) groups.push_back(Group{std::move(*key), {}});
        groups[slot->second].rows.push_back(std::move(row));
    }
    // Every keyed row has been moved into a group and unkeyed ones are discarded, so the buffer's
    // memory is released.
    rows.clear();
    rows.shrink_to_fit();

    // Keys are unique per group, so the unstable sort still gives one fixed order.
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.key < b.key; });

    std::vector<CaseSummary> cases;
    cases.reserve(groups.size());
    for (auto& group : groups) cases.push_back(build_case_summary(std::move(group.rows)));
    return cases;
}

}  // namespace vantrel
