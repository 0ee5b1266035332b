#pragma once
// One operation on the data file: open, bound statements inside one transaction,
// commit, close. No connection lives longer than the Operation object.

#include <QString>
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// Every SQLite failure becomes this one exception, carrying the library's message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const std::string& message) : std::runtime_error(message) {}
};

// The name of the data file, opened relative to the working directory.
inline constexpr const char* kDataFileName = "karvel_data_v7.db";

// How long a statement waits for a lock that another process holds.
inline constexpr int kBusyTimeoutMs = 5000;

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;

    // Parameters count from 1, as in SQLite.
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, std::int64_t value);
    Statement& bind_null(int index);

    // Runs one step; true while a result row is available.
    bool step();
    // Runs the statement to its end (for statements that return no rows).
    void run();
    void reset();

    QString text(int column) const;            // NULL reads as ""
    std::optional<QString> text_or_null(int column) const;
    QByteArray utf8(int column) const;         // the text as stored, without conversion; NULL reads as ""
    std::int64_t int64(int column) const;
    bool is_null(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Operation {
public:
    enum class Mode { Read, Write };

    // Opens (creating when missing) the file at `path` and begins a transaction:
    // BEGIN for reads, BEGIN IMMEDIATE for operations that will write, so that the
    // busy time-out also covers taking the write lock.
    Operation(const QString& path, Mode mode);
    // Rolls back whatever was not committed, then closes the file.
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    Statement prepare(const char* sql);
    // Runs one statement (only the first of a text) without parameters or result rows.
    void exec(const char* sql);
    void commit();
    std::int64_t last_insert_rowid() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    bool open_ = false;  // transaction open
};

// Runs one statement with `values` bound to its parameters in order, in a write operation of
// its own, and commits; returns the rowid of the last inserted row.
template <typename... Values>
std::int64_t write_one(const QString& path, const char* sql, const Values&... values) {
    Operation op(path, Operation::Mode::Write);
    std::int64_t id = 0;
    {
        Statement st = op.prepare(sql);
        int index = 0;
        (st.bind(++index, values), ...);
        st.run();
        id = op.last_insert_rowid();
    }
    op.commit();
    return id;
}

// Throws DbError with the connection's current message.
[[noreturn]] void throw_error(sqlite3* db, const char* what);

}  // namespace store
