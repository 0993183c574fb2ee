#pragma once
// A data folder of the desktop program for one test, with a place for the program's output;
// removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store.h"

class DesktopFolder final {
public:
    DesktopFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "colony-desktop-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data");
    }
    ~DesktopFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    DesktopFolder(const DesktopFolder&) = delete;
    DesktopFolder& operator=(const DesktopFolder&) = delete;

    std::string data() const { return (root_ / "data").string(); }
    std::string store() const { return (root_ / "data" / "UserDefault.sqlite").string(); }
    std::string output(const std::string& name) const { return (root_ / name).string(); }

    // A player past the opening story and the tutorial: the program starts on the main screen.
    void pastTheTutorial() const {
        engine::KeyValueStore store(this->store());
        store.setBoolForKey("show_prologue", true);
        store.setBoolForKey("tutorial_end", true);
        store.flush();
    }

private:
    std::filesystem::path root_;
};
