// The tables and layouts are read once a run: a minute of play that opens every tab reads the
// settings table, the sound list and each layout file one time, however many screens and rows
// are built from them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "collection/ClassScene.h"
#include "collection/RecordScene.h"
#include "platform/files.h"
#include "platform/store.h"
#include "play/MainScene.h"
#include "services/SettingsTable.h"
#include "shop/ShopScene.h"
#include "support/GameDriver.h"
#include "support/PlayerSetups.h"

namespace {

using testing_support::GameDriver;

// Reads of each file by its name, from the moment it is made until it goes.
class ReadCounter final {
public:
    ReadCounter() {
        // Counts are kept by bare file name, so same-named files in two folders share one count.
        // The lambda holds this, which is why the counter can't be copied.
        engine::FileUtils::setReadObserver(
            [this](const std::string& path) { ++reads_[std::filesystem::path(path).filename().string()]; });
    }
    // The observer is emptied because its lambda would otherwise write to a destroyed map on the
    // next read.
    ~ReadCounter() { engine::FileUtils::setReadObserver({}); }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;

    int of(const std::string& name) const {
        auto it = reads_.find(name);
        // A file that was never read has no entry and counts as 0.
        return it == reads_.end() ? 0 : it->second;
    }
    const std::map<std::string, int>& all() const { return reads_; }

private:
    std::map<std::string, int> reads_;
};

bool endsWith(const std::string& text, const std::string& end) {
    // The size check comes first: for "a.js" and ".json" the subtraction 4 - 5 would wrap around
    // and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

template <class Screen>
bool comesUp(GameDriver& game, const char* tab) {
    if (!game.tap(tab)) return false;
    // The new screen may take some frames to run, so up to ten are played, stopping once it is
    // there.
    for (int frame = 0; frame < 10 && game.runningScreenOf<Screen>() == nullptr; ++frame) game.frames(1);
    return game.runningScreenOf<Screen>() != nullptr;
}

TEST(TablesReadOnce, AMinuteThroughEveryTabReadsEachTableAndLayoutOnce) {
    const struct {
        const char* what;
        bool downloadedTable;
    } cases[] = {
        {"the packaged table", false},
        // The packaged table is read beside it once, to check the downloaded one against.
        {"a downloaded table that wins", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDriver game;
        testing_support::pastTutorial(game.store(), 3600);
        game.store().setBoolForKey("show_prologue", true);
        game.store().flush();
        if (c.downloadedTable) {
            engine::ValueMap table = common::SettingsTable::loadPackaged();
            ASSERT_TRUE(engine::FileUtils::writeValueMapToFile(
                table, (game.dataFolder() / common::SettingsTable::kServerName).string()));
        }
        game.kill(true);

        // Made after the setup and the kill, so the loadPackaged call above is not counted.
        // Declared after game, it is also destroyed before it.
        ReadCounter reads;
        game.boot();
        for (int step = 0; step < 100 && game.runningScreenOf<MainScene>() == nullptr; ++step) game.advance(0.1);
        ASSERT_NE(game.runningScreenOf<MainScene>(), nullptr);
        game.advance(10);
        // The second round builds every screen again, which would show a layout read per screen.
        // With the waits, 10 + 2 * 4 * 5 + 6 gives 56 seconds besides the boot.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(comesUp<ClassScene>(game, "layoutFooter/btnChara"));
            game.advance(5);
            ASSERT_TRUE(comesUp<ShopScene>(game, "layoutFooter/btnShop"));
            game.advance(5);
            ASSERT_TRUE(comesUp<RecordScene>(game, "layoutFooter/btnRecord"));
            game.advance(5);
            ASSERT_TRUE(comesUp<MainScene>(game, "layoutFooter/btnHome"));
            game.advance(5);
        }
        // Coming back to the foreground must not read anything again either.
        game.background();
        game.advance(1);
        game.foreground();
        game.advance(5);

        EXPECT_EQ(reads.of(common::SettingsTable::kPackagedName), 1);
        EXPECT_EQ(reads.of(common::SettingsTable::kServerName), c.downloadedTable ? 1 : 0);
        EXPECT_EQ(reads.of("sounds.plist"), 1);
        int layouts = 0;
        for (const auto& [name, count] : reads.all()) {
            if (!endsWith(name, ".json")) continue;
            ++layouts;
            EXPECT_EQ(count, 1) << name;
        }
        // The loop above sees only files that were read, so a layout never loaded would pass it
        // unnoticed. This and the next check keep it from passing on too little.
        EXPECT_GT(reads.of("ClassLine.json"), 0) << "the rows of the classes and records screens were built";
        EXPECT_GT(layouts, 5);
    }
}

}  // namespace
