#pragma once
// Tables the TDS double serves, from JSON:
// {"database": "Halvex", "user": "maxient_reader", "password": "...",
//  "tables": [{"schema": "raw", "name": "t", "database": "Halvex" (optional),
//              "columns": ["a", {"name": "n", "type": "int"}],
//              "rows": [["x", null], {"a": "y"}]}]}
// A row given as an object leaves absent columns NULL. A cell may be
// {"utf16le_hex": "00D8"} to send raw (even invalid) UTF-16.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"

namespace vantrel::tds_double {

enum class ColumnType { nvarchar, int32 };

struct FixtureColumn {
    std::string name;
    ColumnType type = ColumnType::nvarchar;
};

struct Cell {
    bool null = true;
    std::vector<std::uint8_t> utf16;  // nvarchar: UTF-16LE; int: the number's text in UTF-16LE
    std::int32_t number = 0;

    static Cell text(const std::string& utf8);
    static Cell integer(std::int32_t value);
    static Cell raw_utf16(std::vector<std::uint8_t> bytes);
};

struct FixtureTable {
    std::string database;  // empty: the fixture's database
    std::string schema = "dbo";
    std::string name;
    std::vector<FixtureColumn> columns;
    std::vector<std::vector<Cell>> rows;

    // Appends a row of texts (nullopt = NULL), one per column.
    void add_row(const std::vector<std::optional<std::string>>& cells);
};

struct Fixture {
    std::string database = "Halvex";
    std::string user;  // empty: any user name
    std::string password;
    std::vector<FixtureTable> tables;

    FixtureTable& add_table(std::string schema, std::string name, std::vector<std::string> columns);
};

Result<Fixture> fixture_from_json(const Json& json);
Result<Fixture> load_fixture(const std::string& path);

}  // namespace vantrel::tds_double
