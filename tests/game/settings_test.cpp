// The settings table: the packaged file, and a downloaded copy that wins only when it fits.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "services/SettingsTable.h"
#include "services/TextFormat.h"
#include "platform/system.h"

namespace {

using common::SettingsTable;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;

class SettingsTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
        engine::Log::forgetAllRepeats();
        FileUtils::setAssetSearchPaths({GAME_SOURCE_RESOURCES});
        FileUtils::setWritablePath(folder_.string());
        engine::Log::setSink([this](engine::LogLevel level, const std::string& line) {
            if (level >= engine::LogLevel::Warning) warnings_.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::setSink({});
        FileUtils::reset();
        std::filesystem::remove_all(folder_);
    }
    std::string serverPath() const { return (folder_ / SettingsTable::kServerName).string(); }

    std::filesystem::path folder_;
    std::vector<std::string> warnings_;
};

TEST_F(SettingsTableTest, PackagedTableHasEverySection) {
    const ValueMap settings = SettingsTable::load();
    for (const char* section : {"common", "classes", "production", "item", "dialog", "tutorial", "scenario", "prologue",
                                "ending", "record", "shop", "notice", "share", "adFrequency", "app"}) {
        EXPECT_EQ(settings.count(section), 1u) << section;
    }
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsTableTest, AFittingDownloadedTableWinsUntilRemoved) {
    ValueMap server = SettingsTable::loadPackaged();
    server["common"] = Value([&] {
        ValueMap common = server["common"].asValueMap();
        common["unit"] = Value("匹");
        return common;
    }());
    ASSERT_TRUE(FileUtils::writeValueMapToFile(server, serverPath()));
    EXPECT_EQ(SettingsTable::load().at("common").asValueMap().at("unit").asString(), "匹");
    std::filesystem::remove(serverPath());
    EXPECT_NE(SettingsTable::load().at("common").asValueMap().at("unit").asString(), "匹");
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsTableTest, ADownloadedTableThatDoesNotFitIsIgnored) {
    const ValueMap packaged = SettingsTable::loadPackaged();
    auto without = [&](const char* section, const char* key) {
        ValueMap copy = packaged;
        ValueMap inner = copy[section].asValueMap();
        inner.erase(key);
        copy[section] = Value(inner);
        return copy;
    };
    auto with = [&](const char* section, const char* key, Value value) {
        ValueMap copy = packaged;
        ValueMap inner = copy[section].asValueMap();
        inner[key] = std::move(value);
        copy[section] = Value(inner);
        return copy;
    };
    ValueMap noSection = packaged;
    noSection.erase("adFrequency");
    const struct { const char* what; ValueMap table; } cases[] = {
        {"a section missing", noSection},
        {"a key missing", without("common", "RAID_ATTACK")},
        {"a number that is text", with("common", "RAID_ATTACK", Value("たくさん"))},
        {"a section that is a number", with("classes", "1", Value(3))},
    };
    for (const auto& c : cases) {
        warnings_.clear();
        ASSERT_TRUE(FileUtils::writeValueMapToFile(c.table, serverPath()));
        EXPECT_EQ(SettingsTable::load(), packaged) << c.what;
        EXPECT_EQ(warnings_.size(), 1u) << c.what;
    }
    warnings_.clear();
    ASSERT_TRUE(FileUtils::writeStringToFile("<plist><dict><key>x</key>", serverPath()));
    EXPECT_EQ(SettingsTable::load(), packaged) << "a file that does not parse";
    EXPECT_FALSE(warnings_.empty());
}

TEST_F(SettingsTableTest, ARefusedTableIsToldOnceUntilItChangesOrAMinuteHasPassed) {
    engine::System::useVirtualClock(1800000000.0);
    ValueMap unfit = SettingsTable::loadPackaged();
    unfit.erase("adFrequency");
    ASSERT_TRUE(FileUtils::writeValueMapToFile(unfit, serverPath()));
    for (int reload = 0; reload < 14; ++reload) {  // a minute of screens built
        EXPECT_EQ(SettingsTable::load(), SettingsTable::loadPackaged());
        engine::System::advanceClock(4.0);
    }
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("adFrequency (missing)"), std::string::npos) << warnings_[0];

    engine::System::advanceClock(5.0);
    SettingsTable::load();
    ASSERT_EQ(warnings_.size(), 2u) << "said again after a quiet minute";
    EXPECT_NE(warnings_[1].find("13 repeats held back"), std::string::npos) << warnings_[1];

    ASSERT_TRUE(FileUtils::writeStringToFile("<plist><dict><key>x</key>", serverPath()));
    SettingsTable::load();
    SettingsTable::load();
    ASSERT_EQ(warnings_.size(), 3u) << "another fault is told at once, and once";
    EXPECT_NE(warnings_[2].find(serverPath()), std::string::npos) << warnings_[2];
    engine::Log::forgetAllRepeats();
    engine::System::reset();
}

TEST_F(SettingsTableTest, ADownloadedTableNestedTensOfThousandsDeepIsOneLineAndThePackagedTableIsUsed) {
    std::string body;
    for (int i = 0; i < 64000; ++i) body += "<array>";  // about 450 KB
    for (int i = 0; i < 64000; ++i) body += "</array>";
    ASSERT_TRUE(FileUtils::writeStringToFile("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>common</key>" +
                                                 body + "</dict></plist>",
                                             serverPath()));
    EXPECT_EQ(SettingsTable::load(), SettingsTable::loadPackaged());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(serverPath()), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find("deeper than 512 levels"), std::string::npos) << warnings_[0];
    engine::Log::forgetAllRepeats();
}

TEST_F(SettingsTableTest, StoryTextsMayDifferFreely) {
    ValueMap server = SettingsTable::loadPackaged();
    server["scenario"] = Value(ValueMap{});
    server["balloon"] = Value(ValueMap{});
    ASSERT_TRUE(FileUtils::writeValueMapToFile(server, serverPath()));
    EXPECT_TRUE(SettingsTable::load().at("scenario").asValueMap().empty());
}

}  // namespace
