#pragma once
// Command-line options of the desktop game, for players and for automation.

#include <optional>
#include <string>
#include <vector>

struct ScriptedTap {
    std::string namePath;
    double atSeconds = 0;
};

struct DesktopOptions {
    bool headless = false;
    std::string dataFolder;            // empty: the user's data folder
    std::optional<double> seconds;     // run this much virtual time as fast as possible, then exit
    std::vector<ScriptedTap> taps;
    std::string screenshotPath;        // PNG of the last frame
    bool help = false;

    // False with a message on bad input.
    static bool parse(int argc, char** argv, DesktopOptions& out, std::string& error);
    static const char* usage();
};
