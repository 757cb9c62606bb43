// The answer written from the folded table: the same document as the JSON
// tree of the case records, in one pass, sized once, and the same again when
// the table, the fold and the buffer are reused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sql_cases/case_fold.hpp"
#include "case_records/case_records.hpp"
#include "sql_cases/json_escape.hpp"
#include "sql_cases/json_text.hpp"

namespace vantrel {
namespace {

std::string tree_text(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The writer escapes what the tree writes as UTF-8, so the two agree as parsed values.
Json as_parsed(const std::string& text) { return Json::parse(text); }
Json tree_parsed(const Json& json) { return Json::parse(tree_text(json)); }

bool all_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

CaseRow person(std::string case_number, std::string file_id) {
    CaseRow row;
    row.case_number = std::move(case_number);
    row.file_id = std::move(file_id);
    return row;
}

std::vector<CaseRow> mixed_rows(int seed) {
    std::vector<CaseRow> rows;
    CaseRow a = person("5", "G01");
    a.email = "a\"b\\c@example.org";
    a.notes_file_history = "Line one\r\n\ttabbed \x01 \xC3\xA9";
    a.note_msg_id = "m1";
    a.full_name = "Ann \xE2\x82";  // cut in the middle of a character
    rows.push_back(a);
    CaseRow b = person("5", "G02");
    b.phone = "555";
    b.email = "";  // present but empty: "" rather than null
    b.status = "Open\x7F";
    rows.push_back(b);
    rows.push_back(person("9", ""));
    CaseRow c = person("", "H\xED\xA0\x80" "01");  // a surrogate's bytes in the base
    c.notes_file_history = "\xFF\xFEnote\nsecond";
    c.note_subject = "S:1";
    rows.push_back(c);
    for (int i = 0; i < 40; ++i) {
        CaseRow r = person(std::to_string((i * 7 + seed) % 13), "K" + std::to_string(i % 5) + "0" + std::to_string(i % 3));
        r.notes_file_history = i % 4 ? "note " + std::to_string(i % 6) : "";
        r.note_msg_id = i % 5 ? "" : "msg";
        r.tags = i % 3 ? "" : "tag " + std::to_string(i);
        rows.push_back(r);
    }
    return rows;
}

struct Folded {
    CaseTable table;
    CaseFold fold;
};

void fill(Folded& folded, const std::vector<CaseRow>& rows) {
    folded.table.clear();
    for (const auto& row : rows) ASSERT_TRUE(add_case_row(folded.table, row));
    folded.fold.fold_all(folded.table);
}

TEST(CaseListJson, SameDocumentAsTheTreeSizedOnceWithCaseSpans) {
    Folded folded;
    fill(folded, mixed_rows(0));
    const Json tree = cases_to_json(case_summaries(folded.table, folded.fold));
    ASSERT_GT(tree.size(), 5u);

    CaseListWriter writer;
    std::string json;
    std::vector<CaseSpan> spans;
    writer.write(folded.table, folded.fold, json, &spans);
    EXPECT_EQ(as_parsed(json), tree_parsed(tree));
    EXPECT_TRUE(all_ascii(json));
    EXPECT_EQ(json.size(), case_list_json_size(folded.table, folded.fold));
    ASSERT_EQ(spans.size(), tree.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(as_parsed(json.substr(spans[i].begin, spans[i].end - spans[i].begin)), tree_parsed(tree[i])) << i;
    }
}

TEST(CaseListJson, NoCasesIsAnEmptyArray) {
    Folded folded;
    fill(folded, {person(" ", "")});
    std::string json = "left over";
    CaseListWriter().write(folded.table, folded.fold, json);
    EXPECT_EQ(json, "[]");
}

TEST(CaseListJson, ReusedMemoryGivesTheSameTextAsFreshMemory) {
    Folded kept;
    CaseListWriter writer;
    std::string json;
    fill(kept, mixed_rows(1));
    writer.write(kept.table, kept.fold, json);
    const std::size_t capacity = json.capacity();

    // A second, different load into the same table, fold and buffer...
    fill(kept, mixed_rows(2));
    writer.write(kept.table, kept.fold, json);
    Folded fresh;
    fill(fresh, mixed_rows(2));
    std::string fresh_json;
    CaseListWriter().write(fresh.table, fresh.fold, fresh_json);
    EXPECT_EQ(json, fresh_json);

    // ...and the first one again, within the memory it already had.
    fill(kept, mixed_rows(1));
    writer.write(kept.table, kept.fold, json);
    EXPECT_EQ(as_parsed(json), tree_parsed(cases_to_json(case_summaries(kept.table, kept.fold))));
    EXPECT_LE(json.capacity(), std::max(capacity, json.size()));
}

// A buffer large enough that its fresh pages are made on another thread while
// the writer fills it: the text is the same as written into kept memory.
TEST(CaseListJson, LargeFreshBufferMatchesKeptOne) {
    std::vector<CaseRow> rows;
    for (int i = 0; i < 24000; ++i) {
        CaseRow row = person(std::to_string(i / 3), "P" + std::to_string(i / 3) + "0" + std::to_string(i % 3 + 1));
        row.notes_file_history = std::string(300, 'n') + "\r\n" + std::to_string(i);
        rows.push_back(std::move(row));
    }
    Folded folded;
    fill(folded, rows);
    std::string fresh;
    CaseListWriter writer;
    writer.write(folded.table, folded.fold, fresh);
    ASSERT_GT(fresh.size(), 32u << 20);
    std::string kept = fresh;
    writer.write(folded.table, folded.fold, kept);
    EXPECT_TRUE(fresh == kept);
    EXPECT_EQ(fresh.size(), case_list_json_size(folded.table, folded.fold));
}

// The answer in runs: each a JSON array of whole cases, every run but the last
// at least the run size, and all their elements, their people put back in
// place, the whole answer in order. A single run is the whole answer itself.
TEST(CaseListJson, RunsOfWholeCasesMakeTheWholeAnswer) {
    Folded folded;
    fill(folded, mixed_rows(3));
    std::string whole;
    CaseListWriter writer;
    writer.write(folded.table, folded.fold, whole);
    const Json expected = as_parsed(whole);
    ASSERT_GT(expected.size(), 5u);

    struct Sizes {
        std::size_t run_bytes;
        bool several_runs;
    };
    for (const Sizes sizes : {Sizes{1, true}, Sizes{whole.size() / 3, true}, Sizes{whole.size() + 1, false}}) {
        std::vector<std::string> runs;
        std::string last = writer.write_runs(folded.table, folded.fold, sizes.run_bytes,
                                             [&runs](std::string run) { runs.push_back(std::move(run)); });
        runs.push_back(std::move(last));
        EXPECT_EQ(runs.size() > 1, sizes.several_runs) << sizes.run_bytes;
        if (!sizes.several_runs) {
            EXPECT_EQ(runs.front(), whole);
            continue;
        }
        if (sizes.run_bytes == 1) EXPECT_EQ(runs.size(), expected.size());
        Json elements = Json::array();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const Json run = as_parsed(runs[i]);
            ASSERT_TRUE(run.is_array());
            EXPECT_FALSE(run.empty());
            if (i + 1 < runs.size()) EXPECT_GE(runs[i].size(), sizes.run_bytes);
            for (const auto& element : run) {
                EXPECT_TRUE(element["mainPerson"].is_number());
                for (const auto& person : element["attachedPeople"]) EXPECT_TRUE(person.is_number());
            }
            for (const auto& element : with_people_put_back(run)) elements.push_back(element);
        }
        EXPECT_EQ(elements, expected) << sizes.run_bytes;
    }
}

// A person that is none of its case's source rows (no fold makes one) goes in
// a run whole: nothing of it is lost.
TEST(CaseListJson, APersonOutsideItsCaseGoesInARunWhole) {
    Folded folded;
    fill(folded, mixed_rows(4));
    auto& cases = folded.fold.cases;
    const auto with_people = std::find_if(cases.begin(), cases.end(), [](const FoldedCase& c) {
        return c.people_end > c.people_begin;
    });
    ASSERT_NE(with_people, cases.end());
    const std::uint32_t elsewhere = folded.fold.case_rows[cases.back().rows_begin];
    ASSERT_NE(&*with_people, &cases.back());
    cases.front().main_row = elsewhere;
    folded.fold.attached[with_people->people_begin] = elsewhere;
    const Json expected = tree_parsed(cases_to_json(case_summaries(folded.table, folded.fold)));

    std::vector<std::string> runs;
    CaseListWriter writer;
    std::string last =
        writer.write_runs(folded.table, folded.fold, 1, [&](std::string run) { runs.push_back(std::move(run)); });
    runs.push_back(std::move(last));
    ASSERT_EQ(runs.size(), expected.size());
    const auto at = static_cast<std::size_t>(with_people - cases.begin());
    EXPECT_TRUE(as_parsed(runs.front())[0]["mainPerson"].is_object());
    EXPECT_TRUE(as_parsed(runs[at])[0]["attachedPeople"][0].is_object());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(with_people_put_back(as_parsed(runs[i]))[0], expected[i]) << i;
    }
}

struct EscapeCase {
    const char* name;
    std::string text;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class JsonEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

// The one-pass escaper writes, in ASCII, the value the JSON tree's dump with
// replacement writes, and its measure agrees with what it writes.
TEST_P(JsonEscapeTest, AsTheTreeWithReplacement) {
    const std::string& text = GetParam().text;
    std::string body;
    append_json_text(body, text);
    EXPECT_EQ(as_parsed("\"" + body + "\""), tree_parsed(Json(text)));
    EXPECT_TRUE(all_ascii(body)) << body;
    const JsonTextScan scan = scan_json_text(text);
    EXPECT_EQ(scan.length, body.size());
    EXPECT_EQ(scan.plain, body == text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonEscapeTest,
    ::testing::Values(
        EscapeCase{"empty", ""},
        EscapeCase{"plain_long", "a plain text longer than eight bytes, twice over"},
        EscapeCase{"quotes_backslash_controls", "\"q\" \\ \b\f\n\r\t \x01\x1F end"},
        EscapeCase{"delete_is_kept", "a\x7F" "b"},
        EscapeCase{"multibyte", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x80\xA9"},
        EscapeCase{"lone_continuation", "ab\x80" "cd"},
        EscapeCase{"invalid_lead", "\xC0\xAF \xF5\x80\x80\x80 \xFF"},
        EscapeCase{"cut_sequence_then_ascii", "\xE2\x82" "A"},
        EscapeCase{"cut_four_byte_at_end", "x\xF0\x9F\x98"},
        EscapeCase{"overlong_three_byte", "\xE0\x80\x80"},
        EscapeCase{"surrogate_bytes", "\xED\xA0\x80\xED\xBF\xBF"},
        EscapeCase{"past_u10ffff", "\xF4\x90\x80\x80"},
        EscapeCase{"invalid_after_eight_plain", "12345678\x80\"12345678\xC3"},
        EscapeCase{"lead_then_lead", "\xC3\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonEscape, NonAsciiAsUnitEscapesWithSurrogatePairs) {
    const struct {
        std::string text;
        std::string body;
    } cases[] = {
        {"\xC3\xBC", "\\u00fc"},
        {"\xE2\x82\xAC", "\\u20ac"},
        {"\xEF\xBF\xBF", "\\uffff"},
        {"\xF0\x9F\x98\x80", "\\ud83d\\ude00"},
        {"\xF4\x8F\xBF\xBF", "\\udbff\\udfff"},
        {"a\xFF" "b", "a\\ufffdb"},
    };
    for (const auto& c : cases) {
        std::string body;
        append_json_text(body, c.text);
        EXPECT_EQ(body, c.body);
    }
}

}  // namespace
}  // namespace vantrel
