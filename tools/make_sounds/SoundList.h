#pragma once
// The sound table: an XML property list whose dictionary maps decimal sound ids to file names.

#include <optional>
#include <string>
#include <vector>

namespace tools {

struct SoundEntry {
    std::string key;   // as written, e.g. "20"
    int id = -1;       // -1 when the key is not a decimal number
    std::string file;  // relative to the asset folder, e.g. "sound/se20.wav"
};

class SoundList final {
public:
    // Empty when the file cannot be read. Pairs other than <key>/<string> are skipped with a log line.
    static std::optional<std::vector<SoundEntry>> read(const std::string& path);
    static std::vector<SoundEntry> parse(const std::string& xml);
};

}  // namespace tools
