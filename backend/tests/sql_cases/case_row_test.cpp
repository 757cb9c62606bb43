/*
 * Tests how SQL result rows become CaseRow values. A column is found by trimmed, exact,
 * case-sensitive name, and its value is trimmed, with NULL and non-text values read as empty.
 * case_row_layout maps each of the CASE_ROW_FIELD_COUNT fields to a column index. read_row fills a
 * one-row CaseTable in the order begin_row, set, end_row_with_full_name_fallback, then reads it
 * back with case_row. The last test checks that serialize_case_row writes every key in
 * CASE_ROW_JSON_KEYS order, with unset contacts as null.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "case_records/case_summary.hpp"
#include "case_rows/case_row.hpp"
#include "sql_cases/case_row.hpp"
#include "sql_cases/case_table.hpp"
#include "sql_cases/cell_text.hpp"

namespace vantrel {
namespace {

// A result row as the client hands it over: named columns in result order,
// each NULL (none) or text; "other" marks a value of a non-text type.
struct TestColumn {
    std::string name;
    std::optional<std::string> text;
    bool other = false;
};
using TestRow = std::vector<TestColumn>;

// Names stay in result order, so the indexes that cell_column and case_row_layout return index
// straight into the row.
std::vector<std::string> names_of(const TestRow& row) {
    std::vector<std::string> names;
    for (const auto& column : row) names.push_back(column.name);
    return names;
}

// The value as the client gives it: none for NULL or a value of another type.
std::optional<std::string_view> value_of(const TestColumn& column) {
    // The view points into column.text, so it is valid only while the row lives.
    if (column.other || !column.text) return std::nullopt;
    return std::string_view(*column.text);
}

// A missing column, a NULL and a non-text value all come out as the same empty string.
std::string cell_text(const TestRow& row, std::string_view wanted) {
    const auto index = cell_column(names_of(row), wanted);
    if (!index) return {};
    return cell_value_text(value_of(row[*index]));
}

// One row read as the export's rows are: each field from its column by the
// cell-text rule, empty cells left out, then the table's full-name fallback.
CaseRow read_row(const TestRow& row) {
    // Empty texts are never set, so those fields stay unset. The full-name fallback and absent
    // contacts depend on that. The table holds only this row, which is why it is read back as row
    // 0.
    const auto layout = case_row_layout(names_of(row));
    CaseTable table;
    table.begin_row();
    for (std::size_t field = 0; field < CASE_ROW_FIELD_COUNT; ++field) {
        if (!layout[field]) continue;
        const std::string text = cell_value_text(value_of(row[*layout[field]]));
        if (!text.empty()) EXPECT_TRUE(table.set(field, text));
    }
    EXPECT_TRUE(table.end_row_with_full_name_fallback());
    return case_row(table, 0);
}

struct CellCase {
    const char* name;
    TestRow row;
    std::string wanted;
    std::string expected;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class CellTextTest : public ::testing::TestWithParam<CellCase> {};

// The first listed column whose trimmed name equals the trimmed wanted name is used, even when it
// is NULL and a later column with the same name has text.
TEST_P(CellTextTest, ReadsByTrimmedExactName) {
    EXPECT_EQ(cell_text(GetParam().row, GetParam().wanted), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CellTextTest,
    ::testing::Values(
        CellCase{"missing_column", {{"other", "x"}}, "status", ""},
        CellCase{"null_value", {{"status", std::nullopt}}, "status", ""},
        CellCase{"non_text_value", {{"status", "12", true}}, "status", ""},
        CellCase{"value_trimmed", {{"status", "  Open\xE2\x80\xA9"}}, "status", "Open"},
        CellCase{"listed_name_with_blank_before", {{" status", "Open"}}, "status", "Open"},
        CellCase{"listed_name_with_blank_after", {{"status ", "Open"}}, "status", "Open"},
        CellCase{"wanted_name_trimmed", {{"status", "Open"}}, " status ", "Open"},
        CellCase{"case_sensitive", {{"Status", "Open"}}, "status", ""},
        CellCase{"first_of_equal_trimmed_names", {{"tags", "first"}, {"tags ", "second"}}, "tags", "first"},
        CellCase{"null_first_hides_later", {{"tags", std::nullopt}, {"tags", "second"}}, "tags", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Contacts must be absent optionals here, not empty strings.
TEST(CaseRowFromSqlRow, NoKnownColumnGivesEmptyFieldsAndAbsentContacts) {
    const CaseRow row = read_row({{"unrelated", "x"}});
    EXPECT_EQ(row, CaseRow{});
    EXPECT_FALSE(row.email.has_value());
    EXPECT_FALSE(row.phone.has_value());
    EXPECT_FALSE(row.mobile_phone.has_value());
}

// Field i is read from CASE_ROW_COLUMNS[i], and each " vN " value is trimmed to "vN". The spot
// checks show the field order, for example 6 for full_name and 27 for reported_date, which assumes
// at least 28 fields.
TEST(CaseRowFromSqlRow, ReadsEveryFieldFromItsColumn) {
    TestRow input;
    for (std::size_t i = 0; i < CASE_ROW_FIELD_COUNT; ++i) {
        input.push_back({std::string(CASE_ROW_COLUMNS[i]), " v" + std::to_string(i) + " "});
    }
    const CaseRow row = read_row(input);
    EXPECT_EQ(row.case_number, "v0");
    EXPECT_EQ(row.assignee, "v3");
    EXPECT_EQ(row.full_name, "v6");
    EXPECT_EQ(row.email, "v7");
    EXPECT_EQ(row.mobile_phone, "v9");
    EXPECT_EQ(row.person_role, "v10");
    EXPECT_EQ(row.created_date, "v13");
    EXPECT_EQ(row.note_author_name, "v15");
    EXPECT_EQ(row.note_msg_id, "v20");
    EXPECT_EQ(row.reported_date, "v27");
}

struct NameCase {
    const char* name;
    std::optional<std::string> full, first, last;
    std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FullNameTest : public ::testing::TestWithParam<NameCase> {};

// A case value of none means the column is left out of the row entirely, not sent as NULL.
TEST_P(FullNameTest, FallsBackToFirstAndLast) {
    TestRow input;
    if (GetParam().full) input.push_back({"full_name", GetParam().full});
    if (GetParam().first) input.push_back({"first_name", GetParam().first});
    if (GetParam().last) input.push_back({"last_name", GetParam().last});
    EXPECT_EQ(read_row(input).full_name, GetParam().expected);
}

// A blank full_name falls back to the trimmed first and last names joined by one space. "Ann"
// alone gets no trailing space, names that are all blank give "", and any non-empty full_name
// wins.
INSTANTIATE_TEST_SUITE_P(
    Table, FullNameTest,
    ::testing::Values(
        NameCase{"first_only", " ", "Ann", "", "Ann"},
        NameCase{"last_only", std::nullopt, std::nullopt, "Lee", "Lee"},
        NameCase{"first_and_last", "", "Ann", "Lee", "Ann Lee"},
        NameCase{"all_blank", "", " ", "\xC2\xA0", ""},
        NameCase{"full_name_wins", "Smith", "Ann", "Lee", "Smith"},
        NameCase{"null_full_name", std::nullopt, " Ann ", " Lee ", "Ann Lee"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ContactCase {
    const char* name;
    std::optional<std::string> cell;
    std::optional<std::string> expected;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class ContactTest : public ::testing::TestWithParam<ContactCase> {};

// The same cell goes into all three contact columns. NULL or blank-only values give an absent
// contact, and anything else is trimmed.
TEST_P(ContactTest, EmptyIsAbsent) {
    const CaseRow row = read_row({{"email_address", GetParam().cell},
                                  {"phone", GetParam().cell},
                                  {"mobile_phone", GetParam().cell}});
    EXPECT_EQ(row.email, GetParam().expected);
    EXPECT_EQ(row.phone, GetParam().expected);
    EXPECT_EQ(row.mobile_phone, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContactTest,
    ::testing::Values(
        ContactCase{"null", std::nullopt, std::nullopt},
        ContactCase{"no_break_space_only", "\xC2\xA0", std::nullopt},
        ContactCase{"blanks_around_number", "  555-0100 ", "555-0100"},
        ContactCase{"plain", "a@example.org", "a@example.org"}),
    [](const auto& info) { return std::string(info.param.name); });

// Iteration order must match CASE_ROW_JSON_KEYS, so Json has to keep insertion order. Unset
// contacts are null, while other unset fields are "".
TEST(SerializeCaseRow, WritesAll28KeysInOrderWithNullContacts) {
    CaseRow row;
    row.case_number = "2024-1";
    row.phone = "555";
    const Json json = serialize_case_row(row);
    ASSERT_EQ(json.size(), CASE_ROW_FIELD_COUNT);
    std::size_t position = 0;
    for (const auto& [key, value] : json.items()) {
        EXPECT_EQ(key, CASE_ROW_JSON_KEYS[position]) << position;
        ++position;
    }
    EXPECT_EQ(json.begin().key(), "caseNumber");
    EXPECT_EQ(json["caseNumber"], "2024-1");
    EXPECT_TRUE(json["email"].is_null());
    EXPECT_EQ(json["phone"], "555");
    EXPECT_TRUE(json["mobilePhone"].is_null());
    EXPECT_EQ(json["reportedDate"], "");
}

}  // namespace
}  // namespace vantrel
