// Held answers (one read per token, dropped with their page) and the framing
// of array answers into parts of whole elements the page parses one at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "core/json.hpp"
#include "platform/shell/answer_pieces.hpp"
#include "platform/shell/answer_store.hpp"

namespace vantrel::platform {
namespace {

// The pieces parsed as the page parses them, one "[" + piece + "]" after another.
Json reassembled(const std::string& text, const std::vector<std::size_t>& pieces) {
    // pieces is a flat list of begin/end byte offsets; each slice is wrapped in brackets and
    // parsed, so for "[1,22]" the pieces {1,2,3,5} give "[1]" and "[22]", which are joined back
    // into one array.
    Json out = Json::array();
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const Json part = Json::parse("[" + text.substr(pieces[i], pieces[i + 1] - pieces[i]) + "]");
        for (const auto& element : part) out.push_back(element);
    }
    return out;
}

struct FramingCase {
    const char* label;
    std::string text;
    std::size_t elements;  // 0: not framed, the page parses the text at once
};

TEST(AnswerPieces, OneElementPerPieceReassemblesTheArray) {
    const std::vector<FramingCase> cases = {
        {"one number", "[1]", 1},
        {"blanks everywhere", " \n[ 1 ,\t2 ,\r\n3 ] \n", 3},
        {"brackets, braces and commas inside strings", R"(["a,]", "}{", "[[", {"k":"],"}])", 4},
        {"escaped quote and trailing backslash", R"(["a\"],", "b\\", "\\\"", "c"])", 4},
        {"nested arrays and objects", R"([[1,[2,3]],{"a":[{"b":{}}]},[],{}])", 4},
        {"literals and non-ASCII text", R"([null,true,false,-1.5e3,"Søren Élodie ✓"])", 5},
        {"the case list's shape", R"([{"caseNumber":"2025-1","people":[{"n":"A"}]},{"caseNumber":"2025-2","people":[]}])", 2},
        {"empty array", "[]", 0},
        {"an object", R"({"a":[1,2]})", 0},
        {"a string", R"("[1,2]")", 0},
        {"empty text", "", 0},
        {"never closed", "[1,2", 0},
        {"string never closed", R"([1,"abc)", 0},
        {"text after the array", "[1] 2", 0},
        {"a missing element", "[1,,2]", 0},
        {"a trailing comma", "[1,]", 0},
        {"a stray brace", "[1},2]", 0},
    };
    // With a size of 1 every element becomes its own piece, so there are twice as many offsets as
    // elements; anything that is not a well-formed, non-empty top-level array yields no pieces at
    // all. Commas, brackets, braces and escaped quotes inside strings must not end an element.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto pieces = json_array_pieces(c.text, 1);
        EXPECT_EQ(pieces.size(), 2 * c.elements);
        if (c.elements == 0) continue;
        EXPECT_EQ(reassembled(c.text, pieces), Json::parse(c.text));
    }
}

// Every piece but the last reaches at least 300 bytes before it is closed at an element boundary,
// so 200 elements give more than 5 pieces but fewer than 200; the `",]` in each text checks that
// string contents do not end an element.
TEST(AnswerPieces, GroupsWholeElementsUpToTheSize) {
    Json array = Json::array();
    for (int i = 0; i < 200; ++i) array.push_back({{"n", i}, {"text", std::string(i % 13, 'x') + "\",]"}});
    const std::string text = array.dump();
    const auto pieces = json_array_pieces(text, 300);
    ASSERT_GT(pieces.size(), 2u * 5);
    ASSERT_LT(pieces.size(), 2u * 200);
    for (std::size_t i = 0; i + 3 < pieces.size(); i += 2) {
        EXPECT_GE(pieces[i + 1] - pieces[i], 300u) << "piece " << i / 2 << " ended early";
    }
    EXPECT_EQ(reassembled(text, pieces), array);
}

