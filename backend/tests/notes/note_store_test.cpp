/*
 * Tests NoteStore against a real SQLite file in a fresh temporary folder per test. The fixture
 * opens the store under a nested data folder that does not exist yet, and the free helpers reach
 * the same file through the SQLite C API to read its stored schema or plant rows the store would
 * never write. The tests pin the exact schema text, the trimming of bodies, ordering by stamp and
 * then id, id reuse, deletion of missing ids, error texts and chains for unopenable paths, the
 * poisoned lock and the JSON shape of a note. Several tests inject a clock that returns fixed
 * times, so the stamps and their order are known in advance.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "notes/note_store.hpp"
#include "temp_folder.hpp"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs one SQL text on the file outside the store (to inspect or to tamper).
void run_sql(const std::filesystem::path& db_path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT in a void helper returns from the helper only, so the calling test goes on
    // and usually fails at its next check.
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs every statement in the text in turn; on an error it allocates the message,
    // which sqlite3_free releases, and freeing a null message is a no-op.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Returns the stored CREATE text of the notes table and its index, ordered by name, so the index
// ('idx_...') always comes before 'notes'.
std::vector<std::string> stored_schema(const std::filesystem::path& db_path) {
    sqlite3* db = nullptr;
    sqlite3_open(db_path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select sql from sqlite_master where name in ('notes', 'idx_notes_case_created') order by name",
                       -1, &stmt, nullptr);
    std::vector<std::string> texts;
    while (sqlite3_step(stmt) == SQLITE_ROW) texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return texts;
}

// Reduces a listing to its ids in listing order, so order checks read as plain numbers such as 3,
// 4, 5, 2, 1.
std::vector<std::int64_t> ids(const std::vector<Note>& notes) {
    std::vector<std::int64_t> out;
    for (const auto& note : notes) out.push_back(note.id);
    return out;
}

class NoteStoreTest : public ::testing::Test {
protected:
    // The app folder sits two levels below the temp folder, so the first open in a test must
    // create both levels; a failed open prints the whole error chain and returns null, so the test
    // stops at its next ASSERT or dereference.
    std::unique_ptr<NoteStore> open_store(NoteStore::Clock clock = std::chrono::system_clock::now) {
        auto store = NoteStore::open_in_folder(folder.path() / "data" / "com.pellom.vantrel", std::move(clock));
        EXPECT_TRUE(store) << (store ? "" : store.error().chain_text());
        // Moving the result out hands over the unique_ptr it holds instead of copying it.
        return store ? std::move(store).value() : nullptr;
    }
    TempFolder folder;
};

TEST_F(NoteStoreTest, CreatesFolderFileAndTheExactSchema) {
    // The schema as seven lines with their leading blanks, joined by LF.
    const std::pair<int, std::string> lines[] = {
        {0, "create table if not exists notes ("}, {16, "id integer primary key autoincrement,"},
        {16, "case_number text not null,"},         {16, "note_body text not null,"},
        {16, "created_at text not null"},           {12, ");"},
        {12, "create index if not exists idx_notes_case_created on notes(case_number, created_at desc);"}};
    std::string expected;
    // Puts LF between lines but not after the last one, so the text begins "create table if not
    // exists notes (\n" followed by sixteen blanks and "id integer...".
    for (const auto& [blanks, text] : lines) {
        if (!expected.empty()) expected += '\n';
        expected += std::string(blanks, ' ') + text;
    }
    EXPECT_EQ(kNotesSchema, expected);

    auto store = open_store();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->db_path(), folder.path() / "data" / "com.pellom.vantrel" / "notes.sqlite3");
    ASSERT_TRUE(std::filesystem::exists(store->db_path()));
    // SQLite keeps each statement's text, with "create ... if not exists" in its own spelling.
    const auto table_end = expected.find(");") + 1;
    const auto table_body = expected.substr(0, table_end).substr(std::string("create table if not exists ").size());
    EXPECT_THAT(stored_schema(store->db_path()),
                ElementsAre("CREATE INDEX idx_notes_case_created on notes(case_number, created_at desc)",
                            "CREATE TABLE " + table_body));
}

// The case number is kept byte for byte, blanks included, while the body loses only the white
// space at its two ends, including the trailing U+00A0; the inner blank line and the indentation
// of the second line stay. Lookups match the case number exactly, so both trimmed spellings find
// nothing, and the first id in a new file is 1.
TEST_F(NoteStoreTest, AddAnswersWhatWasStoredAndListsFindIt) {
    auto store = open_store();
    auto added = store->add(" 2024-0042 ", "\n\n  first line\n\n  second line  \n\u00a0");
    ASSERT_TRUE(added) << added.error().chain_text();
    EXPECT_EQ(added->id, 1);
    EXPECT_EQ(added->case_number, " 2024-0042 ");
    EXPECT_EQ(added->note_body, "first line\n\n  second line");
    EXPECT_THAT(store->list_for_case(" 2024-0042 ").value(), ElementsAre(added.value()));
    EXPECT_THAT(store->list_all().value(), ElementsAre(added.value()));
    EXPECT_THAT(store->list_for_case("2024-0042").value(), IsEmpty());
    EXPECT_THAT(store->list_for_case("2024-0042 ").value(), IsEmpty());
    EXPECT_THAT(store->list_for_case("no such case").value(), IsEmpty());
}

// An empty case number is stored and matched like any other key; the note filed under "A" shows
// that the lookup filters and does not return everything.
TEST_F(NoteStoreTest, EmptyCaseNumberIsAnOrdinaryKey) {
    auto store = open_store();
    const auto note = store->add("", "loose note").value();
    store->add("A", "other").value();
    EXPECT_THAT(store->list_for_case("").value(), ElementsAre(note));
}

// The file is deleted first: if add opened the database for a blank body, SQLite would create the
// file again and the last check would fail. The bodies include U+3000 and U+00A0, so blank means
// Unicode white space, not only ASCII.
TEST_F(NoteStoreTest, BlankBodyIsRefusedWithoutOpeningTheDatabase) {
    auto store = open_store();
    std::filesystem::remove(store->db_path());
    for (const char* body : {"", "   ", " \t\r\n ", "\u3000\u00a0\n"}) {
        auto added = store->add("A", body);
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error().outermost(), "Note cannot be empty.");
    }
    EXPECT_FALSE(std::filesystem::exists(store->db_path()));
}

// U+200B lacks the White_Space property, so it survives trimming and makes the body non-empty,
// while the ASCII blanks around it are removed.
TEST_F(NoteStoreTest, ZeroWidthSpaceAloneIsANote) {
    auto store = open_store();
    EXPECT_EQ(store->add("A", " \u200b ").value().note_body, "\u200b");
}

// Each add reads the clock exactly once, in order: ids 1 to 5 get 1 s, 1 s, 2 s, 1.25 s and 1 s
// after midnight, and at() throws if add reads it more often. Newest first gives id 3 (2 s), then
// id 4 (1.25 s), then ids 5, 2 and 1 with equal stamps, the higher id first; case A holds ids 1, 2
// and 4, giving 4, 2, 1.
TEST_F(NoteStoreTest, ListsNewestFirstAndTheHigherIdAmongEqualStamps) {
    const auto base = std::chrono::sys_days{std::chrono::year{2024} / 3 / 1};
    std::vector<std::chrono::system_clock::time_point> clock_reads = {
        base + 1s, base + 1s, base + 2s, base + 1s + 250ms, base + 1s};
    std::size_t next = 0;
    auto store = open_store([&] { return clock_reads.at(next++); });
    for (const char* case_number : {"A", "A", "B", "A", "B"}) store->add(case_number, "text").value();

    const auto all = store->list_all().value();
    EXPECT_THAT(ids(all), ElementsAre(3, 4, 5, 2, 1));
    // A whole second is written without a fraction, and 250 ms as ".250".
    EXPECT_EQ(all[0].created_at, "2024-03-01T00:00:02+00:00");
    EXPECT_EQ(all[1].created_at, "2024-03-01T00:00:01.250+00:00");
    EXPECT_THAT(ids(store->list_for_case("A").value()), ElementsAre(4, 2, 1));
}

// remove reports success for ids that never existed, including both int64 extremes, and again for
// an id already removed; b is listed first because it is newer, or as the higher id if the stamps
// are equal.
TEST_F(NoteStoreTest, DeleteOfMissingIdsSucceedsAndChangesNothing) {
    auto store = open_store();
    const auto a = store->add("A", "one").value();
    const auto b = store->add("A", "two").value();
    for (std::int64_t missing : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{99}, INT64_MAX, INT64_MIN})
        EXPECT_TRUE(store->remove(missing));
    EXPECT_THAT(store->list_all().value(), ElementsAre(b, a));
    EXPECT_TRUE(store->remove(a.id));
    EXPECT_TRUE(store->remove(a.id));
    EXPECT_THAT(store->list_all().value(), ElementsAre(b));
}

// After id 2 is removed the next id is still 3, and after reopening it is 4, so the high-water
// mark lives in the file (SQLite's sqlite_sequence for AUTOINCREMENT), not in the store object.
TEST_F(NoteStoreTest, IdsAreNeverGivenAgain) {
    auto store = open_store();
    store->add("A", "one").value();
    const auto highest = store->add("A", "two").value();
    ASSERT_TRUE(store->remove(highest.id));
    EXPECT_GT(store->add("A", "three").value().id, highest.id);
    // Also across a restart of the store.
    store.reset();
    store = open_store();
    EXPECT_EQ(store->add("A", "four").value().id, highest.id + 2);
}

// Reopening over an existing file neither recreates the table nor clears it, so the note comes
// back equal in every field.
TEST_F(NoteStoreTest, ExistingDatabaseIsLeftUntouched) {
    auto store = open_store();
    const auto note = store->add("A", "kept").value();
    const auto path = store->db_path();
    store.reset();
    auto reopened = open_store();
    EXPECT_THAT(reopened->list_all().value(), ElementsAre(note));
}

// A stamp one second before 1970 cannot be formatted, so the first add fails and stores nothing;
// that failure does not poison the store's lock, so the next add goes through and exactly one note
// exists.
TEST_F(NoteStoreTest, ClockBeforeTheEpochStoresNothingAndKeepsTheLock) {
    bool before_epoch = true;
    auto store = open_store([&] {
        return before_epoch ? std::chrono::system_clock::time_point{} - 1s : std::chrono::system_clock::now();
    });
    EXPECT_FALSE(store->add("A", "early"));
    before_epoch = false;
    EXPECT_TRUE(store->add("A", "later"));
    EXPECT_EQ(store->list_all().value().size(), 1u);
}

// The planted rows carry a blob in note_body and invalid UTF-8 in created_at. The listing fails as
// a whole instead of skipping the row, and the messages count columns from zero in table order: id
// 0, case_number 1, note_body 2, created_at 3.
TEST_F(NoteStoreTest, StoredValueOfTheWrongKindFailsTheWholeListing) {
    auto store = open_store();
    store->add("A", "fine").value();
    struct Case { const char* sql; const char* message; };
    const Case cases[] = {
        {"insert into notes (case_number, note_body, created_at) values ('A', x'41', 'c')",
         "column 2 of a stored note is not text"},
        {"insert into notes (case_number, note_body, created_at) values ('A', 'b', cast(x'ff' as text))",
         "column 3 of a stored note is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        run_sql(store->db_path(), c.sql);
        auto listed = store->list_all();
        ASSERT_FALSE(listed) << c.sql;
        EXPECT_EQ(listed.error().outermost(), c.message);
        // Removing only the planted row brings each case back to the single good note, which the
        // size check confirms.
        run_sql(store->db_path(), "delete from notes where case_number = 'A' and note_body <> 'fine'");
        EXPECT_EQ(store->list_all().value().size(), 1u);
    }
}

// How the database file is made unopenable, and the error that answers it.
struct OpenFailureCase {
    // Used as the suffix of the instantiated test's name.
    const char* name;
    std::string folder_name;
    bool at_creation;  // else the file is replaced by a folder after creation
    std::string path_text;  // the data folder as the message writes it
    // The inner error text, expected as the second and last entry of the chain.
    std::string cause;
};

class NoteStoreOpenFailure : public ::testing::TestWithParam<OpenFailureCase> {
protected:
    TempFolder folder;
};

TEST_P(NoteStoreOpenFailure, NamesThePathAsTextWithTheCauseBelow) {
    const auto& c = GetParam();
    const auto data = folder.path() / c.folder_name;
    Error error("no failure");
    // With at_creation the open itself fails; otherwise the open succeeds, and the failure comes
    // from the next operation, which can only fail if the store opens the file anew for each call.
    if (c.at_creation) {
        auto store = NoteStore::open_in_folder(data);
        ASSERT_FALSE(store);
        error = store.error();
    } else {
        auto store = NoteStore::open_in_folder(data).value();
        std::filesystem::remove(store->db_path());
        std::filesystem::create_directory(store->db_path());  // a folder where the file should be
        auto listed = store->list_all();
        ASSERT_FALSE(listed);
        error = listed.error();
    }
    // The outer message writes the full file path as text, with bytes that are not UTF-8 shown as
    // U+FFFD, which is why path_text can differ from folder_name.
    EXPECT_EQ(error.outermost(),
              "Unable to open notes database: " + (folder.path() / c.path_text / "notes.sqlite3").string());
    ASSERT_EQ(error.chain().size(), 2u);
    EXPECT_EQ(error.chain()[1], c.cause);
}

// Each instance is named by its name field, for example Table/NoteStoreOpenFailure.PathNotUtf8/0
// style names built from that text.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteStoreOpenFailure,
    ::testing::Values(
        OpenFailureCase{"FolderInPlaceOfTheFile", "data", false, "data", "unable to open database file"},
        OpenFailureCase{"PathNotUtf8", "data-\xff", true, "data-\uFFFD", "the path is not valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// A regular file in the middle of the path makes folder creation fail; the chain is then the OS
// error text alone, with no "Unable to open" entry around it.
TEST_F(NoteStoreTest, FolderUnderAFileGivesTheIoErrorWithoutContext) {
    std::ofstream(folder.path() / "plain-file") << "x";
    auto store = NoteStore::open_in_folder(folder.path() / "plain-file" / "com.pellom.vantrel");
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().chain_text(), "Not a directory");
}

// With only read and execute rights on the parent, creating the app folder inside it fails with
// EACCES; root bypasses the permission bits, hence the skip.
TEST_F(NoteStoreTest, FolderWithoutWriteAccessGivesTheIoError) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const auto locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto store = NoteStore::open_in_folder(locked / "com.pellom.vantrel");
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().chain_text(), "Permission denied");
}

// A file that is not a SQLite database makes creation fail, and SQLite's own message is the
// outermost error.
TEST_F(NoteStoreTest, FileThatCannotGetItsSchemaFailsCreation) {
    const auto data = folder.path() / "broken";
    std::filesystem::create_directory(data);
    std::ofstream(data / "notes.sqlite3") << "this is not a database, just some text that is long enough";
    auto store = NoteStore::open_in_folder(data);
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().outermost(), "file is not a database");
}

// The blank-body check runs before the lock is taken, so it still returns an ordinary error; every
// call that needs the lock throws FatalError instead of returning an error.
TEST_F(NoteStoreTest, PoisonedLockIsFatalButAnEmptyBodyIsRefusedFirst) {
    auto store = open_store();
    store->poison_lock();
    EXPECT_EQ(store->add("A", "  ").error().outermost(), "Note cannot be empty.");
    try {
        (void)store->list_all();
        FAIL() << "expected a fatal failure";
    } catch (const FatalError& fatal) {
        EXPECT_STREQ(fatal.what(), "note store lock poisoned");
    }
    EXPECT_THROW((void)store->add("A", "x"), FatalError);
    EXPECT_THROW((void)store->remove(1), FatalError);
}

// Keys are written in the order id, caseNumber, noteBody, createdAt; dump escapes the newline and
// the quotes, a negative id passes through unchanged, and an empty list gives "[]".
TEST(NoteJson, KeysInDeclaredOrder) {
    const Note note{-7, "C 1", "line\n\"two\"", "2024-01-01T00:00:00+00:00"};
    EXPECT_EQ(note_to_json(note).dump(),
              R"({"id":-7,"caseNumber":"C 1","noteBody":"line\n\"two\"","createdAt":"2024-01-01T00:00:00+00:00"})");
    EXPECT_EQ(notes_to_json({}).dump(), "[]");
    EXPECT_EQ(notes_to_json({note, note}).size(), 2u);
}

}  // namespace
}  // namespace vantrel
