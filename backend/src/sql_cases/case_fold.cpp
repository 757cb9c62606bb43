/*
 * Groups the rows of a CaseTable into cases and, for each case, picks a main person, the attached
 * people, the first non-blank values and the distinct history notes, all held as row indices and
 * text references. fold_all computes a key per row, counts rows per key, orders the groups by key
 * bytes and lays their rows out contiguously in case_rows. build_case then works on one such range
 * at a time. fold_group appends one caller-given group the same way. Each FoldedCase holds ranges
 * into case_rows, attached and note_rows, so all four vectors grow together and are emptied
 * together by clear.
 */
#include "sql_cases/case_fold.hpp"

#include <algorithm>

#include "sql_cases/grouping.hpp"
#include "text/trim.hpp"

namespace vantrel {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A file id with a base wins, and its key is "fid:" plus the base. Otherwise only the digits of
// the trimmed case number count, with leading zeros dropped: " 00123-A" gives "case:123" and "000"
// gives "case:0". A number with no digit, such as "ABC", is kept whole as "case:ABC".
bool group_key_of(std::string_view case_number_cell, std::string_view file_id, std::string& key) {
    key.clear();
    if (const auto base = file_id_base(file_id)) {
        key.append("fid:").append(*base);
        return true;
    }
    const std::string_view case_number = trim_view(case_number_cell);
    if (case_number.empty()) return false;
    key.append("case:");
    bool has_digit = false;
    for (char c : case_number) {
        if (!is_ascii_digit(c)) continue;
        has_digit = true;
        // A size of 5 means only "case:" is written so far, so this zero still leads.
        if (c == '0' && key.size() == 5) continue;  // leading zeros
        key.push_back(c);
    }
    if (!has_digit) key.append(case_number);
    else if (key.size() == 5) key.push_back('0');
    return true;
}

// Two differing suffixes compare as numbers; otherwise the whole ids compare by bytes. With
// suffixes 1 and 3, "C01" sorts before "AB03", though byte order would not.
bool file_id_before(std::string_view a, std::string_view b) {
    const auto suffix_a = file_id_suffix(a);
    const auto suffix_b = file_id_suffix(b);
    if (suffix_a && suffix_b && *suffix_a != *suffix_b) return *suffix_a < *suffix_b;
    return a < b;
}

std::string_view note_category_of(std::string_view note) {
    std::string_view first_line = note;
    if (const auto feed = note.find('\n'); feed != std::string_view::npos) {
        first_line = note.substr(0, feed);
        // Drops the '\r' of a CRLF line end.
        if (!first_line.empty() && first_line.back() == '\r') first_line.remove_suffix(1);
    }
    return trim_view(first_line);
}

void CaseFold::clear() {
    case_rows.clear();
    attached.clear();
    note_rows.clear();
    cases.clear();
    group_of_key_.clear();
    groups_.clear();
}

// Works as a counting sort: rows are counted per key, group ids are sorted by key, each group gets
// its start offset in case_rows, and then the rows are scattered in table order.
void CaseFold::fold_all(const CaseTable& table) {
    clear();
    const auto rows = static_cast<std::uint32_t>(table.rows());
    constexpr std::uint32_t no_group = ~0u;
    group_of_row_.assign(rows, no_group);
    group_of_key_.reserve(rows / 2 + 1);
    for (std::uint32_t row = 0; row < rows; ++row) {
        if (!group_key_of(table.text(row, f_case_number), table.text(row, f_file_id), key_)) continue;
        // The transparent hash finds by string_view without building a string. Group::key points
        // at the map's own key, which stays put when the map rehashes.
        auto found = group_of_key_.find(std::string_view(key_));
        if (found == group_of_key_.end()) {
            found = group_of_key_.emplace(key_, static_cast<std::uint32_t>(groups_.size())).first;
            groups_.push_back(Group{found->first});
        }
        ++groups_[found->second].rows;
        group_of_row_[row] = found->second;
    }

    sorted_groups_.resize(groups_.size());
    for (std::uint32_t i = 0; i < sorted_groups_.size(); ++i) sorted_groups_[i] = i;
    std::sort(sorted_groups_.begin(), sorted_groups_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return groups_[a].key < groups_[b].key; });
    std::uint32_t at = 0;
    // Prefix sums: keys "case:1" with 3 rows and "case:2" with 2 rows give next values of 0 and 3,
    // and case_rows then holds 5 rows.
    for (std::uint32_t group : sorted_groups_) {
        groups_[group].next = at;
        at += groups_[group].rows;
    }
    // Each group's rows in result order, groups in key order.
    case_rows.resize(at);
    for (std::uint32_t row = 0; row < rows; ++row) {
        // next advances as each row is placed, so rows keep their table order within the group.
        if (group_of_row_[row] != no_group) case_rows[groups_[group_of_row_[row]].next++] = row;
    }