TEST(AnswerParts, PartsAreRunsOfWholeElementsThatCoverTheArray) {
    Json array = Json::array();
    // Each text holds a brace, a quote, a comma and a multi-byte UTF-8 character, so a wrong
    // boundary would either break the parse or change the reassembled array.
    for (int i = 0; i < 300; ++i) array.push_back({{"n", i}, {"text", std::string(i % 17, 'y') + "}\",\xC3\xA4"}});
    const std::string text = array.dump();
    const auto parts = answer_parts(text, 1000);
    ASSERT_GT(parts.size(), 3u);
    Json out = Json::array();
    for (const auto& part : parts) {
        EXPECT_TRUE(part.elements);
        // As the page parses a part: "[" + its bytes + "]".
        for (const auto& element : Json::parse("[" + text.substr(part.begin, part.end - part.begin) + "]")) {
            out.push_back(element);
        }
    }
    EXPECT_EQ(out, array);
}

// Strings, null, objects and even an empty array come back as a single part covering the whole
// text, with elements false, so the page parses the text as it stands.
TEST(AnswerParts, AnythingButAnArrayIsOneWholePart) {
    for (const std::string text : {R"("Unable to log in to SQL Server.")", "null", "[]", R"({"state":"idle"})"}) {
        const auto parts = answer_parts(text, 1);
        ASSERT_EQ(parts.size(), 1u) << text;
        EXPECT_EQ(parts[0].begin, 0u);
        EXPECT_EQ(parts[0].end, text.size());
        EXPECT_FALSE(parts[0].elements) << text;
    }
}

using Ranges = std::vector<AnswerPart>;

// keep returns one token per range, in range order. On "[1,22,333]" the range {1,5} is "1,22" and
// {6,9} is "333". Only an exact, full token is accepted, each only once, in any order, and the
// store holds nothing after both reads.
TEST(AnswerStore, EachPartIsReadOnceByItsToken) {
    AnswerStore store;
    const auto page = store.begin_page();
    const auto tokens = store.keep(page, "[1,22,333]", Ranges{{1, 5}, {6, 9}});
    ASSERT_TRUE(tokens);
    ASSERT_EQ(tokens->size(), 2u);
    for (const auto& token : *tokens) EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}"))) << token;
    EXPECT_NE((*tokens)[0], (*tokens)[1]);

    EXPECT_EQ(store.take(std::string(64, '0')), std::nullopt) << "a guessed token";
    EXPECT_EQ(store.take((*tokens)[1].substr(0, 63)), std::nullopt) << "a prefix of a token";
    const auto second = store.take((*tokens)[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes(), "333");
    EXPECT_EQ(store.take((*tokens)[1]), std::nullopt) << "the second read";
    const auto first = store.take((*tokens)[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes(), "1,22");
    EXPECT_EQ(store.held(), 0u);
}

// The parts of an answer share its bytes, so the weak pointer expires once the last part is taken
// and that taken copy is destroyed. begin_page drops the unread parts of earlier pages, and keep
// refuses a page that is no longer current, so a late answer is never held for the new page.
TEST(AnswerStore, ANewPageDropsTheAnswersOfTheOldOne) {
    AnswerStore store;
    const auto old_page = store.begin_page();
    const auto unread = store.keep(old_page, "old", Ranges{{0, 3}});
    ASSERT_TRUE(unread);
    std::weak_ptr<const std::string> bytes;
    {
        auto peek = store.take(unread->front());
        ASSERT_TRUE(peek);
        bytes = peek->answer;
    }
    EXPECT_TRUE(bytes.expired()) << "the answer is freed once its last part is read";

    const auto dropped = store.keep(old_page, "dropped", Ranges{{0, 7}});
    ASSERT_TRUE(dropped);
    const auto new_page = store.begin_page();
    EXPECT_EQ(store.held(), 0u);
    EXPECT_EQ(store.take(dropped->front()), std::nullopt);
    EXPECT_EQ(store.keep(old_page, "late answer of the old page", Ranges{{0, 4}}), std::nullopt);
    EXPECT_EQ(store.held(), 0u);
    EXPECT_TRUE(store.keep(new_page, "new", Ranges{{0, 3}}));
}

// What the engine reads from a part, `chunk` bytes at a time.
std::string served(const HeldPart& part, std::size_t chunk) {
    std::string out;
    std::string buffer(chunk, '\0');
    for (std::size_t at = 0;;) {
        const std::size_t got = part.read(at, buffer.data(), chunk);
        if (got == 0) break;
        out.append(buffer, 0, got);
        at += got;
    }
    return out;
}

// A part flagged as elements is served as "[" + bytes + "]", and its size counts both brackets:
// {1,18} covers the 17 bytes `{"a":1},{"b":[2]}` and is served as 19. A part not flagged is served
// as is; chunk sizes of 1, 2 and 7 cross the bracket boundaries.
TEST(AnswerStore, ARunOfElementsIsServedInBrackets) {
    struct ServedCase {
        const char* label;
        AnswerPart part;
        std::string served;
    };
    const std::string answer = R"([{"a":1},{"b":[2]},"c"])";
    const std::vector<ServedCase> cases = {
        {"a run of elements", {1, 18, true}, R"([{"a":1},{"b":[2]}])"},
        {"one element", {19, 22, true}, R"(["c"])"},
        {"a whole text", {0, answer.size(), false}, answer},
        {"an empty range", {5, 5, true}, "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AnswerStore store;
        const auto tokens = store.keep(store.begin_page(), answer, {c.part});
        ASSERT_TRUE(tokens);
        const auto part = store.take(tokens->front());
        ASSERT_TRUE(part);
        EXPECT_EQ(part->size(), c.served.size());
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}}) {
            EXPECT_EQ(served(*part, chunk), c.served) << "read " << chunk << " bytes at a time";
        }
        char byte = 0;
        EXPECT_EQ(part->read(part->size(), &byte, 1), 0u) << "nothing past the end";
    }
}

