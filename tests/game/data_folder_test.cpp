// One game per data folder: a folder another copy of the game is using, or a store another
// program holds locked through the wait, ends the launch before anything is read or written;
// kills and restarts in one process keep the folder to themselves as before.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/runtime.h"
#include "platform/store.h"
#include "support/LogCapture.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

GameDriver::Options notBootedYet() {
    GameDriver::Options options;
    options.bootNow = false;
    return options;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Another copy of the game: it holds the folder's lock file as the game does.
class OtherCopy final {
public:
    explicit OtherCopy(const std::filesystem::path& folder) {
        descriptor_ = ::open((folder / "colony.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(descriptor_, 0);
        EXPECT_EQ(::flock(descriptor_, LOCK_EX | LOCK_NB), 0);
    }
    ~OtherCopy() { quit(); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    void quit() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

TEST(DataFolder, ASecondCopyOnTheFolderEndsWithOneLineAndTouchesNothing) {
    GameDriver game(notBootedYet());
    const std::filesystem::path store = game.dataFolder() / "UserDefault.sqlite";
    OtherCopy other(game.dataFolder());
    LogCapture log;
    game.boot();
    EXPECT_EQ(game.lastStart(), engine::RuntimeStart::FolderInUse);
    EXPECT_FALSE(game.running());
    EXPECT_FALSE(std::filesystem::exists(store)) << "the store was not even opened";
    EXPECT_EQ(log.count(), 1u) << log.text();
    EXPECT_NE(log.text().find("another copy of the game is running"), std::string::npos) << log.text();

    other.quit();
    game.boot();
    EXPECT_EQ(game.lastStart(), engine::RuntimeStart::Started);
    EXPECT_TRUE(game.running());
    EXPECT_TRUE(std::filesystem::exists(store));
}

TEST(DataFolder, KillsAndRestartsInOneProcessKeepTheFolderToThemselves) {
    GameDriver game;
    for (int round = 0; round < 3; ++round) {
        game.store().setIntegerForKey("point", round);
        game.restart(round % 2 == 0);
        ASSERT_EQ(game.lastStart(), engine::RuntimeStart::Started) << "round " << round;
        ASSERT_TRUE(game.running());
    }
    // While the game runs, its folder is taken.
    const int descriptor = ::open((game.dataFolder() / "colony.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    EXPECT_NE(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
    game.kill();
    EXPECT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0) << "a killed game lets the folder go";
    ::close(descriptor);
}

TEST(DataFolder, AStoreHeldByAnotherProgramThroughTheWaitEndsTheLaunchUnwritten) {
    GameDriver game;
    game.store().setIntegerForKey("beat_off_count", 30);
    game.kill(/*flushFirst=*/true);
    const std::filesystem::path store = game.dataFolder() / "UserDefault.sqlite";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM entries",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string before = fileBytes(store);
    LogCapture log;
    game.boot();
    EXPECT_EQ(game.lastStart(), engine::RuntimeStart::StoreHeld);
    EXPECT_FALSE(game.running()) << "no session in memory that would be lost";
    EXPECT_EQ(log.count(), 1u) << log.text();
    EXPECT_NE(log.text().find("held locked by another program"), std::string::npos) << log.text();
    sqlite3_close(other);
    EXPECT_EQ(fileBytes(store), before);

    game.boot();
    ASSERT_TRUE(game.running());
    EXPECT_EQ(game.store().getIntegerForKey("beat_off_count"), 30);
}

// What writes cut short by a kill leave beside their targets goes at the next start, with one line;
// everything else in the folder stays.
TEST(DataFolder, TemporaryFilesOfWritesCutShortGoAtTheNextStart) {
    GameDriver game;
    game.store().setBoolForKey("get_review_item", true);
    game.store().flush();
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {"appc_items.json.tmp-a1B2c3", true},       // the purchase cloud's counts
        {"settings_server.plist.tmp-Zz9Yy8", true},  // a downloaded table
        {"screenshot.png.tmp-000000", true},
        {"newest_font.fnt.tmp-QWERTY", true},
        {"notes.tmp-abc", false},          // not six letters
        {"photo.tmp-abcdef.png", false},   // the mark is not at the end
        {"appc_items.json.tmp-ab_cd!", false},
        {"screenshot.png", false},
    };
    for (const auto& f : files) std::ofstream(game.dataFolder() / f.name) << "half a file";
    std::filesystem::create_directory(game.dataFolder() / "folder.tmp-abcdef");

    LogCapture log;
    game.restart(/*flushFirst=*/false);
    ASSERT_TRUE(game.running());
    for (const auto& f : files) EXPECT_NE(std::filesystem::exists(game.dataFolder() / f.name), f.removed) << f.name;
    EXPECT_TRUE(std::filesystem::is_directory(game.dataFolder() / "folder.tmp-abcdef")) << "only files go";
    EXPECT_EQ(log.countContaining("removed 4 temporary file(s) left by writes cut short"), 1u) << log.text();
    EXPECT_TRUE(game.store().getBoolForKey("get_review_item")) << "the store is untouched";

    log.clear();
    game.restart(/*flushFirst=*/false);
    EXPECT_EQ(log.countContaining("temporary file"), 0u) << "nothing left to say";
}

}  // namespace
