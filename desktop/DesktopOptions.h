#pragma once
// Command-line options of the desktop game, for players and for automation.

#include <optional>
#include <string>
#include <vector>

// A tap or drag at a moment of game time. Points are design points from the top left.
struct ScriptedGesture {
    enum class Kind { NamedTap, PointTap, Drag };
    struct Point {
        float x = 0;
        float y = 0;
    };
    Kind kind = Kind::NamedTap;
    std::string namePath;  // NamedTap
    Point from;            // PointTap, Drag
    Point to;              // Drag
    double atSeconds = 0;
    // As given on the command line, for the log.
    std::string describe() const;
};

struct DesktopOptions {
    bool headless = false;
    std::string dataFolder;            // empty: the user's data folder
    std::optional<double> seconds;     // run this much virtual time as fast as possible, then exit
    std::vector<ScriptedGesture> gestures;
    std::string screenshotPath;        // PNG of the last frame
    std::string nodesPath;             // JSON of what the last frame showed
    bool help = false;

    // False with a message on bad input.
    static bool parse(int argc, char** argv, DesktopOptions& out, std::string& error);
    static const char* usage();
};
