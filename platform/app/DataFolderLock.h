#pragma once
// Keeps a second copy of the game off a writable folder: an exclusive flock on a file in it,
// held until released or until the process ends, however it ends. Used by Runtime only.

#include <string>

namespace engine {

class DataFolderLock final {
public:
    static constexpr const char* kFileName = "colony.lock";

    enum class Outcome { Held, HeldByAnother, Unavailable };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the folder's lock (keeping it when this object holds it already); a lock on another
    // folder is let go first. Unavailable, with the reason, when no lock file can be opened.
    Outcome acquire(const std::string& folder, std::string& reason);
    void release();

private:
    int descriptor_ = -1;
    std::string folder_;
};

}  // namespace engine
