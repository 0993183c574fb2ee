// The log: the default level, and messages that repeat said once until they change or a quiet
// minute has passed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/system.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::System;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time now moves only through advanceClock, so a minute can pass without waiting.
        System::useVirtualClock(1800000000.0);
        Log::setSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // Sink, level, repeat counts and clock are shared by the whole process. The sink also
        // points at this fixture, so it must be gone before the fixture is.
        Log::setSink({});
        Log::setMinimumLevel(LogLevel::Info);
        Log::forgetAllRepeats();
        System::reset();
    }
    void flushFails(const char* reason = "disk I/O error") {
        engine::logRepeating("test flush", LogLevel::Error, "flush failed (%s)", reason);
    }

    std::vector<std::string> lines;
};

TEST_F(LogTest, TheDefaultLevelLeavesDebugLinesOut) {
    EXPECT_EQ(Log::minimumLevel(), LogLevel::Info);
    engine::logDebug("play:%s", "bgm01.wav");
    engine::logInfo("shown");
    EXPECT_EQ(lines, std::vector<std::string>{"shown"});
}

TEST_F(LogTest, ARepeatingMessageIsSaidOnceUntilAQuietMinuteHasPassed) {
    for (int i = 0; i < 20; ++i) {
        flushFails();
        // The first call is printed and the other 19 are held back. After 20 more seconds the
        // minute has passed since the printed line, though the last repeat was only 22 seconds
        // ago, so repeats do not restart the wait.
        System::advanceClock(2.0);  // 40 s in all
    }
    EXPECT_EQ(lines, std::vector<std::string>{"flush failed (disk I/O error)"});
    System::advanceClock(20.0);
    flushFails();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "flush failed (disk I/O error) (19 repeats held back before this)");
}

TEST_F(LogTest, AChangedMessageIsSaidAtOnceWithTheRepeatsOfTheOneBefore) {
    flushFails();
    flushFails();
    flushFails();
    // A new text ends the wait and reports the two repeats of the old one; the call after it is
    // held back in turn.
    flushFails("database is locked");
    flushFails("database is locked");
    EXPECT_EQ(lines, (std::vector<std::string>{"flush failed (disk I/O error)",
                                               "flush failed (database is locked) (2 repeats held back before this)"}));
}

TEST_F(LogTest, TopicsAreApartAndAForgottenTopicSpeaksAgainAtOnce) {
    flushFails();
    engine::logRepeating("other", LogLevel::Warning, "flush failed (disk I/O error)");
    flushFails();
    EXPECT_EQ(lines.size(), 2u) << "the same text under another topic is its own message";
    // The result is the number of topics forgotten, 0 for one that was never used.
    EXPECT_EQ(Log::forgetRepeats("test flush"), 1);
    EXPECT_EQ(Log::forgetRepeats("never used"), 0);
    flushFails();
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(LogTest, ALineBelowTheLevelIsNeitherSaidNorCounted) {
    Log::setMinimumLevel(LogLevel::Error);
    // Had this dropped line been remembered, the same text below would be held back as a repeat.
    engine::logRepeating("quiet", LogLevel::Warning, "refused");
    Log::setMinimumLevel(LogLevel::Info);
    engine::logRepeating("quiet", LogLevel::Warning, "refused");
    EXPECT_EQ(lines, std::vector<std::string>{"refused"});
}

}  // namespace
