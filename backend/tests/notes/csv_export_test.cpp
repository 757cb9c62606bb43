/*
 * Tests the CSV writer and the notes export built on it. A parameterised table pins down quoting:
 * only fields holding a comma, a double quote, a CR or an LF are wrapped in quotes, with inner
 * quotes doubled, while blanks, semicolons, tabs, apostrophes and non-ASCII text pass unchanged.
 * Other writer tests push records past the buffer, and use /dev/full and a descriptor closed
 * behind the writer's back to show that write, flush and close failures come back as the system's
 * error text. The NotesExport fixture gives export_all_notes_csv a dialog with a fixed answer and
 * checks cancel, errors, order, replacement of an old file and a round trip through Python's csv
 * reader.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "notes/csv_export.hpp"
#include "temp_folder.hpp"

namespace vantrel {
namespace {

// Binary mode keeps CR bytes and line endings exactly as written, so the comparisons are byte for
// byte.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The name becomes the test's suffix, field is the raw input, and written is the exact text
// expected between the two neighbouring commas.
struct QuoteCase {
    const char* name;
    std::string field;
    std::string written;
};

class CsvQuoting : public ::testing::TestWithParam<QuoteCase> {};

// The field sits between "1" and an empty field, so the expected line also shows that an empty
// field gives ",," and that a record ends in a lone "\n". For the Quote case, say "hi" becomes
// "say ""hi""": each inner quote is doubled and the whole is wrapped, and a lone quote becomes
// four quotes.
TEST_P(CsvQuoting, QuotesOnlyWhereNeeded) {
    TempFolder folder;
    const auto path = folder.path() / "out.csv";
    {
        // The writer lives in its own scope and is flushed there, so the bytes are on disk before
        // read_file runs.
        auto writer = CsvWriter::create(path);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->write_record({"1", GetParam().field, "", "x"}));
        ASSERT_TRUE(writer->flush());
    }
    EXPECT_EQ(read_file(path), "1," + GetParam().written + ",,x\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvQuoting,
    ::testing::Values(
        QuoteCase{"Plain", "plain text", "plain text"},
        QuoteCase{"BlanksAndSemicolons", "  a; b  ", "  a; b  "},
        QuoteCase{"Empty", "", ""},
        QuoteCase{"Comma", "a,b", "\"a,b\""},
        QuoteCase{"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
        QuoteCase{"OnlyAQuote", "\"", "\"\"\"\""},
        QuoteCase{"LineFeed", "one\ntwo", "\"one\ntwo\""},
        QuoteCase{"CarriageReturnLineFeed", "one\r\ntwo", "\"one\r\ntwo\""},
        QuoteCase{"LoneCarriageReturn", "one\rtwo", "\"one\rtwo\""},
        QuoteCase{"NonAscii", "Grüße – 日本", "Grüße – 日本"},
        QuoteCase{"TabAndApostrophe", "a\tb'c", "a\tb'c"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWriter, RecordsLongerThanTheBufferArriveWhole) {
    TempFolder folder;
    const auto path = folder.path() / "long.csv";
    std::string expected;
    {
        auto writer = CsvWriter::create(path).value();
        for (int i = 0; i < 5; ++i) {
            // Every second field is 2 * kBufferSize + 17 * i bytes, so none fits the buffer. Odd i
            // fill it with quotes, which double when written: for i = 1 the field becomes 2 * (2 *
            // kBufferSize + 17) quotes plus the two wrapping ones. Even i use 'x' and go out
            // unquoted.
            const std::string big(CsvWriter::kBufferSize * 2 + 17 * i, i % 2 ? '"' : 'x');
            ASSERT_TRUE(writer.write_record({"a", big, "b", "c"}));
            const std::string quoted = i % 2 ? "\"" + std::string(big.size() * 2, '"') + "\"" : big;
            expected += "a," + quoted + ",b,c\n";
        }
        ASSERT_TRUE(writer.flush());
    }
    EXPECT_EQ(read_file(path), expected);
}

TEST(CsvWriter, FullDiskGivesTheSystemText) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    CsvWriter writer(fd);
    // A small record stays buffered, so write_record succeeds and the failure first shows at
    // flush.
    ASSERT_TRUE(writer.write_record({"a", "b", "c", "d"}));  // still in the buffer
    auto flushed = writer.flush();
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error().outermost(), "No space left on device");
    // One byte more than the buffer cannot be held back, so write_record itself must write and
    // report the same error.
    const std::string big(CsvWriter::kBufferSize + 1, 'x');
    auto written = writer.write_record({big, "", "", ""});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().outermost(), "No space left on device");
}

// A file system that reports a failed write only when the file is closed (a
// network or quota one) cannot be had here; a descriptor that close refuses
// stands in for it, so the test shows the writer answers what close says.
TEST(CsvWriter, FailedCloseIsAnError) {
    TempFolder folder;
    const int fd = ::open((folder.path() / "out.csv").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    CsvWriter writer(fd);
    ASSERT_TRUE(writer.write_record({"a", "b", "c", "d"}));
    ASSERT_TRUE(writer.flush());
    // Closing the descriptor here makes the writer's own close fail with EBADF. The second close
    // then succeeds, so close releases the descriptor once even when that release fails.
    ASSERT_EQ(::close(fd), 0);
    auto closed = writer.close();
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().outermost(), "Bad file descriptor");
    EXPECT_TRUE(writer.close());  // already released: nothing left to report
}

TEST(CsvWriter, CloseWritesOutTheBufferAndReportsItsFailure) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    CsvWriter writer(fd);
    ASSERT_TRUE(writer.write_record({"a", "b", "c", "d"}));  // still in the buffer
    // close must first write out the buffered record; on /dev/full that write fails and close
    // answers that error, not success.
    auto closed = writer.close();
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().outermost(), "No space left on device");
}

class NotesExport : public ::testing::Test {
protected:
    // The store lives in a "data" subfolder, so its database file can be removed or replaced
    // without touching the CSV files in the folder.
    void SetUp() override { store = NoteStore::open_in_folder(folder.path() / "data").value(); }

    // A dialog that answers a fixed choice and counts its calls.
    SaveDialogFn dialog(Result<std::optional<std::filesystem::path>> answer) {
        // The answer is copied into the function, so every call returns the same result; this is
        // captured too, so the fixture must outlive the function.
        return [this, answer] {
            ++dialog_calls;
            return answer;
        };
    }
    SaveDialogFn choose(const std::filesystem::path& path) {
        return dialog(std::optional<std::filesystem::path>(path));
    }

    TempFolder folder;
    std::unique_ptr<NoteStore> store;
    int dialog_calls = 0;
};

TEST_F(NotesExport, CancelAnswersNothingAndReadsNothing) {
    // The database file is removed first and must still be missing afterwards, which shows that on
    // cancel the export asks the dialog once and returns an empty answer without opening the
    // store.
    std::filesystem::remove(store->db_path());
    auto answer = export_all_notes_csv(*store, dialog(std::optional<std::filesystem::path>()));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer.value());
    EXPECT_EQ(dialog_calls, 1);
    EXPECT_FALSE(std::filesystem::exists(store->db_path()));  // the store was not opened
}

TEST_F(NotesExport, DialogThatCannotBeShownIsAnError) {
    auto answer = export_all_notes_csv(*store, dialog(Error("The save dialog cannot be shown.")));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().outermost(), "The save dialog cannot be shown.");
}

TEST_F(NotesExport, NoNotesGivesTheHeaderAlone) {
    // With no notes the file holds only the header line.
    const auto path = folder.path() / "case-notes.csv";
    auto answer = export_all_notes_csv(*store, choose(path));
    ASSERT_TRUE(answer) << answer.error().outermost();
    EXPECT_EQ(answer.value(), path.string());
    EXPECT_EQ(read_file(path), "id,case_number,note_body,created_at\n");
}

TEST_F(NotesExport, WritesNewestFirstAndReplacesAnExistingFile) {
    const auto path = folder.path() / "case-notes.csv";
    // The old 50000-byte file is longer than the new output, so the exact match shows the file is
    // replaced, not overwritten in place. The second note is listed first, the spaces of " C-1 "
    // stay unquoted, and only the body with a comma is quoted.
    std::ofstream(path) << std::string(50000, 'z');
    const auto first = store->add(" C-1 ", "has, comma").value();
    const auto second = store->add("C-2", "plain").value();
    ASSERT_TRUE(export_all_notes_csv(*store, choose(path)));
    EXPECT_EQ(read_file(path), "id,case_number,note_body,created_at\n" + std::to_string(second.id) + ",C-2,plain," +
                                   second.created_at + "\n" + std::to_string(first.id) + ", C-1 ,\"has, comma\"," +
                                   first.created_at + "\n");
}

TEST_F(NotesExport, FileThatCannotBeCreatedGivesTheSystemText) {
    store->add("A", "b").value();
    // The folder "gone" does not exist, so creating the file fails and the export answers the
    // system's text for ENOENT.
    auto answer = export_all_notes_csv(*store, choose(folder.path() / "gone" / "notes.csv"));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().outermost(), "No such file or directory");
}

// Everything fits the buffer, so the disk refuses only at the final write.
TEST_F(NotesExport, LateWriteFailureAnswersTheErrorNotThePath) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    store->add("C-1", "short note").value();
    // Opening /dev/full and writing the one short record into the buffer both succeed, so only the
    // last write fails; the export must answer that error instead of the path. If the export
    // succeeds anyway, the message prints the returned path, or "(null)" when it is empty.
    auto answer = export_all_notes_csv(*store, choose("/dev/full"));
    ASSERT_FALSE(answer) << answer.value().value_or("(null)");
    EXPECT_EQ(answer.error().outermost(), "No space left on device");
}

TEST_F(NotesExport, UnreadableStoreGivesItsMessageAndTouchesNoFile) {
    const auto path = folder.path() / "case-notes.csv";
    std::ofstream(path) << "old";
    // A directory in place of the database file makes the store unreadable. The old CSV still
    // reads "old", so the store fails before the output file is opened or truncated.
    std::filesystem::remove(store->db_path());
    std::filesystem::create_directory(store->db_path());
    auto answer = export_all_notes_csv(*store, choose(path));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().outermost(), "Unable to open notes database: " + store->db_path().string());
    EXPECT_EQ(read_file(path), "old");
}

TEST_F(NotesExport, PathThatIsNotUnicodeIsAnsweredWithReplacementCharacters) {
    // The byte 0xFF is not valid UTF-8: the answered string carries U+FFFD in its place, while the
    // file itself is created under the raw byte name.
    const auto path = folder.path() / "notes-\xff.csv";
    auto answer = export_all_notes_csv(*store, choose(path));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer.value(), (folder.path() / "notes-\uFFFD.csv").string());
    EXPECT_TRUE(std::filesystem::exists(path));
}

// Python's csv module, a reader we did not write, must get the notes back exactly.
TEST_F(NotesExport, PythonsCsvReaderReadsTheNotesBackExactly) {
    if (std::system("python3 -c 'import csv, json' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // The bodies cover LF, CRLF, a lone CR, quotes, a comma with quotes and a trailing newline,
    // non-ASCII text and a zero-width space. Each note gets the case number " case, 1 " with its
    // comma and spaces, except "x", whose case number is empty.
    const char* bodies[] = {"line one\nline two", "windows\r\nbreaks", "a \"quoted\" word", "comma, and \"both\"\n",
                            "Grüße 日本 \u200b", "lone\rreturn", "x"};
    for (const char* body : bodies) store->add(body[0] == 'x' ? "" : " case, 1 ", body).value();
    const auto path = folder.path() / "case-notes.csv";
    ASSERT_TRUE(export_all_notes_csv(*store, choose(path)));

    const auto json_path = folder.path() / "read-back.json";
    // newline='' keeps line breaks inside quoted fields as they are, and strict=True makes
    // malformed quoting raise, so the script exits non-zero and the assertion fails.
    const std::string script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f: rows = list(csv.reader(f, strict=True))\n"
        "json.dump(rows, open(sys.argv[2], 'w', encoding='utf-8'))\n";
    const auto script_path = folder.path() / "read.py";
    std::ofstream(script_path) << script;
    const std::string command = "python3 '" + script_path.string() + "' '" + path.string() + "' '" +
                                json_path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // Rows are expected in list_all's order, so the export must follow the same order and give
    // back every field unchanged.
    Json expected = Json::array({Json::array({"id", "case_number", "note_body", "created_at"})});
    const auto notes = store->list_all().value();
    for (const auto& note : notes)
        expected.push_back(Json::array({std::to_string(note.id), note.case_number, note.note_body, note.created_at}));
    EXPECT_EQ(Json::parse(read_file(json_path)), expected);
}

}  // namespace
}  // namespace vantrel