    cases.reserve(groups_.size());
    std::uint32_t begin = 0;
    // The ranges are consecutive because begin adds the same counts in the same order.
    for (std::uint32_t group : sorted_groups_) {
        const std::uint32_t end = begin + groups_[group].rows;
        build_case(table, begin, end);
        begin = end;
    }
}

// The rows are copied in the given order and the case goes after any existing ones; build_case
// then sorts them.
void CaseFold::fold_group(const CaseTable& table, std::span<const std::uint32_t> rows) {
    const auto begin = static_cast<std::uint32_t>(case_rows.size());
    case_rows.insert(case_rows.end(), rows.begin(), rows.end());
    build_case(table, begin, static_cast<std::uint32_t>(case_rows.size()));
}

void CaseFold::build_case(const CaseTable& table, std::uint32_t begin, std::uint32_t end) {
    const auto file_id = [&](std::uint32_t row) { return table.text(row, f_file_id); };
    // The sort is stable, so rows with equal ids keep their prior order.
    std::stable_sort(case_rows.begin() + begin, case_rows.begin() + end,
                     [&](std::uint32_t a, std::uint32_t b) { return file_id_before(file_id(a), file_id(b)); });
    const std::span<const std::uint32_t> rows(case_rows.data() + begin, end - begin);

    // People: each file id contributes its first row in group order.
    people_.clear();
    // taken_ids_ holds views into the table's text, not copies.
    taken_ids_.clear();
    for (std::uint32_t row : rows) {
        const std::string_view id = file_id(row);
        if (is_blank(id)) continue;
        if (taken_ids_.insert(id).second) people_.push_back(row);
    }
    // When every file id is blank, each row counts as a person.
    if (people_.empty()) people_.assign(rows.begin(), rows.end());

    // The person with suffix 01 is main; without one, the first person is, and has_missing_01_main
    // records that.
    std::uint32_t main = people_.front();
    for (std::uint32_t person : people_) {
        if (file_id_suffix(file_id(person)) == 1) {
            main = person;
            break;
        }
    }

    FoldedCase folded;
    folded.rows_begin = begin;
    folded.rows_end = end;
    folded.main_row = main;
    folded.has_missing_01_main = file_id_suffix(file_id(main)) != 1;
    const TextRef case_number = table.ref(main, f_case_number);
    if (!is_blank(table.text(case_number))) {
        folded.case_number = case_number;
    } else if (const auto base = file_id_base(file_id(main))) {
        // A reference to the base inside the file id cell, so no text is added.
        folded.case_number = table.sub(table.ref(main, f_file_id), *base);
    }
    for (std::size_t i = 0; i < FIRST_NON_BLANK_FIELDS.size(); ++i) {
        for (std::uint32_t row : rows) {
            const TextRef value = table.ref(row, FIRST_NON_BLANK_FIELDS[i]);
            if (is_blank(table.text(value))) continue;
            folded.first_non_blank[i] = value;
            break;
        }
    }

    folded.people_begin = static_cast<std::uint32_t>(attached.size());
    for (std::uint32_t person : people_) {
        // People are compared by file id text, so the main person is left out of attached.
        if (file_id(person) != file_id(main)) attached.push_back(person);
    }
    folded.people_end = static_cast<std::uint32_t>(attached.size());

    // History notes, each key once per case.
    folded.notes_begin = static_cast<std::uint32_t>(note_rows.size());
    taken_notes_.clear();
    for (std::uint32_t row : rows) {
        const std::string_view note = trim_view(table.text(row, f_notes_file_history));
        const std::string_view msg_id = table.text(row, f_note_msg_id);
        if (note.empty() && is_blank(msg_id)) continue;
        key_.clear();
        // The file id is part of the key, so one note on two people is kept once for each of them.
        key_.append(file_id(row)).append(":").append(msg_id).append(":");
        key_.append(table.text(row, f_note_subject)).append(":").append(note);
        if (taken_notes_.find(std::string_view(key_)) != taken_notes_.end()) continue;
        // Inserted as a copy, because key_ is rewritten for the next row.
        taken_notes_.insert(key_);
        note_rows.push_back(row);
    }
    folded.notes_end = static_cast<std::uint32_t>(note_rows.size());
    cases.push_back(folded);
}

}  // namespace vantrel