// A writer of runs waits for its own unread runs only: until enough are read,
// until the page goes, or, when none is read for a while, not at all.
TEST(AnswerStore, AWriterWaitsForItsUnreadRuns) {
    using namespace std::chrono_literals;
    struct WaitCase {
        const char* label;
        std::function<void(AnswerStore&, const std::vector<std::string>& runs)> reader;
        bool answer;
        std::size_t still_held;
    };
    const std::vector<WaitCase> cases = {
        {"a run is read", [](AnswerStore& store, const auto& runs) { store.take(runs[1]); }, true, 2},
        {"the page goes", [](AnswerStore& store, const auto&) { store.begin_page(); }, true, 0},
        {"nothing is read", [](AnswerStore&, const auto&) {}, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AnswerStore store;
        const auto page = store.begin_page();
        std::vector<std::string> runs;
        for (const char* run : {"[1]", "[2]", "[3]"}) runs.push_back(store.keep(page, run, Ranges{{0, 3}})->front());
        ASSERT_TRUE(store.keep(page, "another answer's", Ranges{{0, 3}}));
        std::vector<std::string> unread = runs;
        EXPECT_TRUE(store.wait_for_reads(page, unread, 3, 0ms)) << "no more unread than allowed";
        std::thread reader([&] {
            std::this_thread::sleep_for(50ms);
            c.reader(store, runs);
        });
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(store.wait_for_reads(page, unread, 2, 500ms), c.answer);
        reader.join();
        // At least 50 ms must pass, which shows the call blocked until the reader acted instead of
        // returning early.
        EXPECT_GE(std::chrono::steady_clock::now() - began, 50ms);
        EXPECT_EQ(unread.size(), c.still_held);
    }
}

// A thousand calls must give a thousand different tokens.
TEST(AnswerStore, TokensDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(seen.insert(random_token()).second);
}

}  // namespace
}  // namespace vantrel::platform
