#pragma once
// The SQLite side of the key-value store: one table of (key, kind, value) in a WAL file.
// Only KeyValueStore uses it.

#include "platform/store.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class StoreDatabase final {
public:
    using Row = std::pair<std::string, StoreValue>;

    // Opens or creates the file and reads every row into rows. A corrupt or unreadable file
    // is moved aside and a fresh one created. A file another program holds locked is waited for
    // a few seconds; when it stays locked, heldElsewhere is set and nothing is read or written.
    // Returns null when no file can be used. Logs at most one line.
    static std::unique_ptr<StoreDatabase> open(const std::string& path, std::vector<Row>& rows,
                                               bool& heldElsewhere);
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // A transaction of writes; each call returns false on failure and keeps the reason.
    bool beginTransaction();
    bool writeValue(std::string_view key, const StoreValue& value);
    bool commitTransaction();
    // Undoes an open transaction; harmless when none is open.
    void rollbackTransaction();
    const std::string& lastError() const;

    // A number raised by every transaction that ends in setGeneration, kept in the file's header
    // (SQLite's user_version): what the file held at open, then what it was last set to.
    uint32_t generation() const { return generation_; }
    // Inside a transaction: the number the file holds once it commits.
    bool setGeneration(uint32_t generation);
    // True when no file was there (or it was set aside) and this one began empty.
    bool startedEmpty() const { return startedEmpty_; }

private:
    struct Attempt;
    explicit StoreDatabase(sqlite3* connection);

    static Attempt tryOpen(const std::string& path, std::vector<Row>& rows);
    bool prepareStatements();
    bool step(sqlite3_stmt* statement);
    bool fail();

    sqlite3* connection_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string lastError_;
    uint32_t generation_ = 0;
    uint32_t pendingGeneration_ = 0;
    bool startedEmpty_ = false;
};

}  // namespace engine
