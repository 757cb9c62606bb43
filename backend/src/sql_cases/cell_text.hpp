#pragma once
// The cell-text rule: a column is found by its trimmed name (exact,
// case-sensitive, first in result order wins); a missing column, a NULL or a
// value that is not text reads as empty; a text is trimmed.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sql_cases/case_row.hpp"
#include "text/trim.hpp"

namespace vantrel {

// Index of the column the rule reads for `wanted`, none when no column matches.
template <class Names>
std::optional<std::size_t> cell_column(const Names& column_names, std::string_view wanted) {
    const std::string_view key = trim_view(wanted);
    std::size_t index = 0;
    for (const auto& name : column_names) {
        if (trim_view(name) == key) return index;
        ++index;
    }
    return std::nullopt;
}

// The text of one value: none (NULL or not text) reads as empty.
inline std::string cell_value_text(std::optional<std::string_view> value) {
    if (!value) return {};
    return std::string(trim_view(*value));
}

// Where each field sits in a result set; all rows of one result
// set share their columns, so the lookup by name is done once.
using CaseRowLayout = std::array<std::optional<std::size_t>, CASE_ROW_FIELD_COUNT>;

template <class Names>
CaseRowLayout case_row_layout(const Names& column_names) {
    CaseRowLayout layout;
    for (std::size_t field = 0; field < CASE_ROW_FIELD_COUNT; ++field) {
        layout[field] = cell_column(column_names, CASE_ROW_COLUMNS[field]);
    }
    return layout;
}

}  // namespace vantrel
