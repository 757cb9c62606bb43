#pragma once
// The milestones table's texts: normalized to one item per line, merged per
// file id, and laid over the export rows' own milestones cells.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sql_cases/case_table.hpp"
#include "text/trim.hpp"

namespace vantrel {

// File id (trimmed, non-empty) -> normalized milestones text (non-empty).
using MilestoneMap = std::map<std::string, std::string, std::less<>>;

inline constexpr std::array<std::string_view, 3> FILE_ID_COLUMN_CANDIDATES = {
    "file_id", "FILE_ID", "File ID"};
inline constexpr std::array<std::string_view, 5> MILESTONE_COLUMN_CANDIDATES = {
    "milestones", "all_milestones", "All Milestones", "MILESTONES", "Milestones"};

// The first candidate, in candidate order, equal to some column's trimmed
// name; answers that column's name as listed.
template <class Candidates>
std::optional<std::string> find_column(const std::vector<std::string>& columns,
                                       const Candidates& candidates);

// The pieces of a text split at line feeds, " | " and "; ", in order.
std::vector<std::string_view> milestone_items(std::string_view text);
std::optional<std::string> clean_milestone_item(std::string_view piece);
std::string normalize_milestones(std::string_view text);
// Appends `addition` on a line of its own unless `stored` already holds it.
void merge_milestone_text(std::string& stored, std::string_view addition);
// Adds one milestones-table row to the map (skipped when either text is empty).
void add_milestone_row(MilestoneMap& map, std::string file_id, std::string normalized);

// Lays the map's texts over the rows' own milestones, by file id; false when
// they no longer fit.
bool apply_milestones(CaseTable& table, const MilestoneMap& milestones);

template <class Candidates>
std::optional<std::string> find_column(const std::vector<std::string>& columns,
                                       const Candidates& candidates) {
    for (std::string_view candidate : candidates) {
        for (const auto& column : columns) {
            if (trim_view(column) == candidate) return column;
        }
    }
    return std::nullopt;
}

}  // namespace vantrel
