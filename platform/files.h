#pragma once
// Files of the game: the asset folders (read-only, searched in order) and the writable folder,
// plus property lists read into and written from the value tree.
// Paths are asset names relative to the search folders ("common/common.plist") or absolute paths.
// Nothing throws: a missing or bad file is one log line and an empty result.

#include "platform/value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class FileUtils final {
public:
    // Folders searched in order for asset names; the first that holds the file wins.
    static void setAssetSearchPaths(std::vector<std::string> folders);
    static const std::vector<std::string>& getAssetSearchPaths();
    // The first existing file for an asset name, or the path itself when absolute; empty when not
    // found (no log, asking is normal). A name with ".." components is refused with a log line.
    static std::string fullPathForFilename(const std::string& name);

    // The writable folder, always ending in '/'; created when missing. Unless set it is
    // $XDG_DATA_HOME/colony/ (or ~/.local/share/colony/).
    static void setWritablePath(const std::string& folder);
    static std::string getWritablePath();

    static bool isFileExist(const std::string& path);
    static bool isDirectoryExist(const std::string& path);
    // Bytes in the regular file at an asset name or path; -1 when there is none.
    static int64_t getFileSize(const std::string& path);
    // The whole file; empty plus one log line when it cannot be read.
    static std::string getStringFromFile(const std::string& path);
    static std::vector<uint8_t> getDataFromFile(const std::string& path);
    // The whole file at an absolute path (or asset name) into `bytes`, with no log line: false
    // when it cannot be read, for a caller that reports it in its own words.
    static bool readWholeFile(const std::string& path, std::string& bytes);
    // Told the path of every file these functions read whole (tables, layouts, fonts, the
    // writable folder's files), as it was opened, so a test can see how often a file is read.
    // Engine thread only; none by default, and reset() keeps it.
    using ReadObserver = std::function<void(const std::string& path)>;
    static void setReadObserver(ReadObserver observer);
    // Atomic (temporary file "<target>.tmp-XXXXXX", flushed, renamed over the target), so a reader
    // or a crash never sees half a file. The path must be absolute; missing parent folders are
    // created.
    static bool writeStringToFile(const std::string& text, const std::string& absolutePath);
    static bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& absolutePath);
    // False when there was nothing to remove. Absolute paths only: assets are never removed.
    static bool removeFile(const std::string& absolutePath);

    // Moves a damaged file (or whatever stands at its path) to "<path>.corrupt-<Unix time>", with
    // "-2", "-3"... when that is taken, so a fresh file can start there and no earlier one is
    // overwritten. The new path, or empty when it could not be moved (`error` says why).
    static std::string setAside(const std::string& absolutePath, std::string& error);

    // XML or binary property lists. A missing or malformed file, a root of the other kind,
    // nesting deeper than 512 levels or a binary list whose shared objects would make more than
    // 200,000 values gives an empty result and one log line naming the file.
    static ValueMap getValueMapFromFile(const std::string& path);
    // The same without the log line: why the file was not read is handed back in `problem`
    // (empty when it was), for a caller that reports it in its own words. A file of more than
    // `maxBytes` bytes (0: any size) is not read at all.
    static ValueMap getValueMapFromFile(const std::string& path, std::string& problem, uint64_t maxBytes = 0);
    static ValueVector getValueVectorFromFile(const std::string& path);
    // XML property list, written atomically. Null values cannot be stored and are left out (logged).
    static bool writeValueMapToFile(const ValueMap& map, const std::string& absolutePath);

    // Removes the temporary files that writes cut short by a kill left in `folder` (not below it);
    // only while no write of this process is under way. Returns how many went.
    static int removeLeftoverTemporaries(const std::string& folder);

    // No search folders, the default writable folder.
    static void reset();
};

}  // namespace engine
