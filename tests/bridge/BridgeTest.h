/*
 * Gives the bridge tests one fixture that wipes the engine's process-wide state around each test
 * and supplies a temporary folder, a log collector and a way to advance one frame. SetUp and
 * TearDown share the same reset, so state left by one test does not reach the next. Suites reuse
 * the fixture through an alias.
 */
#pragma once
// Each test starts with an empty journal, no answers or natives, fresh SDK stand-ins, its own
// writable folder and the log lines collected; frames run through the director.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/frame_pump.h"
#include "platform/java_bridge.h"
#include "platform/log.h"
#include "platform/sdk_appc.h"
#include "platform/sdk_push.h"
#include "platform/sdk_video.h"

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        // The sink captures this, so TearDown has to replace it before the fixture and its
        // logLines are gone.
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        writableFolder = makeFolder();
        engine::FileUtils::setWritablePath(writableFolder.string());
    }

    void TearDown() override {
        resetAll();
        engine::Log::setSink({});
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        for (const auto& folder : folders_) std::filesystem::remove_all(folder, ignored);
    }

    static void resetAll() {
        engine::Director::destroyInstance();
        engine::FramePump::reset();
        engine::JavaBridge::reset();
        engine::CallJournal::reset();
        engine::AppCCloudPlugin::reset();
        engine::ApppVideoPlugin::reset();
        engine::GrowthPush::reset();
        engine::FileUtils::reset();
    }

    std::filesystem::path makeFolder() {
        // mkdtemp overwrites the six X characters in place, so pattern holds the real path
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "bridge-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
        folders_.push_back(pattern);
        return pattern;
    }

    static void frame() { engine::Director::getInstance()->mainLoopStep(); }

    std::filesystem::path writableFolder;
    std::vector<std::string> logLines;

private:
    std::vector<std::filesystem::path> folders_;
};
