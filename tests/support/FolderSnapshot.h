#pragma once
// What a process killed at a given instant would leave in the writable folder: the store's
// flushed state and the purchase cloud's counts, copied aside and put back before the next start.

#include <filesystem>
#include <string>

namespace testing_support {

inline void snapshotFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        // The shared-memory index of the store is rebuilt from the file; a copy of it would lie.
        if (!entry.is_regular_file() || name.ends_with("-shm")) continue;
        std::filesystem::copy_file(entry.path(), to / name);
    }
}

inline void restoreFolder(const std::filesystem::path& snapshot, const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(snapshot)) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
}

}  // namespace testing_support
