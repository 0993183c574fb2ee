/*
 * Encodes a short list of keyed values into one checksummed record and keeps up to two such
 * records in a file of two 2048-byte slots. open reads both slots to learn the highest counter and
 * where it sits; write builds the next record in memory and puts it into the other slot with a
 * single pwrite. Reading goes through readSlot, which rejects a slot as a whole unless its header,
 * checksum and entries all hold up. Numbers are copied in the machine's own byte order, and
 * appendEntry and readEntry must agree on the layout.
 */
#include "platform/store/RecentValues.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

constexpr uint32_t kMagic = 0x31565243;  // "CRV1"
constexpr size_t kHeaderBytes = 32;
constexpr size_t kMaxPayload = RecentValues::kSlotBytes - kHeaderBytes;
// Header offsets: magic 0, payload size 4, generation 8, a zero word 12, counter 16, checksum 24;
// the payload starts at 32. write and readSlot both depend on this order.
constexpr size_t kChecksumAt = 24;

// 64-bit FNV-1a: enough to tell a torn or stale slot, and no library for it.
uint64_t checksum(const uint8_t* bytes, size_t size) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

template <typename T>
void put(std::vector<uint8_t>& out, T value) {
    const size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

// Moves the cursor only when enough bytes remain; a short buffer leaves both at and value as they
// were.
template <typename T>
bool take(const uint8_t*& at, const uint8_t* end, T& value) {
    if (size_t(end - at) < sizeof value) return false;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return true;
}

size_t valueBytes(const StoreValue& value) {
    switch (value.index()) {
        case 0: return sizeof(int64_t);
        case 1: return 1;
        case 2: return sizeof(double);
        default: return std::get<std::string>(value).size();
    }
}

size_t payloadBytes(const std::vector<RecentValues::Entry>& entries) {
    size_t bytes = 0;
    // Kind (1), key length (2), key, value length (4), value. An integer under the key "count"
    // takes 1+2+5+4+8 = 20 bytes, so 100 entries of that size fit the 2016 payload bytes and 101
    // do not.
    for (const auto& [key, value] : entries) bytes += 1 + 2 + key.size() + 4 + valueBytes(*value);
    return bytes;
}

void appendEntry(std::vector<uint8_t>& out, std::string_view key, const StoreValue& value) {
    // The kind on disk is the variant's index, so reordering the alternatives of StoreValue would
    // change the meaning of records already written.
    put<uint8_t>(out, static_cast<uint8_t>(value.index()));
    put<uint16_t>(out, static_cast<uint16_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    put<uint32_t>(out, static_cast<uint32_t>(valueBytes(value)));
    switch (value.index()) {
        case 0: put<int64_t>(out, std::get<int64_t>(value)); break;
        case 1: put<uint8_t>(out, std::get<bool>(value) ? 1 : 0); break;
        case 2: put<double>(out, std::get<double>(value)); break;
        default: {
            const std::string& text = std::get<std::string>(value);
            out.insert(out.end(), text.begin(), text.end());
        }
    }
}

bool readEntry(const uint8_t*& at, const uint8_t* end, RecentValues::Row& row) {
    uint8_t kind = 0;
    uint16_t keyBytes = 0;
    uint32_t bytes = 0;
    // Lengths come from the file, so each is checked against the bytes left before the cursor
    // moves past it.
    if (!take(at, end, kind) || !take(at, end, keyBytes) || size_t(end - at) < keyBytes) return false;
    row.first.assign(reinterpret_cast<const char*>(at), keyBytes);
    at += keyBytes;
    if (!take(at, end, bytes) || size_t(end - at) < bytes) return false;
    const uint8_t* value = at;
    at += bytes;
    switch (kind) {
        case 0: {
            int64_t number = 0;
            if (bytes != sizeof number) return false;
            std::memcpy(&number, value, sizeof number);
            row.second = number;
            return true;
        }
        case 1:
            if (bytes != 1) return false;
            row.second = value[0] != 0;
            return true;
        case 2: {
            double number = 0;
            if (bytes != sizeof number) return false;
            std::memcpy(&number, value, sizeof number);
            row.second = number;
            return true;
        }
        case 3: row.second = std::string(reinterpret_cast<const char*>(value), bytes); return true;
        default: return false;
    }
}

}  // namespace

std::unique_ptr<RecentValues> RecentValues::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<RecentValues> file(new RecentValues(fd));
    for (int slot = 0; slot < 2; ++slot) {
        const auto record = file->readSlot(slot);
        // With counters 7 and 8 in slots 0 and 1, the next write puts counter 9 in slot 0. With no
        // readable record newestSlot_ stays 1, so the first write goes to slot 0 with counter 1.
        if (record && record->counter >= file->counter_) {
            file->counter_ = record->counter;
            file->newestSlot_ = slot;
        }
    }
    return file;
}

