/*
 * Shared fixture that isolates file tests from one another by resetting FileUtils on both sides of
 * a test. Its helpers read files and folders without FileUtils, so they can check what it did.
 */
#pragma once
// Each test starts with no asset folders, its own empty temporary folder, and the log lines collected.

#include "platform/files.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::reset();
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        // mkdtemp overwrites the X's in place, so it needs this writable string, which then holds
        // the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "files-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        tempFolder = pattern + "/";
    }

    void TearDown() override {
        // The sink captures `this` and must go before the fixture is destroyed.
        engine::Log::setSink({});
        engine::FileUtils::reset();
        // With an error code, a failed removal does not throw.
        std::error_code ignored;
        std::filesystem::remove_all(tempFolder, ignored);
    }

    static std::string fixtureFolder() { return std::string(TEST_DATA_DIR) + "/plist/"; }
    static void useFixtureFolder() { engine::FileUtils::setAssetSearchPaths({fixtureFolder()}); }

    static std::string readDirectly(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The order is unspecified; sort before comparing several names.
    std::vector<std::string> entriesOf(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }

    std::vector<std::string> logLines;
    std::string tempFolder;  // ends in '/'
};
