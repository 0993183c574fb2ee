/*
 * Opens an SQLite file of keyed values, hands its rows to the caller in one go, and then serves as
 * the write side through four prepared statements. open runs tryOpen and, on failure, either gives
 * up (a lock, or trouble outside the file) or moves the file aside and tries once more with a
 * fresh one. Inside tryOpen the steps return an optional Failure, and the first one stops the
 * rest. A write goes through beginTransaction, writeValue, setGeneration and commitTransaction,
 * with rollbackTransaction to abandon it; the steps that can fail return false and leave the
 * reason in lastError_.
 */
#include "platform/store/StoreDatabase.h"

#include "platform/log.h"
#include "platform/system.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

namespace engine {
namespace {

// Only another program (a debugging tool) can hold the file; it must not stall the frame loop long.
constexpr int kBusyTimeoutMs = 100;
// At launch a lock is waited for longer: a session that cannot write would be lost.
constexpr int kOpenWaitMs = 3000;
constexpr int kWrongSchema = -1;
constexpr int kMaxAsideNames = 1000;

// The value column has no declared type, so SQLite keeps each value in the type it was bound with.
// It may also be NULL, which a stored NaN needs.
constexpr const char* kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM entries";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// The kind column; the numbers are part of the file format.
enum Kind : int { kIntegerKind = 1, kBoolKind = 2, kDoubleKind = 3, kTextKind = 4 };

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct Failure {
    int code = SQLITE_OK;
    std::string text;
};

// Must run right after the call that failed, since another call on the connection can replace both
// code and message. The text is copied, so the Failure can outlive the connection.
Failure failureOf(sqlite3* connection) {
    return Failure{sqlite3_errcode(connection), sqlite3_errmsg(connection)};
}

// The corrupt, foreign or unreadable file is to blame, rather than a lock or the folder.
bool fileAtFault(int code, bool fileExisted) {
    if (code == kWrongSchema) return true;
    // The low byte is the primary code; extended codes add detail above it. A read error of 266
    // masks to 10, which is SQLITE_IOERR. kWrongSchema would mask to 255, so it is tested first.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: return true;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        // These codes can come from the folder as well as the file. If no file was there, moving
        // it aside cannot help, so it is blamed only when it existed.
        case SQLITE_AUTH: return fileExisted;
        default: return false;
    }
}

std::optional<Failure> prepare(sqlite3* connection, const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return failureOf(connection);
    }
    statement.reset(raw);
    return std::nullopt;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before the byte count, since fetching may convert the value and change
    // its size. Using the count keeps zero bytes inside the text; a NULL gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// Runs a statement that answers one text, such as a pragma.
std::optional<Failure> queryText(sqlite3* connection, const char* sql, std::string& answer) {
    Statement statement;
    if (auto failure = prepare(connection, sql, statement)) return failure;
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        answer = columnText(statement.get(), 0);
        return std::nullopt;
    }
    // No row is a success too, and answer then keeps what the caller had in it.
    if (rc == SQLITE_DONE) return std::nullopt;
    return failureOf(connection);
}

std::optional<Failure> execute(sqlite3* connection, const char* sql) {
    std::string unused;
    return queryText(connection, sql, unused);
}

