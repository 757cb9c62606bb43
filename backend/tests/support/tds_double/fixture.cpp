/*
 * Builds the tables the TDS double serves, either in code through add_table and add_row, or from
 * JSON through load_fixture and fixture_from_json. Each cell keeps its text as UTF-16LE bytes
 * ready to send, and an int cell also holds the number; a default Cell is NULL. Rows are filled
 * out to the column count, so a short row, or an object row that lacks a column, has NULL cells
 * there.
 */
#include "tds_double/fixture.hpp"

#include <fstream>

#include "platform/tds/wire.hpp"

namespace vantrel::tds_double {

Cell Cell::text(const std::string& utf8) {
    Cell cell;
    cell.null = false;
    cell.utf16 = platform::tds::utf8_to_utf16le(utf8);
    return cell;
}

Cell Cell::integer(std::int32_t value) {
    // An int cell carries both its decimal text, encoded like any text cell, and its value: 42
    // keeps number 42 and the UTF-16LE of "42".
    Cell cell = text(std::to_string(value));
    cell.number = value;
    return cell;
}

// The bytes are kept as given, unchecked, so a fixture can send UTF-16 that is not valid.
Cell Cell::raw_utf16(std::vector<std::uint8_t> bytes) {
    Cell cell;
    cell.null = false;
    cell.utf16 = std::move(bytes);
    return cell;
}

void FixtureTable::add_row(const std::vector<std::optional<std::string>>& cells) {
    std::vector<Cell> row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Missing trailing cells and nullopt cells both become NULL; cells past the column count
        // are ignored.
        if (i >= cells.size() || !cells[i]) {
            row.push_back(Cell{});
        } else if (columns[i].type == ColumnType::int32) {
            // std::stoi throws on text that is not a number, and add_row does not catch it.
            row.push_back(Cell::integer(std::stoi(*cells[i])));
        } else {
            row.push_back(Cell::text(*cells[i]));
        }
    }
    rows.push_back(std::move(row));
}

FixtureTable& Fixture::add_table(std::string schema, std::string name, std::vector<std::string> columns) {
    FixtureTable table;
    table.schema = std::move(schema);
    table.name = std::move(name);
    // Tables added in code have only nvarchar columns.
    for (auto& column : columns) table.columns.push_back({std::move(column), ColumnType::nvarchar});
    tables.push_back(std::move(table));
    // The reference points into tables, so a later add_table that reallocates the vector leaves it
    // dangling.
    return tables.back();
}

namespace {

Result<Cell> cell_from_json(const Json& value, const FixtureColumn& column) {
    // A JSON null gives a NULL cell, as an absent cell does.
    if (value.is_null()) return Cell{};
    if (value.is_object() && value.contains("utf16le_hex")) {
        const std::string hex = value["utf16le_hex"].get<std::string>();
        std::vector<std::uint8_t> bytes;
        // Each pair of hex digits makes one byte; an odd last digit is dropped.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return Cell::raw_utf16(std::move(bytes));
    }
    if (column.type == ColumnType::int32) {
        if (!value.is_number_integer()) return Error("column " + column.name + " holds integers");
        return Cell::integer(value.get<std::int32_t>());
    }
    if (value.is_string()) return Cell::text(value.get<std::string>());
    // A non-string value in a text column, such as a number or a boolean, is sent as its JSON
    // text: true becomes "true".
    return Cell::text(value.dump());
}

}  // namespace

Result<Fixture> fixture_from_json(const Json& json) {
    // at and get throw on a missing key or a wrong type, and the catch below turns that into a
    // "malformed fixture" error.
    try {
        Fixture fixture;
        // The defaults match the struct's: database "Halvex", and an empty user, which means any
        // user name.
        fixture.database = json.value("database", "Halvex");
        fixture.user = json.value("user", "");
        fixture.password = json.value("password", "");
        for (const auto& t : json.value("tables", Json::array())) {
            FixtureTable table;
            table.database = t.value("database", "");
            table.schema = t.value("schema", "dbo");
            table.name = t.at("name").get<std::string>();
            for (const auto& c : t.at("columns")) {
                FixtureColumn column;
                if (c.is_string()) {
                    column.name = c.get<std::string>();
                } else {
                    column.name = c.at("name").get<std::string>();
                    if (c.value("type", "nvarchar") == "int") column.type = ColumnType::int32;
                }
                table.columns.push_back(std::move(column));
            }
            for (const auto& r : t.value("rows", Json::array())) {
                std::vector<Cell> row(table.columns.size());
                for (std::size_t i = 0; i < table.columns.size(); ++i) {
                    const Json* value = nullptr;
                    // An array row matches cells to columns by position, an object row by column
                    // name.
                    if (r.is_array() && i < r.size()) value = &r[i];
                    if (r.is_object() && r.contains(table.columns[i].name)) value = &r[table.columns[i].name];
                    // A cell with no value given stays default, that is NULL.
                    if (!value) continue;
                    auto cell = cell_from_json(*value, table.columns[i]);
                    if (!cell) return std::move(cell).error().context("in table " + table.name);
                    row[i] = std::move(cell).value();
                }
                table.rows.push_back(std::move(row));
            }
            fixture.tables.push_back(std::move(table));
        }
        return fixture;
    } catch (const std::exception& e) {
        return Error(std::string("malformed fixture: ") + e.what());
    }
}

Result<Fixture> load_fixture(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Error("unable to open the fixture " + path);
    // Parsing without exceptions gives a discarded value on bad JSON, which is reported here
    // instead of thrown.
    Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded()) return Error("the fixture " + path + " is not valid JSON");
    return fixture_from_json(json);
}

}  // namespace vantrel::tds_double
