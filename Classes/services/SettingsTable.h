#pragma once
// Loads the settings table: a "settings_server.plist" in the writable folder wins over the
// packaged "settings.plist", but only when it parses and carries every entry the packaged table
// carries (the packaged table is the schema), with values of a compatible kind. Story and
// balloon texts and the optional "unlock" and "group" entries may differ freely. A downloaded
// count (attacks, walkers, taps, raids) outside its range is logged and the packaged one used.

//
// A run reads and checks its table once: the application object and every screen hold the same
// `SettingsTable`, and it is read again only when a download has replaced the writable folder's
// copy.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/value.h"

namespace common {

class SettingsTable final {
public:
    static constexpr const char* kPackagedName = "settings.plist";
    static constexpr const char* kServerName = "settings_server.plist";
    // A downloaded table may be this many times the packaged one's size; a larger one is refused
    // unread, so a hostile file cannot take the memory of many copies of it.
    static constexpr uint64_t kServerSizeFactor = 4;

    // The run's table: the one the application object or a running screen holds, else read now.
    static std::shared_ptr<SettingsTable> shared();
    // A download has written a new "settings_server.plist": the held table, if any, is read again.
    static void serverCopyReplaced();

    // Reads and checks the files, as load() does.
    SettingsTable();
    // The table every screen and the application object read.
    const engine::ValueMap& table() const { return *table_; }
    // The packaged table alone, read with it.
    const engine::ValueMap& packaged() const { return *packaged_; }
    void reload();

    // The table every screen and the application object read, from the files.
    static engine::ValueMap load();
    // The most bytes a "settings_server.plist" may hold, downloaded or in the writable folder.
    static uint64_t serverSizeLimit();
    // The packaged table alone.
    static engine::ValueMap loadPackaged();
    // Empty when `candidate` may replace `reference`; otherwise the first path that is missing or of the wrong kind.
    static std::string findMismatch(const engine::ValueMap& reference, const engine::ValueMap& candidate);

private:
    std::shared_ptr<const engine::ValueMap> packaged_;
    // The packaged table itself when no downloaded one wins.
    std::shared_ptr<const engine::ValueMap> table_;
};

}  // namespace common