bool isLock(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// Takes the write lock once and lets it go, so a program holding it shows at launch rather than
// at every flush.
std::optional<Failure> checkWritable(sqlite3* connection) {
    if (auto failure = execute(connection, "BEGIN IMMEDIATE")) return failure;
    return execute(connection, "COMMIT");
}

// The first finding of the check on one line, short enough for a log line.
std::string oneLine(std::string text) {
    constexpr size_t kMaxLength = 160;
    if (text.size() > kMaxLength) text.resize(kMaxLength);
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return text;
}

// Opening an SQLite file does not read it yet, so a file that is no database first fails here,
// through queryText. Damage inside a real database comes back as text other than "ok" and gets
// SQLITE_CORRUPT, so fileAtFault treats it the same way.
std::optional<Failure> checkIntegrity(sqlite3* connection) {
    std::string verdict;
    if (auto failure = queryText(connection, "PRAGMA quick_check", verdict)) return failure;
    if (verdict != "ok") return Failure{SQLITE_CORRUPT, "damaged: " + oneLine(verdict)};
    return std::nullopt;
}

// The file is either empty (needsTable) or holds our table with its three columns.
std::optional<Failure> checkSchema(sqlite3* connection, bool& needsTable) {
    Statement columns;
    // table_info answers one row per column, and none when the table does not exist. Field 1 is
    // the name; field 5 is the column's place in the primary key, counted from 1, or 0 when it is
    // not part of it.
    if (auto failure = prepare(connection, "PRAGMA table_info(entries)", columns)) return failure;
    std::vector<std::string> names;
    int rc = SQLITE_OK;
    bool keyIsPrimary = false;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        names.push_back(columnText(columns.get(), 1));
        if (names.back() == "key") keyIsPrimary = sqlite3_column_int(columns.get(), 5) == 1;
    }
    if (rc != SQLITE_DONE) return failureOf(connection);
    if (!names.empty()) {
        const bool expected = names == std::vector<std::string>{"key", "kind", "value"} && keyIsPrimary;
        if (!expected) return Failure{kWrongSchema, "table entries has other columns"};
        needsTable = false;
        return std::nullopt;
    }
    std::string objectCount;
    if (auto failure = queryText(connection, "SELECT count(*) FROM sqlite_master", objectCount)) return failure;
    if (objectCount != "0") return Failure{kWrongSchema, "another application's database"};
    needsTable = true;
    return std::nullopt;
}

std::optional<Failure> configure(sqlite3* connection, const std::string& path) {
    std::string mode;
    if (auto failure = queryText(connection, "PRAGMA journal_mode=WAL", mode)) return failure;
    if (mode != "wal") logWarning("store: %s cannot use WAL; journal mode is %s", path.c_str(), mode.c_str());
    // In WAL mode NORMAL syncs at checkpoints rather than at each commit: a power cut may lose the
    // last commits but does not corrupt the file.
    return execute(connection, "PRAGMA synchronous=NORMAL");
}

std::optional<StoreValue> decodeValue(sqlite3_stmt* statement, int column, int kind) {
    // The kind is needed because SQLite has no boolean type: a stored 1 is the number 1 under
    // kIntegerKind and true under kBoolKind.
    switch (kind) {
        case kIntegerKind: return StoreValue{static_cast<int64_t>(sqlite3_column_int64(statement, column))};
        case kBoolKind: return StoreValue{sqlite3_column_int64(statement, column) != 0};
        case kDoubleKind:
            // SQLite keeps a NaN as NULL.
            if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
                return StoreValue{std::numeric_limits<double>::quiet_NaN()};
            }
            return StoreValue{sqlite3_column_double(statement, column)};
        case kTextKind: return StoreValue{columnText(statement, column)};
        default: break;
    }
    // A kind this version does not know: go by what SQLite holds.
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: return StoreValue{static_cast<int64_t>(sqlite3_column_int64(statement, column))};
        case SQLITE_FLOAT: return StoreValue{sqlite3_column_double(statement, column)};
        case SQLITE_NULL: return std::nullopt;
        default: return StoreValue{columnText(statement, column)};
    }
}

std::optional<Failure> readRows(sqlite3* connection, std::vector<StoreDatabase::Row>& rows) {
    Statement select;
    if (auto failure = prepare(connection, kSelectAll, select)) return failure;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        auto value = decodeValue(select.get(), 2, sqlite3_column_int(select.get(), 1));
        // A row of unknown kind that holds NULL has no value to give; it is skipped here but stays
        // in the table.
        if (value) rows.emplace_back(columnText(select.get(), 0), std::move(*value));
    }
    if (rc != SQLITE_DONE) return failureOf(connection);
    return std::nullopt;
}

bool pathExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Tries base, base-2, base-3 and so on up to base-1000. A name is free only if its journal names
// are free as well, since moveAside gives the journals the same stem.
std::optional<std::string> freeAsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(System::unixTime());
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (!pathExists(name) && !pathExists(name + "-wal") && !pathExists(name + "-journal")) return name;
    }
    return std::nullopt;
}

