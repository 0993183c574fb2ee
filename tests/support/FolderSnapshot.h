#pragma once
// What a process killed at a given instant would leave in the writable folder: the store's
// flushed state and the purchase cloud's counts, copied aside and put back before the next start.

#include <filesystem>
#include <string>

#include "platform/sdk_appc.h"
#include "support/GameDriver.h"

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

// Copies the game's data folder each time the purchase cloud saves `item`, so that the game can
// later start again from what a process killed at that instant would have left.
class CloudSaveSnapshot final {
public:
    CloudSaveSnapshot(GameDriver& game, std::string item)
        : game_(game), snapshot_(game.dataFolder().string() + "-at-cloud-save") {
        engine::AppCCloudPlugin::Stand::setAfterItemSaved([this, item](const std::string& saved, int) {
            if (saved != item) return;
            ++saves_;
            snapshotFolder(game_.dataFolder(), snapshot_);
        });
    }
    ~CloudSaveSnapshot() {
        engine::AppCCloudPlugin::Stand::setAfterItemSaved({});
        std::filesystem::remove_all(snapshot_);
    }
    CloudSaveSnapshot(const CloudSaveSnapshot&) = delete;
    CloudSaveSnapshot& operator=(const CloudSaveSnapshot&) = delete;

    int saves() const { return saves_; }
    // Stops watching; then kills the game, puts the copy back and starts it again.
    void restartFromTheSave() {
        engine::AppCCloudPlugin::Stand::setAfterItemSaved({});
        game_.kill(/*flushFirst=*/false);
        restoreFolder(snapshot_, game_.dataFolder());
        engine::AppCCloudPlugin::reset();
        game_.boot();
        game_.frames(2);
    }

private:
    GameDriver& game_;
    std::filesystem::path snapshot_;
    int saves_ = 0;
};

}  // namespace testing_support
