/*
 * Table-driven tests for the milestone helpers. normalize_milestones turns loosely written
 * milestone text into one item per line. merge_milestone_text and add_milestone_row build up text
 * per file id in a MilestoneMap. find_column picks the file-id and milestone columns from a header
 * list, and apply_milestones writes the merged text into a CaseTable. Each case struct carries a
 * name, which PrintTo and the suite's name generator both use, so a failure shows that name
 * instead of the raw strings.
 */
#include <gtest/gtest.h>

#include "case_rows/case_row.hpp"
#include "sql_cases/milestones.hpp"

namespace vantrel {
namespace {

struct NormalizeCase {
    const char* name;
    std::string input;
    std::string expected;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeMilestonesTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeMilestonesTest, OneItemPerLine) {
    EXPECT_EQ(normalize_milestones(GetParam().input), GetParam().expected);
}

// A bar or semicolon splits items only with blanks next to it, as in the second case; written
// tight as 'Filed|Reviewed' or 'A;B' it stays. A written backslash-n, or backslash-r backslash-n,
// becomes a line break, but a lone written backslash-r stays literal. Leading bullet marks are
// removed, a line of marks alone is dropped, and a quoted hyphen survives as text.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeMilestonesTest,
    ::testing::Values(
        NormalizeCase{"wrapped_semicolon_list", "\"[Intake complete; Hearing set]\"", "Intake complete\nHearing set"},
        NormalizeCase{"bars_and_semicolons", "Filed | Reviewed; Closed", "Filed\nReviewed\nClosed"},
        NormalizeCase{"bar_without_blanks_kept", "Filed|Reviewed", "Filed|Reviewed"},
        NormalizeCase{"semicolon_without_blank_kept", "A;B", "A;B"},
        NormalizeCase{"written_crlf_escape", "Filed\\r\\nClosed", "Filed\nClosed"},
        NormalizeCase{"written_lf_escape", "Filed\\nClosed", "Filed\nClosed"},
        NormalizeCase{"lone_written_cr_stays", "Filed\\rClosed", "Filed\\rClosed"},
        NormalizeCase{"real_crlf_and_cr", "A\r\nB\rC", "A\nB\nC"},
        NormalizeCase{"bullets_removed", "* Filed\n- Closed\n  -* Done", "Filed\nClosed\nDone"},
        NormalizeCase{"marks_only_dropped", "A\n * - \nB", "A\nB"},
        NormalizeCase{"quoted_hyphen_stays", "A\n\"-\"", "A\n-"},
        NormalizeCase{"escaped_quote_unescaped", "Said \\\"yes\\\" today", "Said \"yes\" today"},
        NormalizeCase{"item_quotes_stripped", "\"A\"; \"B\"", "A\nB"},
        NormalizeCase{"empty_lines_dropped", "\n\nA\n\n", "A"},
        NormalizeCase{"nothing_left", " [\"\"] ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct MergeCase {
    const char* name;
    std::string stored;
    std::string addition;
    std::string expected;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeMilestonesTest : public ::testing::TestWithParam<MergeCase> {};

// The addition is appended on a new line unless stored already contains it as a substring. 'In'
// inside 'Intake' counts as contained, but the same two lines in another order do not, so they are
// appended whole.
TEST_P(MergeMilestonesTest, AppendsUnlessContained) {
    std::string stored = GetParam().stored;
    merge_milestone_text(stored, GetParam().addition);
    EXPECT_EQ(stored, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MergeMilestonesTest,
    ::testing::Values(
        MergeCase{"new_line", "Intake", "Review", "Intake\nReview"},
        MergeCase{"whole_line_contained", "Intake\nReview", "Intake", "Intake\nReview"},
        MergeCase{"substring_contained", "Intake\nReview", "In", "Intake\nReview"},
        MergeCase{"two_lines_contained", "Intake\nReview", "Intake\nReview", "Intake\nReview"},
        MergeCase{"reordered_not_contained", "Intake\nReview", "Review\nIntake", "Intake\nReview\nReview\nIntake"}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows with an empty file id or empty text are ignored, so only A01 remains. Its repeated Intake
// is absorbed by the contained-text rule, and first-seen order is kept.
TEST(AddMilestoneRow, SkipsEmptyAndMergesInOrder) {
    MilestoneMap map;
    add_milestone_row(map, "A01", "Intake");
    add_milestone_row(map, "A01", "Review");
    add_milestone_row(map, "A01", "Intake");
    add_milestone_row(map, "", "Lost");
    add_milestone_row(map, "B01", "");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map["A01"], "Intake\nReview");
}

struct CandidateCase {
    const char* name;
    std::vector<std::string> columns;
    std::optional<std::string> file_id_column;
    std::optional<std::string> milestones_column;
};

void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }

class FindColumnTest : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(FindColumnTest, CandidatesInOrder) {
    EXPECT_EQ(find_column(GetParam().columns, FILE_ID_COLUMN_CANDIDATES), GetParam().file_id_column);
    EXPECT_EQ(find_column(GetParam().columns, MILESTONE_COLUMN_CANDIDATES), GetParam().milestones_column);
}

// Each candidate list is tried in its own order, not the table's, so file_id beats File ID even
// though File ID comes first. Names match after trimming and with case kept. The answer is the
// column name exactly as listed, blanks included, and of two columns that trim alike the earlier
// one wins.
INSTANTIATE_TEST_SUITE_P(
    Table, FindColumnTest,
    ::testing::Values(
        CandidateCase{"no_table", {}, std::nullopt, std::nullopt},
        CandidateCase{"candidate_order_beats_column_order", {"File ID", "file_id", "all_milestones", "milestones"},
                      "file_id", "milestones"},
        CandidateCase{"only_spaced_file_id", {"File ID", "Milestones"}, "File ID", "Milestones"},
        CandidateCase{"trimmed_name_answered_as_listed", {"file_id ", " MILESTONES"}, "file_id ", " MILESTONES"},
        CandidateCase{"first_listed_of_equal_trims", {" file_id", "file_id"}, " file_id", std::nullopt},
        CandidateCase{"case_sensitive", {"File_Id", "milestoneS"}, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Only rows whose file id appears in the map get new milestone text. A02 keeps its bracketed text
// unchanged, so skipped rows are not normalized.
TEST(ApplyMilestones, ReplacesOnlyFoundRows) {
    const MilestoneMap map = {{"A01", "Intake\nReview"}};
    CaseTable table;
    CaseRow found;
    found.file_id = "A01";
    found.milestones = "own text";
    ASSERT_TRUE(add_case_row(table, found));
    CaseRow missing;
    missing.file_id = "A02";
    missing.milestones = "[own; text]";
    ASSERT_TRUE(add_case_row(table, missing));

    ASSERT_TRUE(apply_milestones(table, map));
    EXPECT_EQ(table.text(0, f_milestones), "Intake\nReview");
    EXPECT_EQ(table.text(1, f_milestones), "[own; text]");
}

}  // namespace
}  // namespace vantrel