// Moves the file with its journals to a new name, so a fresh file can start at the path
// and an earlier set-aside file is never overwritten.
std::optional<std::string> moveAside(const std::string& path, std::string& error) {
    const auto aside = freeAsideName(path);
    if (!aside) {
        error = "no free name to move it to";
        return std::nullopt;
    }
    std::error_code code;
    std::filesystem::rename(path, *aside, code);
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    // SQLite usually disposes of the journals when it closes; one still left at the path
    // must not be replayed into the fresh file.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (!pathExists(path + suffix)) continue;
        std::filesystem::rename(path + suffix, *aside + suffix, code);
        if (code) std::filesystem::remove(path + suffix, code);
    }
    // The -shm file is an index that SQLite rebuilds from the WAL, so it is deleted rather than
    // kept. An error here is ignored.
    std::filesystem::remove(path + "-shm", code);
    return aside;
}

}  // namespace

// The outcome of one tryOpen: either database is set, or failure says why and fileAtFault tells
// whether moving the file aside may help.
struct StoreDatabase::Attempt {
    std::unique_ptr<StoreDatabase> database;
    Failure failure;
    bool fileAtFault = false;
};

StoreDatabase::StoreDatabase(sqlite3* connection) : connection_(connection) {}

StoreDatabase::~StoreDatabase() {
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // some.
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_}) sqlite3_finalize(statement);
    sqlite3_close(connection_);
}

StoreDatabase::Attempt StoreDatabase::tryOpen(const std::string& path, std::vector<Row>& rows) {
    rows.clear();
    // Asked before opening, because SQLITE_OPEN_CREATE may create the file and hide the answer.
    const bool existed = pathExists(path);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a connection even when opening fails, and that one must be closed
    // too.
    Connection connection(raw);
    if (rc != SQLITE_OK) {
        Failure failure{rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
        return Attempt{nullptr, failure, fileAtFault(rc, existed)};
    }
    sqlite3_busy_timeout(raw, kOpenWaitMs);
    // Checked before anything is written, so a foreign file is set aside untouched.
    bool needsTable = false;
    std::optional<Failure> failure = checkIntegrity(raw);
    if (!failure) failure = checkSchema(raw, needsTable);
    if (!failure) failure = configure(raw, path);
    if (!failure && needsTable) failure = execute(raw, kCreateTable);
    if (!failure) failure = readRows(raw, rows);
    if (!failure) failure = checkWritable(raw);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    std::string generation;
    if (!failure) failure = queryText(raw, "PRAGMA user_version", generation);
    std::unique_ptr<StoreDatabase> database;
    if (!failure) {
        // Ownership passes from connection to database here, so only one of them closes it. raw
        // stays usable for failureOf below, since database lives until the function returns.
        database.reset(new StoreDatabase(connection.release()));
        database->generation_ = static_cast<uint32_t>(std::strtoul(generation.c_str(), nullptr, 10));
        database->startedEmpty_ = !existed;
        if (!database->prepareStatements()) failure = failureOf(raw);
    }
    if (failure) {
        // readRows may have filled rows before a later step failed; the caller must not get values
        // from a store that did not open.
        rows.clear();
        const bool blameFile = fileAtFault(failure->code, existed);
        return Attempt{nullptr, std::move(*failure), blameFile};
    }
    return Attempt{std::move(database), {}, false};
}

std::unique_ptr<StoreDatabase> StoreDatabase::open(const std::string& path, std::vector<Row>& rows,
                                                   bool& heldElsewhere) {
    heldElsewhere = false;
    // A failed attempt has closed its connection by the time tryOpen returns, so this object's
    // side holds no handle on the file when moveAside renames it.
    Attempt first = tryOpen(path, rows);
    if (first.database) return std::move(first.database);
    const char* reason = first.failure.text.c_str();
    if (isLock(first.failure.code)) {
        heldElsewhere = true;
        logError("store: %s is held locked by another program (%s) after %d s of waiting; nothing is read or written",
                 path.c_str(), reason, kOpenWaitMs / 1000);
        return nullptr;
    }
    if (!first.fileAtFault) {
        logError("store: cannot open %s (%s); keeping values in memory only", path.c_str(), reason);
        return nullptr;
    }
    std::string moveError;
    const auto aside = moveAside(path, moveError);
    if (!aside) {
        logError("store: %s is unusable (%s) and cannot be moved aside (%s); keeping values in memory only",
                 path.c_str(), reason, moveError.c_str());
        return nullptr;
    }
    Attempt fresh = tryOpen(path, rows);
    if (!fresh.database) {
        logError("store: %s was unusable (%s) and moved to %s, but a fresh file failed (%s); "
                 "keeping values in memory only",
                 path.c_str(), reason, aside->c_str(), fresh.failure.text.c_str());
        return nullptr;
    }
    logWarning("store: %s was unusable (%s); moved it to %s and started empty", path.c_str(), reason,
               aside->c_str());
    fresh.database->startedEmpty_ = true;
    return std::move(fresh.database);
}

// SQLite resolves table names while preparing, so this must run after the entries table exists.
// The persistent flag tells SQLite that the statements will be kept and reused many times.
bool StoreDatabase::prepareStatements() {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"BEGIN IMMEDIATE", &begin_}, {"COMMIT", &commit_}, {"ROLLBACK", &rollback_}, {kUpsert, &upsert_}};
    for (const auto& [sql, target] : statements) {
        if (sqlite3_prepare_v3(connection_, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr) != SQLITE_OK) {
            return fail();
        }
    }
    return true;
}

