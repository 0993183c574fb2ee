/*
 * Reads persisted values through typed keys, each handing the store its own fallback for an absent
 * entry. Numbered keys first build their name from a format and then read like the plain ones.
 * Counts take a stricter path, through text and a range check, while the plain integer reads
 * return what the store gives.
 */
#include "services/StoreKeys.h"

#include <cstdio>

#include "platform/store.h"
#include "services/SafeNumber.h"

namespace common {
namespace {

// Through the same checked reading as the counts kept as decimal text.
int checkedCount(const engine::KeyValueStore& store, const std::string& key, int absent) {
    // Tested first so that an absent key yields its own default, such as 1 for kClassLevel, and
    // not the result of parsing a text. A stored "-3" goes on to read as 0, and "3000000000" as
    // 2147483647.
    if (!store.hasKey(key)) return absent;
    return SafeNumber::storedIntCount(store.getStringForKey(key), key);
}

}  // namespace

int IntKey::read(const engine::KeyValueStore& store) const { return store.getIntegerForKey(name, absent); }

int IntKey::readCount(const engine::KeyValueStore& store) const { return checkedCount(store, name, absent); }

int64_t TimeKey::read(const engine::KeyValueStore& store) const { return store.getInteger64ForKey(name, 0); }

bool BoolKey::read(const engine::KeyValueStore& store) const { return store.getBoolForKey(name, false); }

std::string DecimalKey::read(const engine::KeyValueStore& store) const { return store.getStringForKey(name, "0"); }

std::string IndexedIntKey::at(int n) const { return StoreKeys::indexed(format, n); }

int IndexedIntKey::read(const engine::KeyValueStore& store, int n) const {
    return store.getIntegerForKey(at(n), absent);
}

int IndexedIntKey::readCount(const engine::KeyValueStore& store, int n) const {
    // The filled name is passed on, so a log line names the exact entry, such as "class03_count".
    return checkedCount(store, at(n), absent);
}

std::string IndexedBoolKey::at(int n) const { return StoreKeys::indexed(format, n); }

bool IndexedBoolKey::read(const engine::KeyValueStore& store, int n) const { return store.getBoolForKey(at(n), false); }

std::string IndexedDecimalKey::at(int n) const { return StoreKeys::indexed(format, n); }

std::string IndexedDecimalKey::read(const engine::KeyValueStore& store, int n) const {
    return store.getStringForKey(at(n), "0");
}

std::string IndexedTextKey::at(int n) const { return StoreKeys::indexed(format, n); }

std::string IndexedTextKey::read(const engine::KeyValueStore& store, int n) const {
    return store.getStringForKey(at(n), absent);
}

std::string StoreKeys::soundHandle(int soundId) { return std::to_string(soundId); }

// The format must take exactly one int: "class%02d_count" gives "class07_count" for 7 and
// "class100_count" for 100. A result longer than 63 characters is cut to fit the buffer.
std::string StoreKeys::indexed(const char* format, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

}  // namespace common
