#pragma once
// The fold by index: cases as ranges of row indices into a CaseTable, with
// their chosen values as references to its text. Nothing is copied; the
// JSON writer expands people and notes from these indices.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sql_cases/case_table.hpp"

namespace vantrel {

// The case fields that take the first non-blank value of the group's rows.
inline constexpr std::array<CaseField, 11> FIRST_NON_BLANK_FIELDS = {
    f_assignee, f_status, f_type, f_created_date, f_tags, f_milestones, f_deadline,
    f_incident_location, f_incident_location_specific, f_referred_by, f_reported_date};

// The place of a field in FIRST_NON_BLANK_FIELDS; only those fields compile.
consteval std::size_t first_non_blank_slot(CaseField field) {
    for (std::size_t i = 0; i < FIRST_NON_BLANK_FIELDS.size(); ++i) {
        if (FIRST_NON_BLANK_FIELDS[i] == field) return i;
    }
    throw "not a first-non-blank field";
}

struct FoldedCase {
    std::uint32_t rows_begin = 0, rows_end = 0;      // source rows, in CaseFold::case_rows
    std::uint32_t people_begin = 0, people_end = 0;  // attached people, in CaseFold::attached
    std::uint32_t notes_begin = 0, notes_end = 0;    // rows of its history notes, in CaseFold::note_rows
    std::uint32_t main_row = 0;
    bool has_missing_01_main = true;
    TextRef case_number;
    std::array<TextRef, FIRST_NON_BLANK_FIELDS.size()> first_non_blank{};

    // The first non-blank value of a field in FIRST_NON_BLANK_FIELDS.
    template <CaseField field>
    TextRef first() const {
        return first_non_blank[first_non_blank_slot(field)];
    }
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

class CaseFold {
public:
    std::vector<std::uint32_t> case_rows;
    std::vector<std::uint32_t> attached;
    std::vector<std::uint32_t> note_rows;
    std::vector<FoldedCase> cases;

    // Empties the fold and keeps its memory for the next load.
    void clear();
    // Groups the table's rows (a row without a key is dropped) into cases in
    // ascending byte order of their keys.
    void fold_all(const CaseTable& table);
    // The given rows as one group: one case.
    void fold_group(const CaseTable& table, std::span<const std::uint32_t> rows);

private:
    void build_case(const CaseTable& table, std::uint32_t begin, std::uint32_t end);

    struct Group {
        std::string_view key;
        std::uint32_t rows = 0;
        std::uint32_t next = 0;
    };
    std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> group_of_key_;
    std::vector<Group> groups_;
    std::vector<std::uint32_t> sorted_groups_;
    std::vector<std::uint32_t> group_of_row_;
    std::vector<std::uint32_t> people_;
    std::unordered_set<std::string_view> taken_ids_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> taken_notes_;
    std::string key_;
};

// The number spelled by the last two ASCII digits of the trimmed file id.
std::optional<int> file_id_suffix(std::string_view file_id);
// The trimmed file id without its two final digits, when a byte precedes them.
std::optional<std::string_view> file_id_base(std::string_view file_id);
// The key of a row's group into `key`; false when the row has none.
bool group_key_of(std::string_view case_number, std::string_view file_id, std::string& key);
// True when a sorts before b within one group (by their file ids).
bool file_id_before(std::string_view a, std::string_view b);
// A history note's category: the first line of the note, trimmed; empty when none.
std::string_view note_category_of(std::string_view note);

}  // namespace vantrel
