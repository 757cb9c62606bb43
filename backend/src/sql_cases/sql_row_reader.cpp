#include "sql_cases/sql_row_reader.hpp"

#include <optional>

#include "sql_cases/cell_text.hpp"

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

CaseRow read_with_layout(const platform::SqlRow& row, const CaseRowLayout& layout) {
    return case_row_from_layout(layout, [&](std::size_t index) { return text_at(row, index); });
}

}  // namespace

std::string cell_text(const platform::SqlRow& row, std::string_view name) {
    const auto index = cell_column(column_names(row), name);
    if (!index) return {};
    return cell_value_text(text_at(row, *index));
}

CaseRow case_row_from_sql_row(const platform::SqlRow& row) {
    return read_with_layout(row, case_row_layout(column_names(row)));
}

CaseRow case_row_with_milestones(const platform::SqlRow& row, const MilestoneMap& milestones) {
    CaseRow case_row = case_row_from_sql_row(row);
    apply_milestones(case_row, milestones);
    return case_row;
}

std::vector<CaseRow> build_case_rows(std::vector<platform::SqlRow>&& rows, const MilestoneMap& milestones) {
    std::vector<CaseRow> case_rows;
    case_rows.reserve(rows.size());
    // Rows of one result set share their column list, so the names are
    // looked up once per list rather than once per row.
    const std::vector<platform::SqlColumn>* layout_columns = nullptr;
    CaseRowLayout layout{};
    for (const auto& row : rows) {
        if (&row.columns() != layout_columns) {
            layout_columns = &row.columns();
            layout = case_row_layout(column_names(row));
        }
        CaseRow case_row = read_with_layout(row, layout);
        apply_milestones(case_row, milestones);
        case_rows.push_back(std::move(case_row));
    }
    rows.clear();
    rows.shrink_to_fit();
    return case_rows;
}

}  // namespace vantrel
