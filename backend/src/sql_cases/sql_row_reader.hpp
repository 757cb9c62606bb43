#pragma once
// Reading the SQL Server client's result rows: the export's rows into a
// CaseTable as they arrive, single cells by the cell-text rule.
#include <string>
#include <string_view>
#include <vector>

#include "platform/tds/client.hpp"
#include "platform/tds/sql_value.hpp"
#include "sql_cases/case_table.hpp"

namespace vantrel {

// The cell-text rule on one result row.
std::string cell_text(const platform::SqlRow& row, std::string_view name);

// Reads the export's rows into a CaseTable as they arrive: each of the 28
// fields from its column by the cell-text rule, the full-name fallback, and
// no place for a row that has no group key (it is in no case).
class CaseTableSink : public platform::RowSink {
public:
    CaseTableSink(CaseTable& table, const std::vector<platform::SqlColumn>& columns);
    void begin_row() override;
    void value(std::size_t column, platform::SqlValue::Kind kind, std::string_view text) override;
    void end_row() override;

    std::size_t rows_read() const { return rows_read_; }
    // False when the export's text passed what the table can hold.
    bool fits() const { return fits_; }

private:
    CaseTable& table_;
    std::vector<int> field_of_column_;  // -1: not read
    std::size_t rows_read_ = 0;
    bool fits_ = true;
};

}  // namespace vantrel
