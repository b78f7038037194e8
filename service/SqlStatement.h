// A prepared SQLite statement, released on every path; a transaction, rolled
// back on every path that does not commit it.
#pragma once

#include <sqlite3.h>

#include <string>

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (!db || sqlite3_prepare_v2(db, sql, -1, &mpStmt, nullptr) != SQLITE_OK)
            mpStmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(mpStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return mpStmt != nullptr; }
    bool Bind(int index, const std::string& text) {
        return sqlite3_bind_text(mpStmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool Bind(int index, int value) { return sqlite3_bind_int(mpStmt, index, value) == SQLITE_OK; }
    bool Bind(int index, long long value) { return sqlite3_bind_int64(mpStmt, index, value) == SQLITE_OK; }
    bool BindBlob(int index, const void* data, int len) {
        return sqlite3_bind_blob(mpStmt, index, data, len, SQLITE_TRANSIENT) == SQLITE_OK;
    }
    int Step() { return sqlite3_step(mpStmt); }
    // Ready to step again, to be bound anew.
    void Reset() { sqlite3_reset(mpStmt); }
    int Int(int index) { return sqlite3_column_int(mpStmt, index); }
    long long Int64(int index) { return sqlite3_column_int64(mpStmt, index); }
    double Real(int index) { return sqlite3_column_double(mpStmt, index); }
    std::string Column(int index) {
        const unsigned char* text = sqlite3_column_text(mpStmt, index);
        int len = sqlite3_column_bytes(mpStmt, index);
        return text ? std::string(reinterpret_cast<const char*>(text), size_t(len)) : std::string();
    }

private:
    sqlite3_stmt* mpStmt = nullptr;
};

// Inside a transaction already open (a group of writes) it is a savepoint:
// all of it or none of it joins the group.
class Transaction {
public:
    // Takes the write lock at once, so nothing in it waits on another writer.
    explicit Transaction(sqlite3* db) : mpDb(db) {
        mbNested = db && !sqlite3_get_autocommit(db);
        mbOpen = db && sqlite3_exec(db, mbNested ? "SAVEPOINT part" : "BEGIN IMMEDIATE", nullptr, nullptr,
                                    nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (mbOpen)
            sqlite3_exec(mpDb, mbNested ? "ROLLBACK TO part; RELEASE part" : "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Ok() const { return mbOpen; }
    bool Commit() {
        if (!mbOpen || sqlite3_exec(mpDb, mbNested ? "RELEASE part" : "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        mbOpen = false;
        return true;
    }

private:
    sqlite3* mpDb;
    bool mbOpen = false;
    bool mbNested = false;
};
