/*
 * Turns the SQL client's result rows into case data. cell_text finds one named cell and applies
 * cell_value_text to it. CaseTableSink is driven once per row as begin_row, then value for each
 * cell, then end_row; it maps columns to fields once when constructed and keeps only rows with a
 * group key.
 */
#include "sql_cases/sql_row_reader.hpp"

#include <optional>

#include "sql_cases/case_fold.hpp"
#include "sql_cases/cell_text.hpp"
#include "text/trim.hpp"

namespace vantrel {
namespace {

std::vector<std::string_view> column_names(const platform::SqlRow& row) {
    std::vector<std::string_view> names;
    names.reserve(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) names.push_back(row.name(i));
    return names;
}

std::optional<std::string_view> text_at(const platform::SqlRow& row, std::size_t index) {
    const std::string* text = row.value(index).as_text();
    if (text == nullptr) return std::nullopt;
    return std::string_view(*text);
}

}  // namespace

std::string cell_text(const platform::SqlRow& row, std::string_view name) {
    const auto index = cell_column(column_names(row), name);
    if (!index) return {};
    return cell_value_text(text_at(row, *index));
}

CaseTableSink::CaseTableSink(CaseTable& table, const std::vector<platform::SqlColumn>& columns)
    : table_(table), field_of_column_(columns.size(), -1) {
    std::vector<std::string_view> names;
    names.reserve(columns.size());
    for (const auto& column : columns) names.push_back(column.name);
    const CaseRowLayout layout = case_row_layout(names);
    for (std::size_t field = 0; field < CASE_ROW_FIELD_COUNT; ++field) {
        // Columns the layout does not name stay -1, so value ignores them.
        if (layout[field]) field_of_column_[*layout[field]] = static_cast<int>(field);
    }
}

void CaseTableSink::begin_row() { table_.begin_row(); }

void CaseTableSink::value(std::size_t column, platform::SqlValue::Kind kind, std::string_view text) {
    if (kind != platform::SqlValue::Kind::text || column >= field_of_column_.size()) return;
    const int field = field_of_column_[column];
    if (field < 0) return;
    const std::string_view cell = trim_view(text);
    if (cell.empty()) return;  // empty text, absent contact
    // After the first failed set nothing more is stored.
    if (fits_ && !table_.set(static_cast<std::size_t>(field), cell)) fits_ = false;
}

void CaseTableSink::end_row() {
    ++rows_read_;
    if (fits_ && !table_.end_row_with_full_name_fallback()) fits_ = false;
    if (!fits_) {
        // Once text did not fit, every later end_row clears the table again, so an overflowed load
        // ends with no rows.
        table_.clear();
        return;
    }
    const CaseTable::RowIndex row = static_cast<CaseTable::RowIndex>(table_.rows() - 1);
    // The row just ended is the last one; it is kept when its file id has a base or its case
    // number is non-empty.
    const bool has_key = file_id_base(table_.text(row, f_file_id)) || !table_.text(row, f_case_number).empty();
    if (!has_key) table_.drop_last_row();
}

}  // namespace vantrel
