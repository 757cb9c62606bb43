/*
 * Keeps notes in an SQLite file, with each public operation taking the store's lock, opening a
 * fresh connection through open_connection, preparing one statement, binding its parameters and
 * stepping it to the end. Rows come back through note_from_row, which checks every column's type
 * and UTF-8 before building a Note, so a bad row fails the whole list instead of being skipped.
 * open_in_folder creates the folder and runs init_schema before handing the store out, so every
 * later call finds the table. Errors travel up as Result values, with the connection and statement
 * closed on each path.
 */
#include "notes/note_store.hpp"

#include <optional>
#include <system_error>

#include "notes/sqlite.hpp"
#include "notes/note_timestamp.hpp"
#include "text/trim.hpp"
#include "text/utf8.hpp"

namespace vantrel {

// Two statements in one text: prepare compiles only the first, so init_schema walks through them
// one at a time. "if not exists" makes running this at every start harmless, and the index matches
// the filter and order of kListForCase.
const std::string_view kNotesSchema =
    "create table if not exists notes (\n"
    "                id integer primary key autoincrement,\n"
    "                case_number text not null,\n"
    "                note_body text not null,\n"
    "                created_at text not null\n"
    "            );\n"
    "            create index if not exists idx_notes_case_created on notes(case_number, created_at desc);";

namespace {

// Newest first; id desc orders notes whose created_at texts are equal, putting the later insert
// first.
constexpr std::string_view kListForCase =
    "select id, case_number, note_body, created_at from notes where case_number = ?1 order by created_at desc, id desc";
constexpr std::string_view kListAll =
    "select id, case_number, note_body, created_at from notes order by created_at desc, id desc";
constexpr std::string_view kInsert = "insert into notes (case_number, note_body, created_at) values (?1, ?2, ?3)";
constexpr std::string_view kDelete = "delete from notes where id = ?1";

// NOMUTEX leaves locking to the caller, which is the store's lock; EXRESCODE makes failures report
// extended result codes.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
                           SQLITE_OPEN_EXRESCODE;
// While another process holds the file locked, SQLite retries for up to 5 seconds before failing
// with "database is locked".
constexpr int kBusyTimeoutMs = 5000;

Result<sqlite::Connection> connect(const std::string& path) {
    // c_str would cut the path at a NUL, so such a path is refused rather than opened under a
    // shorter name.
    if (path.find('\0') != std::string::npos) return Error("the path holds a NUL character");
    if (!utf8::is_valid(path)) return Error("the path is not valid UTF-8");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, kOpenFlags, nullptr);
    // sqlite3_open_v2 can hand back a handle even when it fails, so wrapping it first closes it on
    // every return; with no handle at all only the code's generic text is available.
    sqlite::Connection db(raw);
    if (rc != SQLITE_OK) {
        if (!db) return Error(sqlite3_errstr(rc));
        return sqlite::last_error(db.get());
    }
    if (sqlite3_busy_timeout(db.get(), kBusyTimeoutMs) != SQLITE_OK) return sqlite::last_error(db.get());
    return db;
}

// Only ever called with the store's lock held.
Result<sqlite::Connection> open_connection(const std::filesystem::path& db_path) {
    const std::string path = db_path.string();
    // The message goes to the page as JSON text, so the path in it must be valid UTF-8.
    return connect(path).context("Unable to open notes database: " + utf8::to_valid_lossy(path));
}

// Rejects NULL, integer, real and blob values; the copy uses the byte count, so a NUL inside the
// text is kept.
Result<std::string> text_column(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT)
        return Error("column " + std::to_string(column) + " of a stored note is not text");
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    std::string text(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    if (!utf8::is_valid(text))
        return Error("column " + std::to_string(column) + " of a stored note is not valid UTF-8");
    return text;
}

Result<Note> note_from_row(sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER)
        return Error("column 0 of a stored note is not an integer");
    Note note;
    note.id = sqlite3_column_int64(stmt, 0);
    // Columns 1 to 3 follow the select list order case_number, note_body, created_at; the first
    // bad column aborts the row.
    std::string* fields[] = {&note.case_number, &note.note_body, &note.created_at};
    for (int column = 1; column <= 3; ++column) {
        auto text = text_column(stmt, column);
        if (!text) return std::move(text).error();
        *fields[column - 1] = std::move(text).value();
    }
    return note;
}

// Runs a statement that returns no rows to its end.
Result<void> run_to_end(sqlite::Statement& statement) {
    for (;;) {
        auto row = statement.step();
        if (!row) return std::move(row).error();
        if (!row.value()) return success();
    }
}

}  // namespace

Json note_to_json(const Note& note) {
    Json json = Json::object();
    json["id"] = note.id;
    json["caseNumber"] = note.case_number;
    json["noteBody"] = note.note_body;
    json["createdAt"] = note.created_at;
    return json;
}