void RecentValues::discard(const std::string& path) { ::unlink(path.c_str()); }

RecentValues::RecentValues(int fd) : fd_(fd) {}

RecentValues::~RecentValues() { ::close(fd_); }

std::optional<RecentValues::Record> RecentValues::readSlot(int slot) const {
    std::array<uint8_t, kSlotBytes> bytes{};
    const ssize_t got = ::pread(fd_, bytes.data(), bytes.size(), static_cast<off_t>(slot * kSlotBytes));
    // A new file, or one without its second slot yet, reads short here and counts as holding no
    // record; so does a failed read, which returns -1.
    if (got < static_cast<ssize_t>(kHeaderBytes)) return std::nullopt;
    uint32_t magic = 0;
    uint32_t size = 0;
    Record record;
    uint64_t stored = 0;
    std::memcpy(&magic, bytes.data(), 4);
    std::memcpy(&size, bytes.data() + 4, 4);
    std::memcpy(&record.generation, bytes.data() + 8, 4);
    std::memcpy(&record.counter, bytes.data() + 16, 8);
    std::memcpy(&stored, bytes.data() + kChecksumAt, 8);
    // size is bounded here before the checksum and the payload end use it, so neither can reach
    // past the array.
    if (magic != kMagic || size > kMaxPayload || size_t(got) < kHeaderBytes + size) return std::nullopt;
    // write took the sum with this field at zero, so it is cleared before summing again.
    std::memset(bytes.data() + kChecksumAt, 0, 8);
    if (checksum(bytes.data(), kHeaderBytes + size) != stored) return std::nullopt;
    const uint8_t* at = bytes.data() + kHeaderBytes;
    const uint8_t* end = at + size;
    while (at < end) {
        Row row;
        if (!readEntry(at, end, row)) return std::nullopt;
        record.rows.push_back(std::move(row));
    }
    return record;
}

std::optional<std::vector<RecentValues::Row>> RecentValues::recordAfter(uint32_t generation) const {
    std::optional<Record> best;
    for (int slot = 0; slot < 2; ++slot) {
        auto record = readSlot(slot);
        // The generation must match exactly: a record that follows another database state is
        // passed over even if its counter is higher.
        if (record && record->generation == generation && (!best || record->counter > best->counter)) {
            best = std::move(record);
        }
    }
    if (!best) return std::nullopt;
    return std::move(best->rows);
}

bool RecentValues::fits(const std::vector<Entry>& entries) {
    if (payloadBytes(entries) > kMaxPayload) return false;
    for (const auto& [key, value] : entries) {
        if (key.size() > UINT16_MAX) return false;
    }
    return true;
}

bool RecentValues::write(uint32_t generation, const std::vector<Entry>& entries) {
    if (!fits(entries)) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + payloadBytes(entries));
    const uint64_t counter = counter_ + 1;
    put<uint32_t>(bytes, kMagic);
    put<uint32_t>(bytes, static_cast<uint32_t>(payloadBytes(entries)));
    put<uint32_t>(bytes, generation);
    put<uint32_t>(bytes, 0);
    put<uint64_t>(bytes, counter);
    put<uint64_t>(bytes, 0);  // the checksum, filled in below
    for (const auto& [key, value] : entries) appendEntry(bytes, key, *value);
    const uint64_t sum = checksum(bytes.data(), bytes.size());
    std::memcpy(bytes.data() + kChecksumAt, &sum, sizeof sum);
    const int slot = 1 - newestSlot_;
    const ssize_t wrote = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(slot * kSlotBytes));
    if (wrote != static_cast<ssize_t>(bytes.size())) return false;
    // Reached only after a full write. After a failed or short one both fields stay, so the next
    // try reuses the same slot and counter and leaves the newest whole record alone.
    counter_ = counter;
    newestSlot_ = slot;
    return true;
}

}  // namespace engine