bool StoreDatabase::beginTransaction() { return step(begin_); }

bool StoreDatabase::writeValue(std::string_view key, const StoreValue& value) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so key and value must stay
    // alive until the step below has run. Bindings survive the reset inside step, but each call
    // replaces all three before stepping.
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    switch (value.index()) {
        case 0:
            sqlite3_bind_int(upsert_, 2, kIntegerKind);
            sqlite3_bind_int64(upsert_, 3, std::get<int64_t>(value));
            break;
        case 1:
            sqlite3_bind_int(upsert_, 2, kBoolKind);
            sqlite3_bind_int(upsert_, 3, std::get<bool>(value) ? 1 : 0);
            break;
        case 2:
            sqlite3_bind_int(upsert_, 2, kDoubleKind);
            sqlite3_bind_double(upsert_, 3, std::get<double>(value));
            break;
        default: {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_int(upsert_, 2, kTextKind);
            sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
    }
    return step(upsert_);
}

bool StoreDatabase::setGeneration(uint32_t generation) {
    // A pragma takes no bound value; the number is ours, so the text is safe.
    const std::string sql = "PRAGMA user_version=" + std::to_string(generation);
    if (sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    // user_version is stored in the database itself, so inside a transaction it is committed or
    // rolled back with the values. generation_ is therefore left alone until the commit succeeds.
    pendingGeneration_ = generation;
    return true;
}

bool StoreDatabase::commitTransaction() {
    // On failure the pending number stays until rollbackTransaction clears it, and generation_
    // still names the last committed state.
    if (!step(commit_)) return false;
    if (pendingGeneration_ != 0) generation_ = pendingGeneration_;
    pendingGeneration_ = 0;
    return true;
}

void StoreDatabase::rollbackTransaction() {
    pendingGeneration_ = 0;
    // Autocommit is on when no transaction is open: BEGIN failed, or SQLite has already rolled
    // back by itself after an error such as a full disk. ROLLBACK would then be an error.
    if (sqlite3_get_autocommit(connection_)) return;
    // Run directly rather than through step(), so lastError_ keeps the reason that led to the
    // rollback.
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
}

const std::string& StoreDatabase::lastError() const { return lastError_; }

bool StoreDatabase::step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    // The message is copied before the reset, as later calls may replace it. The reset follows a
    // failure too, because a statement must be reset before it can be bound again.
    if (!ok) fail();
    sqlite3_reset(statement);
    return ok;
}

bool StoreDatabase::fail() {
    lastError_ = sqlite3_errmsg(connection_);
    return false;
}

}  // namespace engine
