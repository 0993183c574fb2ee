// Files written on a worker: the follow-up comes on the engine thread exactly once, at the start of
// a frame after the write or when the file is looked up; a failure is one log line there; a reset
// waits for the write and drops its follow-up.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/background_writes.h"
#include "platform/files.h"
#include "platform/frame_pump.h"
#include "support/LogCapture.h"

using engine::BackgroundWrites;
using engine::FramePump;

namespace {

class BackgroundWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FramePump::reset();
        folder_ = std::filesystem::temp_directory_path() / ("background-writes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        engine::FileUtils::setWritablePath(folder_.string());
    }
    void TearDown() override {
        BackgroundWrites::reset();
        engine::FileUtils::reset();
        FramePump::reset();
        std::filesystem::remove_all(folder_);
    }
    std::string file(const std::string& name) const { return (folder_ / name).string(); }
    static BackgroundWrites::Work writing(const std::string& path, const std::string& text) {
        return [path, text] {
            std::ofstream(path) << text;
            return std::string();
        };
    }
    // Frames until the worker's report has come; the count is only a bound against a hang.
    static void framesUntilDelivered() {
        for (int i = 0; i < 1000000 && BackgroundWrites::anyPending(); ++i) {
            FramePump::runFrameStart();
            std::this_thread::yield();
        }
    }

    std::filesystem::path folder_;
};

TEST_F(BackgroundWritesTest, AWriteIsDeliveredOnceWhenItsFileIsLookedUpOrAtAFrameStart) {
    std::vector<std::string> done;
    BackgroundWrites::start(file("shot.png"), writing(file("shot.png"), "picture"),
                            [&](bool ok) { done.push_back(ok ? "shot ok" : "shot failed"); });
    BackgroundWrites::start(file("other.png"), writing(file("other.png"), "another"),
                            [&](bool ok) { done.push_back(ok ? "other ok" : "other failed"); });
    EXPECT_TRUE(BackgroundWrites::anyPending());
    EXPECT_TRUE(done.empty()) << "nothing comes back inside the call";

    // A lookup of the file finds it whole; a name that only ends the same does not wait.
    BackgroundWrites::finishWritesTo("hot.png");
    EXPECT_TRUE(done.empty());
    ASSERT_TRUE(engine::FileUtils::isFileExist(file("shot.png")));
    EXPECT_EQ(engine::FileUtils::getStringFromFile(file("shot.png")), "picture");
    EXPECT_EQ(done, std::vector<std::string>{"shot ok"});

    framesUntilDelivered();
    EXPECT_EQ(done, (std::vector<std::string>{"shot ok", "other ok"}));
    FramePump::runFrameStart();
    EXPECT_EQ(done.size(), 2u) << "each follow-up once";
}

TEST_F(BackgroundWritesTest, AFailureIsOneLogLineOnTheEngineThreadAndAResetDropsTheFollowUp) {
    LogCapture log;
    std::vector<bool> done;
    BackgroundWrites::start(file("shot.png"), [] { return std::string("cannot write shot.png: disk full"); },
                            [&](bool ok) { done.push_back(ok); });
    framesUntilDelivered();
    EXPECT_EQ(done, std::vector<bool>{false});
    EXPECT_EQ(log.countContaining("cannot write shot.png: disk full"), 1u);

    std::atomic<bool> wrote{false};
    BackgroundWrites::start(file("late.png"), [&] {
        wrote = true;
        return std::string();
    }, [&](bool ok) { done.push_back(ok); });
    BackgroundWrites::reset();
    EXPECT_TRUE(wrote) << "a reset waits for the write";
    EXPECT_FALSE(BackgroundWrites::anyPending());
    FramePump::runFrameStart();
    EXPECT_EQ(done.size(), 1u) << "its follow-up belonged to the run that ended";
}

}  // namespace
