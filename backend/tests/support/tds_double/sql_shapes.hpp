#pragma once
// The few statement shapes the TDS double answers.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/error.hpp"

namespace vantrel::tds_double {

// SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1
// AND TABLE_NAME = @P2 [ORDER BY ORDINAL_POSITION]
struct ColumnListing {};

struct ObjectName {
    std::string database;  // empty when not given
    std::string schema;    // empty when not given
    std::string name;
};

struct SelectItem {
    bool star = false;
    bool as_nvarchar_max = false;  // TRY_CONVERT(nvarchar(max), [c])
    std::string column;
    std::string alias;  // the output name (the column when no AS)
};

// SELECT items FROM [db].[schema].[table]
struct SelectQuery {
    std::vector<SelectItem> items;
    ObjectName table;
};

// SET ... (session options clients send after login)
struct SetOptions {};

using Statement = std::variant<ColumnListing, SelectQuery, SetOptions>;

// An error names the spot, like the server's "Incorrect syntax near ...".
Result<Statement> recognise_statement(std::string_view sql);

}  // namespace vantrel::tds_double
