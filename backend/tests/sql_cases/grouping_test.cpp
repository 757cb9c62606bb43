/*
 * Tests how case rows are grouped and summarised. group_key gives each row a key from its file
 * id's base or, failing that, from its case number. group_case_rows drops rows without a key,
 * orders groups by key bytes and builds one summary per group with build_case_summary. That
 * summary picks a main person by file id suffix, gathers attached people and history notes, and
 * fills its fields from the rows. The last test checks the JSON key order of
 * serialize_case_summary and its nested notes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_records/case_records.hpp"

namespace vantrel {
namespace {

// The row has only the two grouping inputs set, and every other field stays at its default.
CaseRow person(std::string case_number, std::string file_id) {
    CaseRow row;
    row.case_number = std::move(case_number);
    row.file_id = std::move(file_id);
    return row;
}

std::vector<std::string> file_ids(const std::vector<CaseRow>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.file_id);
    return ids;
}

struct KeyCase {
    const char* name;
    std::string case_number;
    std::string file_id;
    std::optional<std::string> key;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class GroupKeyTest : public ::testing::TestWithParam<KeyCase> {};

// The expected key comes from the case, so a missing key is none rather than an empty string.
TEST_P(GroupKeyTest, FromFileIdBaseElseCaseDigits) {
    EXPECT_EQ(group_key(person(GetParam().case_number, GetParam().file_id)), GetParam().key);
}

// The file id is trimmed first. If its last two bytes are digits and something precedes them, the
// key is "fid:" plus that prefix with any inner blanks kept, so " Q12 " gives "fid:Q". Otherwise
// the case number decides. Its digits are kept with leading zeros stripped, so "00-12-3" gives
// "case:123" and "000" gives "case:0". With no digits, the trimmed text is kept with case intact.
// When both inputs are blank there is no key.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupKeyTest,
    ::testing::Values(
        KeyCase{"blank_both_dropped", " ", "", std::nullopt},
        KeyCase{"file_id_base", "77", "A01", "fid:A"},
        KeyCase{"three_bytes", "", "X07", "fid:X"},
        KeyCase{"two_digits_has_no_base", "5", "12", "case:5"},
        KeyCase{"two_digits_blank_case_dropped", "", "12", std::nullopt},
        KeyCase{"euro_sign_end", "8", "A0\xE2\x82\xAC", "case:8"},
        KeyCase{"base_keeps_inner_blank", "", "AB 01", "fid:AB "},
        KeyCase{"file_id_trimmed_first", "", " Q12 ", "fid:Q"},
        KeyCase{"punctuation_and_zeros", "00-12-3", "", "case:123"},
        KeyCase{"only_zeros", "000", "", "case:0"},
        KeyCase{"no_digits_keeps_text", " Abc ", "", "case:Abc"},
        KeyCase{"no_digits_case_sensitive", "abc", "", "case:abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// The suffix is the last two bytes of the trimmed id, and both must be digits: "A01" gives 1 and "
// 99 " gives 99. "7" is too short, and "A1x" ends in a non-digit. A base needs at least one byte
// before the suffix, so "12" has none.
TEST(FileIdSuffix, Table) {
    EXPECT_EQ(file_id_suffix("A01"), 1);
    EXPECT_EQ(file_id_suffix("12"), 12);
    EXPECT_EQ(file_id_suffix(" 99 "), 99);
    EXPECT_EQ(file_id_suffix("7"), std::nullopt);
    EXPECT_EQ(file_id_suffix("A1x"), std::nullopt);
    EXPECT_EQ(file_id_suffix("A\xE2\x82\xAC"), std::nullopt);
    EXPECT_EQ(file_id_base("12"), std::nullopt);
    EXPECT_EQ(file_id_base("X07"), std::optional<std::string_view>("X"));
}

// The keys are case:10, case:9, case:ABC and fid:Z. Compared bytewise, "1" sorts before "9" and
// "case:" before "fid:". The group with a blank case number takes its base "Z" as its case number.
TEST(GroupCaseRows, OrdersCasesByKeyBytes) {
    const auto cases = group_case_rows({person("9", ""), person("", "Z01"), person("ABC", ""), person("10", "")});
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(cases[0].case_number, "10");
    EXPECT_EQ(cases[1].case_number, "9");
    EXPECT_EQ(cases[2].case_number, "ABC");
    EXPECT_EQ(cases[3].case_number, "Z");
}

// Rows without a key are dropped everywhere, not just from their own group: none of them appears
// in any case's source rows.
TEST(GroupCaseRows, DropsRowsWithoutKeyEverywhere) {
    const auto cases = group_case_rows({person("", ""), person("1", "")});
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0].source_rows.size(), 1u);
    EXPECT_TRUE(group_case_rows({person(" ", " ")}).empty());
}

// "2024-0007" and "20240007" both reduce to case:20240007. "abc" and "ABC" stay apart, which gives
// three cases, and the merged one sorts first.
TEST(GroupCaseRows, CaseNumbersDifferingInPunctuationOrZerosFormOneCase) {
    const auto cases = group_case_rows({person("2024-0007", ""), person("20240007", ""), person("abc", ""),
                                        person("ABC", "")});
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].source_rows.size(), 2u);
}

// The shared base A joins both rows. The case number comes from the A01 row, and when that row is
// blank it falls back to the base "A". Source rows are ordered by file id.
TEST(BuildCaseSummary, FileIdBaseJoinsDifferentCaseNumbers) {
    auto cases = group_case_rows({person("200", "A02"), person("100", "A01")});
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0].case_number, "100");
    EXPECT_EQ(file_ids(cases[0].source_rows), (std::vector<std::string>{"A01", "A02"}));

    cases = group_case_rows({person("200", "A02"), person("", "A01")});
    EXPECT_EQ(cases[0].case_number, "A");
}

// With no 01 suffix, B02 becomes main, the flag is set and B03 is attached.
TEST(BuildCaseSummary, NoZeroOneMain) {
    const auto summary = build_case_summary({person("5", "B03"), person("5", "B02")});
    EXPECT_EQ(summary.main_file_id, "B02");
    EXPECT_TRUE(summary.has_missing_01_main);
    EXPECT_EQ(file_ids(summary.attached_people), (std::vector<std::string>{"B03"}));
    EXPECT_EQ(summary.attached_people_count, 1u);
}

// Only the first B01 row supplies the main person. Both B01 rows still contribute notes and source
// rows, and the duplicate is not counted as attached.
TEST(BuildCaseSummary, EachFileIdContributesItsFirstRow) {
    CaseRow first = person("5", "B01");
    first.notes_file_history = "first note";
    first.first_name = "First";
    CaseRow second = person("5", "B01");
    second.notes_file_history = "second note";
    second.first_name = "Second";
    const auto summary = build_case_summary({person("5", "B02"), first, second});
    EXPECT_EQ(summary.source_rows.size(), 3u);
    EXPECT_EQ(summary.main_file_id, "B01");
    EXPECT_FALSE(summary.has_missing_01_main);
    EXPECT_EQ(summary.main_person.first_name, "First");
    EXPECT_EQ(summary.attached_people_count, 1u);
    EXPECT_EQ(summary.attached_people[0].file_id, "B02");
    ASSERT_EQ(summary.imported_history_notes.size(), 2u);
    EXPECT_EQ(summary.imported_history_notes[0].note, "first note");
    EXPECT_EQ(summary.imported_history_notes[1].note, "second note");
}

// With only blank file ids, the first row is main and nothing is attached.
TEST(BuildCaseSummary, AllBlankFileIdsFallBackToAllRows) {
    CaseRow a = person("5", "");
    a.first_name = "A";
    CaseRow b = person("5", "");
    b.first_name = "B";
    const auto summary = build_case_summary({a, b});
    EXPECT_EQ(summary.main_person.first_name, "A");
    EXPECT_EQ(summary.main_file_id, "");
    EXPECT_TRUE(summary.attached_people.empty());
    EXPECT_TRUE(summary.has_missing_01_main);
}

// Ids without a suffix, like "Q", sort after those that have one.
TEST(BuildCaseSummary, MainIsSuffixOneEvenAfterTwoDigitIds) {
    // In a case-number group only two-digit ids have suffixes; 01 sorts first.
    const auto summary = build_case_summary({person("5", "07"), person("5", "01"), person("5", "Q")});
    EXPECT_EQ(summary.main_file_id, "01");
    EXPECT_EQ(file_ids(summary.source_rows), (std::vector<std::string>{"01", "07", "Q"}));
}

// Status and location fall back to a later row when the main row's value is blank. Tags come from
// the main row. The test expects the report number to be empty even though another row has one.
// Type is empty because no row has it.
TEST(BuildCaseSummary, FirstNonBlankFieldsEachChosenByThemselves) {
    CaseRow main = person("5", "C01");
    main.status = " ";
    main.tags = "t-main";
    CaseRow other = person("5", "C02");
    other.status = "Open";
    other.report_number = "R-9";
    other.incident_location = "Hall";
    other.tags = "t-other";
    const auto summary = build_case_summary({other, main});
    EXPECT_EQ(summary.status, "Open");
    EXPECT_EQ(summary.report_number, "");
    EXPECT_EQ(summary.location, "Hall");
    EXPECT_EQ(summary.tags, "t-main");
    EXPECT_EQ(summary.type, "");
}

struct NoteCase {
    const char* name;
    std::string notes;
    std::string msg_id;
    bool present;
    std::optional<std::string> category;
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class HistoryNoteTest : public ::testing::TestWithParam<NoteCase> {};

// A note exists when either the notes or the message id is non-blank. Its category is the trimmed
// first line of the notes, and it is none when the notes are empty.
TEST_P(HistoryNoteTest, NoteAndCategory) {
    CaseRow row = person("5", "D01");
    row.notes_file_history = GetParam().notes;
    row.note_msg_id = GetParam().msg_id;
    const auto summary = build_case_summary({row});
    ASSERT_EQ(summary.imported_history_notes.size(), GetParam().present ? 1u : 0u);
    if (GetParam().present) EXPECT_EQ(summary.imported_history_notes[0].category, GetParam().category);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HistoryNoteTest,
    ::testing::Values(
        NoteCase{"no_note_no_msg", " ", " ", false, std::nullopt},
        NoteCase{"msg_id_only", "", "m-1", true, std::nullopt},
        NoteCase{"one_line_is_category", "Called parent", "", true, "Called parent"},
        NoteCase{"crlf_first_line", "Intake \r\nDetails", "", true, "Intake"},
        NoteCase{"lf_first_line", "Hearing\nset for May", "", true, "Hearing"}),
    [](const auto& info) { return std::string(info.param.name); });

// Identical notes collapse within one file id. The same note under another file id is kept.
TEST(HistoryNotes, DuplicatesOnlyWithinOneFileId) {
    CaseRow a = person("5", "E01");
    a.notes_file_history = "Same";
    a.note_subject = "S";
    a.note_msg_id = "7";
    CaseRow b = a;
    CaseRow c = a;
    c.file_id = "E02";
    const auto summary = build_case_summary({a, b, c});
    ASSERT_EQ(summary.imported_history_notes.size(), 2u);
    EXPECT_EQ(summary.imported_history_notes[0].file_id, "E01");
    EXPECT_EQ(summary.imported_history_notes[1].file_id, "E02");
}

// Duplicates are removed per case, so each case keeps its own copy.
TEST(HistoryNotes, SameNoteOnTwoCasesListedInBoth) {
    CaseRow a = person("1", "");
    a.notes_file_history = "Shared";
    CaseRow b = person("2", "");
    b.notes_file_history = "Shared";
    const auto cases = group_case_rows({a, b});
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].imported_history_notes.size(), 1u);
    EXPECT_EQ(cases[1].imported_history_notes.size(), 1u);
}

// attachedPeopleCount must be a JSON number and hasMissing01Main a boolean. A missing category is
// JSON null, and an empty case list serialises as "[]".
TEST(SerializeCaseSummary, KeysInOrderAndNullCategory) {
    CaseRow row = person("5", "F01");
    row.note_msg_id = "m";
    const Json json = serialize_case_summary(build_case_summary({row}));
    const std::vector<std::string> expected = {
        "caseNumber", "mainFileId", "reportNumber", "assignee", "status", "type", "createdDate",
        "mainPerson", "attachedPeopleCount", "hasMissing01Main", "tags", "milestones", "deadline",
        "location", "locationSpecific", "referredBy", "reportedDate", "attachedPeople", "sourceRows",
        "importedHistoryNotes"};
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(json["attachedPeopleCount"], 0);
    EXPECT_EQ(json["hasMissing01Main"], false);
    EXPECT_EQ(json["sourceRows"].size(), 1u);
    EXPECT_EQ(json["mainPerson"]["fileId"], "F01");
    const Json& note = json["importedHistoryNotes"][0];
    std::vector<std::string> note_keys;
    for (const auto& item : note.items()) note_keys.push_back(item.key());
    EXPECT_EQ(note_keys, (std::vector<std::string>{"fileId", "personName", "note", "authorName", "subject",
                                                   "category", "noteStatus", "dateCreatedUtc", "lastEditedUtc",
                                                   "msgId"}));
    EXPECT_TRUE(note["category"].is_null());
    EXPECT_EQ(cases_to_json({}).dump(), "[]");
}

}  // namespace
}  // namespace vantrel
