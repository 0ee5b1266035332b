/*
 * Wraps the SQLite C API in two owning types: an Operation holds one connection and one
 * transaction, and each Statement it prepares holds one prepared statement on that connection.
 * Every failing call becomes a DbError through throw_error, carrying the connection's message.
 * commit ends the transaction; an Operation destroyed without it rolls back. The destructor closes
 * with sqlite3_close_v2, which defers the close while a Statement is still unfinalized.
 */
#include "store/db.h"

#include <sqlite3.h>

namespace store {

[[noreturn]] void throw_error(sqlite3* db, const char* what) {
    std::string msg = what;
    msg += ": ";
    // A null handle is reported as an allocation failure, because there is no connection to ask
    // for a message.
    msg += db ? sqlite3_errmsg(db) : "out of memory";
    throw DbError(msg);
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    // Length -1 reads sql up to its terminating NUL; the tail pointer is dropped, so only the
    // first statement of a text is prepared.
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw_error(db_, "prepare");
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // The moved-from object keeps db_ but has a null stmt_, so its destructor finalizes nothing.
    other.stmt_ = nullptr;
}

Statement& Statement::bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    if (sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        throw_error(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) throw_error(db_, "bind");
    return *this;
}

Statement& Statement::bind_null(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) throw_error(db_, "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Every other code throws, including SQLITE_BUSY once the busy time-out has run out.
    throw_error(db_, "step");
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    // reset alone keeps the old bindings; clear_bindings sets every parameter back to NULL, so a
    // parameter left unbound on reuse does not carry over the previous row's value.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

QString Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return QString();
    // column_bytes is called after column_text, so it reports the length of the UTF-8 text just
    // fetched.
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
}

QByteArray Statement::utf8(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return QByteArray();
    return QByteArray(p, sqlite3_column_bytes(stmt_, column));
}

std::optional<QString> Statement::text_or_null(int column) const {
    if (is_null(column)) return std::nullopt;
    return text(column);
}

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Operation::Operation(const QString& path, Mode mode) {
    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = "open: ";
        // Without a handle there is no connection message, so the result code's generic text is
        // used.
        msg += db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // A failed open can still allocate a handle, which must be closed; closing a null handle
        // does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(msg);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        exec(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
    open_ = true;
}

Operation::~Operation() {
    if (!db_) return;
    // The result is ignored because a destructor must not throw; the rollback covers every
    // uncommitted change.
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

Statement Operation::prepare(const char* sql) { return Statement(db_, sql); }

void Operation::exec(const char* sql) {
    Statement st(db_, sql);
    st.run();
}

void Operation::commit() {
    exec("COMMIT");
    // Cleared only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    open_ = false;
}

std::int64_t Operation::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

}  // namespace store
