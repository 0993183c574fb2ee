#pragma once
// A small file beside the database for the few values that change at nearly every flush (the
// count, many times a second): two fixed slots rewritten in place, each with the database
// generation it follows, a counter and a checksum. A write goes to the slot not holding the newest
// record, so a torn or lost write leaves the other. Rewriting the same bytes costs the disk one page
// every few seconds, where each transaction of the database appends a page to its journal.
// Only KeyValueStore uses it.

#include "platform/store.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class RecentValues final {
public:
    using Row = std::pair<std::string, StoreValue>;
    using Entry = std::pair<std::string_view, const StoreValue*>;

    static constexpr size_t kSlotBytes = 2048;

    // Opens or creates the file; null (with the reason) when it cannot be.
    static std::unique_ptr<RecentValues> open(const std::string& path, std::string& error);
    // Deletes the file at path, as when the database beside it starts afresh.
    static void discard(const std::string& path);
    ~RecentValues();
    RecentValues(const RecentValues&) = delete;
    RecentValues& operator=(const RecentValues&) = delete;

    // The values of the newest whole record written after database generation `generation`;
    // none when there is no such record.
    std::optional<std::vector<Row>> recordAfter(uint32_t generation) const;
    // Whether these values fit in one slot.
    static bool fits(const std::vector<Entry>& entries);
    // Writes a record of the values into the older slot; false when they do not fit or on failure.
    bool write(uint32_t generation, const std::vector<Entry>& entries);

private:
    struct Record {
        uint32_t generation = 0;
        uint64_t counter = 0;
        std::vector<Row> rows;
    };
    explicit RecentValues(int fd);
    std::optional<Record> readSlot(int slot) const;

    int fd_;
    // The newest record's counter and slot, so the next write goes to the other.
    uint64_t counter_ = 0;
    int newestSlot_ = 1;
};

}  // namespace engine
