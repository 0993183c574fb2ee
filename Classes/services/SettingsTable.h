#pragma once
// Loads the settings table: a "settings_server.plist" in the writable folder wins over the
// packaged "settings.plist", but only when it parses and carries every entry the packaged table
// carries (the packaged table is the schema), with values of a compatible kind. Story and
// balloon texts and the optional "unlock" and "group" entries may differ freely. A downloaded
// count (attacks, walkers, taps, raids) outside its range is logged and the packaged one used.

#include <cstdint>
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

    // The table every screen and the application object read.
    static engine::ValueMap load();
    // The most bytes a "settings_server.plist" may hold, downloaded or in the writable folder.
    static uint64_t serverSizeLimit();
    // The packaged table alone.
    static engine::ValueMap loadPackaged();
    // Empty when `candidate` may replace `reference`; otherwise the first path that is missing or of the wrong kind.
    static std::string findMismatch(const engine::ValueMap& reference, const engine::ValueMap& candidate);
};

}  // namespace common
