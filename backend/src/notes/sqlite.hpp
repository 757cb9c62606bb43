#pragma once
// Owning handles for one SQLite connection and one prepared statement.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace vantrel::sqlite {

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close(db); }  // a failed close is ignored
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

// The connection's message for its last failure ("database is locked", ...).
inline Error last_error(sqlite3* db) { return Error(sqlite3_errmsg(db)); }

class Statement {
public:
    static Result<Statement> prepare(sqlite3* db, std::string_view sql) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
        Statement statement(db, raw);
        if (rc != SQLITE_OK) return last_error(db);
        return statement;
    }

    Result<void> bind_text(int index, std::string_view text) {
        return check(sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    Result<void> bind_int64(int index, std::int64_t value) {
        return check(sqlite3_bind_int64(stmt_.get(), index, value));
    }

    // True while a row is ready, false once the statement is done.
    Result<bool> step() {
        const int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        return last_error(db_);
    }

    sqlite3_stmt* get() const { return stmt_.get(); }

private:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Result<void> check(int rc) const {
        if (rc != SQLITE_OK) return last_error(db_);
        return success();
    }

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> stmt_;
};

}  // namespace vantrel::sqlite