Json notes_to_json(const std::vector<Note>& notes) {
    Json array = Json::array();
    for (const auto& note : notes) array.push_back(note_to_json(note));
    return array;
}

NoteStore::NoteStore(std::filesystem::path db_path, Clock clock)
    : db_path_(std::move(db_path)), clock_(std::move(clock)) {}

Result<std::unique_ptr<NoteStore>> NoteStore::open(const AppHandle& app) {
    auto folder = app.app_data_dir();
    if (!folder) return std::move(folder).error();
    return open_in_folder(folder.value());
}

Result<std::unique_ptr<NoteStore>> NoteStore::open_in_folder(const std::filesystem::path& folder, Clock clock) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error(ec.message());
    // new rather than make_unique, because the constructor is private.
    std::unique_ptr<NoteStore> store(new NoteStore(folder / "notes.sqlite3", std::move(clock)));
    if (auto made = store->init_schema(); !made) return std::move(made).error();
    return store;
}

Result<void> NoteStore::init_schema() {
    auto held = lock_.lock();
    auto db = open_connection(db_path_);
    if (!db) return std::move(db).error();
    // Both statements of the text, in order, each to its end.
    std::string_view rest = kNotesSchema;
    while (!rest.empty()) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // tail is set just past the first statement, and rest is advanced by that distance.
        if (sqlite3_prepare_v2(db->get(), rest.data(), static_cast<int>(rest.size()), &raw, &tail) != SQLITE_OK)
            return sqlite::last_error(db->get());
        std::unique_ptr<sqlite3_stmt, sqlite::FinalizeStatement> stmt(raw);
        rest.remove_prefix(static_cast<std::size_t>(tail - rest.data()));
        // Prepare succeeds with no statement when only whitespace is left.
        if (!stmt) continue;  // only blanks were left
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) return sqlite::last_error(db->get());
    }
    return success();
}

Result<std::vector<Note>> NoteStore::list(std::string_view sql, const std::string* case_number) {
    auto held = lock_.lock();
    auto db = open_connection(db_path_);
    if (!db) return std::move(db).error();
    auto statement = sqlite::Statement::prepare(db->get(), sql);
    if (!statement) return std::move(statement).error();
    // A null case_number means the query has no parameter, as with kListAll.
    if (case_number)
        if (auto bound = statement->bind_text(1, *case_number); !bound) return std::move(bound).error();
    std::vector<Note> notes;
    for (;;) {
        auto row = statement->step();
        if (!row) return std::move(row).error();
        if (!row.value()) break;
        auto note = note_from_row(statement->get());
        if (!note) return std::move(note).error();
        notes.push_back(std::move(note).value());
    }
    return notes;
}

Result<std::vector<Note>> NoteStore::list_for_case(std::string_view case_number) {
    // A named string, so the pointer handed to list stays valid for the whole call.
    const std::string key(case_number);
    return list(kListForCase, &key);
}

Result<std::vector<Note>> NoteStore::list_all() { return list(kListAll, nullptr); }

Result<Note> NoteStore::add(std::string_view case_number, std::string_view body) {
    // Example: "  hi \n" is stored as "hi"; a body of only whitespace is refused before the lock
    // is taken or the file opened.
    const std::string_view trimmed = trim_view(body);
    if (trimmed.empty()) return Error("Note cannot be empty.");

    auto held = lock_.lock();
    auto db = open_connection(db_path_);
    if (!db) return std::move(db).error();
    // The clock is read under the lock, so two adds in this process cannot interleave between
    // reading the time and inserting.
    auto created_at = format_note_timestamp(clock_());
    if (!created_at) return std::move(created_at).error();
    auto statement = sqlite::Statement::prepare(db->get(), kInsert);
    if (!statement) return std::move(statement).error();
    // All three binds run in order before the loop checks them, and the first failure is returned.
    for (auto bound : {statement->bind_text(1, case_number), statement->bind_text(2, trimmed),
                       statement->bind_text(3, created_at.value())})
        if (!bound) return std::move(bound).error();
    if (auto ran = run_to_end(statement.value()); !ran) return std::move(ran).error();

    Note note;
    // Read on the same connection right after the insert, which no other insert can reach, so it
    // is this note's id.
    note.id = sqlite3_last_insert_rowid(db->get());
    note.case_number = std::string(case_number);
    note.note_body = std::string(trimmed);
    note.created_at = std::move(created_at).value();
    return note;
}

Result<void> NoteStore::remove(std::int64_t id) {
    auto held = lock_.lock();
    auto db = open_connection(db_path_);
    if (!db) return std::move(db).error();
    auto statement = sqlite::Statement::prepare(db->get(), kDelete);
    if (!statement) return std::move(statement).error();
    if (auto bound = statement->bind_int64(1, id); !bound) return std::move(bound).error();
    return run_to_end(statement.value());
}

}  // namespace vantrel
