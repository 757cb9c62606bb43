// The double's statement recognition: the shapes the case load sends.
#include <gtest/gtest.h>

#include "tds_double/sql_shapes.hpp"

namespace vantrel::tds_double {
namespace {

// The upper-case form and a lower-case form with a newline, ORDER BY and a trailing semicolon must
// both be recognised as a ColumnListing.
TEST(TdsDoubleShapes, ColumnListingWithAndWithoutOrder) {
    for (const char* sql :
         {"SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2",
          "select column_name from information_schema.columns\n where TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2 ORDER BY "
          "ORDINAL_POSITION;"}) {
        auto statement = recognise_statement(sql);
        ASSERT_TRUE(statement.ok()) << sql;
        EXPECT_TRUE(std::holds_alternative<ColumnListing>(*statement)) << sql;
    }
}

// The expected select list as parallel column and alias vectors, and whether every item is wrapped
// in TRY_CONVERT(nvarchar(max), ...). It also holds the table's three name parts, empty when the
// SQL leaves them out.
struct SelectCase {
    const char* label;
    const char* sql;
    std::vector<std::string> columns;
    std::vector<std::string> aliases;
    bool nvarchar_max;
    const char* database;
    const char* schema;
    const char* table;
};

class TdsDoubleSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(TdsDoubleSelect, Parses) {
    const SelectCase& c = GetParam();
    auto statement = recognise_statement(c.sql);
    ASSERT_TRUE(statement.ok()) << statement.error().chain_text();
    // std::get throws if the statement is some other kind, and the throw fails the test.
    const auto& query = std::get<SelectQuery>(*statement);
    std::vector<std::string> columns, aliases;
    for (const auto& item : query.items) {
        // A star item carries no column name, so it is recorded as "*"; the star case expects its
        // alias to be empty.
        columns.push_back(item.star ? "*" : item.column);
        aliases.push_back(item.alias);
        // The flag is checked on each item, so all items in one case must agree.
        EXPECT_EQ(item.as_nvarchar_max, c.nvarchar_max);
    }
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(aliases, c.aliases);
    EXPECT_EQ(query.table.database, c.database);
    EXPECT_EQ(query.table.schema, c.schema);
    EXPECT_EQ(query.table.name, c.table);
}

// bracket_doubled shows that ']]' inside brackets reads as a single ']'. projected shows that a
// trailing space inside brackets is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, TdsDoubleSelect,
    ::testing::Values(
        SelectCase{"projected",
                   "SELECT TRY_CONVERT(nvarchar(max), [case_number]) AS [case_number], TRY_CONVERT(nvarchar(max), "
                   "[status ]) AS [status ] FROM [Halvex].[raw].[maxient_allcasesummary]",
                   {"case_number", "status "}, {"case_number", "status "}, true, "Halvex", "raw",
                   "maxient_allcasesummary"},
        SelectCase{"bracket_doubled", "SELECT TRY_CONVERT(nvarchar(max), [a]]b]) AS [a]]b] FROM [Halvex].[raw].[t]",
                   {"a]b"}, {"a]b"}, true, "Halvex", "raw", "t"},
        SelectCase{"generic", "select name, [age] as years from raw.people", {"name", "age"}, {"name", "years"},
                   false, "", "raw", "people"},
        SelectCase{"star", "SELECT * FROM people", {"*"}, {""}, false, "", "", "people"}),
    [](const auto& info) { return std::string(info.param.label); });

// Two SET lines make one SetOptions statement. DELETE, an unclosed bracket and a WHERE clause with
// any other shape are all refused.
TEST(TdsDoubleShapes, SetOptionsAndSyntaxErrors) {
    auto set = recognise_statement("set textsize 2147483647\nset quoted_identifier on");
    ASSERT_TRUE(set.ok());
    EXPECT_TRUE(std::holds_alternative<SetOptions>(*set));
    auto bad = recognise_statement("DELETE FROM raw.people");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().outermost(), "Incorrect syntax near 'DELETE'.");
    EXPECT_FALSE(recognise_statement("SELECT [a FROM t").ok());
    EXPECT_FALSE(recognise_statement("SELECT a FROM t WHERE x = 1").ok());
}

}  // namespace
}  // namespace vantrel::tds_double
