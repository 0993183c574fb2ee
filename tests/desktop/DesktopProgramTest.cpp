// The desktop program as a player runs it: a stop signal ends it cleanly with a last flush, a share
// sheet is answered as the phone's would be, a second copy started on the same data folder leaves
// it to the first, and a missing display or sound device is told in one line.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "desktop/ColonyProcess.h"
#include "desktop/DesktopFolder.h"
#include "platform/store.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kDoor = "imgSquare/btnDoor";

// Taps on the door every `step` seconds of game time from `from` up to `to`.
std::vector<std::string> doorTaps(double from, double to, double step) {
    std::vector<std::string> options;
    const int count = static_cast<int>((to - from) / step + 0.5);
    for (int i = 0; i <= count; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "%.2f", from + i * step);
        options.push_back("--tap");
        options.push_back(std::string(kDoor) + "@" + at);
    }
    return options;
}

std::vector<std::string> longRun(double tapsFrom, double tapsTo, double step) {
    std::vector<std::string> options = {"--seconds", "100000"};
    const std::vector<std::string> taps = doorTaps(tapsFrom, tapsTo, step);
    options.insert(options.end(), taps.begin(), taps.end());
    return options;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string storedText(const DesktopFolder& folder, const char* key) {
    engine::KeyValueStore store(folder.store());
    return store.getStringForKey(key, "<absent>");
}

TEST(DesktopProgram, AStopSignalEndsTheProgramNormallyAfterALastFlush) {
    // SIGHUP: the terminal that ran the game was closed.
    for (const int stop : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(stop));
        DesktopFolder folder;
        folder.pastTheTutorial();
        ColonyProcess game(folder.data(), longRun(4, 20, 0.5), folder.output("game.log"));
        ASSERT_TRUE(game.waitForOutput("tapped imgSquare/btnDoor at 20.00 s", 30s)) << game.output();
        game.signal(stop);
        const ColonyProcess::Exit exit = game.waitForExit();
        EXPECT_TRUE(exit.exited) << "killed by signal " << exit.signal;
        EXPECT_EQ(exit.code, 0);
        const std::string output = game.output();
        EXPECT_NE(output.find("stopping on signal " + std::to_string(stop)), std::string::npos) << output;
        EXPECT_NE(output.find("ran "), std::string::npos) << output;
        EXPECT_EQ(storedText(folder, "tap_count"), std::to_string(countOf(output, "tapped imgSquare/btnDoor")));
        engine::KeyValueStore store(folder.store());
        EXPECT_GT(store.getIntegerForKey("background_time", 0), 0) << "the next start settles the time away";
    }
}

TEST(DesktopProgram, AShareSheetClosesAtOnceAndItsReportStartsTheShareBoost) {
    DesktopFolder folder;
    folder.pastTheTutorial();
    ColonyProcess game(folder.data(),
                       {"--seconds", "12", "--tap", "btnShop@5", "--tap", "btnShare@7", "--tap", "btnTwitter@8"},
                       folder.output("game.log"));
    const ColonyProcess::Exit exit = game.waitForExit();
    const std::string output = game.output();
    ASSERT_TRUE(exit.exited && exit.code == 0) << output;
    ASSERT_NE(output.find("tapped btnTwitter"), std::string::npos) << output;
    EXPECT_EQ(countOf(output, "share callback"), 1u) << output;
    engine::KeyValueStore store(folder.store());
    EXPECT_NE(store.getIntegerForKey("is_boost"), 0) << output;
    EXPECT_GT(store.getIntegerForKey("boost_time"), 0);
}

TEST(DesktopProgram, ASecondCopyOnTheFolderSaysSoInOneLineAndLeavesItToTheFirst) {
    DesktopFolder folder;
    folder.pastTheTutorial();
    ColonyProcess first(folder.data(), longRun(4, 60, 0.1), folder.output("first.log"));
    ASSERT_TRUE(first.waitForOutput("tapped imgSquare/btnDoor at 60.00 s", 30s)) << first.output();

    const std::vector<std::string> secondOptions = [] {
        std::vector<std::string> options = {"--seconds", "30"};
        const std::vector<std::string> taps = doorTaps(4, 20, 0.1);
        options.insert(options.end(), taps.begin(), taps.end());
        return options;
    }();
    ColonyProcess second(folder.data(), secondOptions, folder.output("second.log"));
    const ColonyProcess::Exit secondExit = second.waitForExit();
    EXPECT_TRUE(secondExit.exited);
    EXPECT_EQ(secondExit.code, 1);
    const std::string said = second.output();
    EXPECT_EQ(countOf(said, "\n"), 1u) << said;
    EXPECT_NE(said.find("another copy of the game is running on"), std::string::npos) << said;

    ASSERT_TRUE(first.running()) << "the first copy plays on";
    first.signal(SIGTERM);
    EXPECT_EQ(first.waitForExit().code, 0);
    const size_t taps = countOf(first.output(), "tapped imgSquare/btnDoor");
    EXPECT_EQ(taps, 561u);
    EXPECT_EQ(storedText(folder, "tap_count"), std::to_string(taps)) << "every tap of the first copy is kept";
}

// Lines of the output that are not the game's own log lines ("[info] ...") nor its last words.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The display and sound libraries keep what they allocated when they fail to start (D-Bus,
// ALSA's configuration); the sanitizer build's leak check would report it at exit as ours.
const std::pair<std::string, std::string> kLibraryLeaksUnchecked{"ASAN_OPTIONS", "detect_leaks=0"};

TEST(DesktopProgram, WithoutADisplayTheWindowedProgramSaysSoInOneLineAndEnds) {
    struct Case {
        const char* what;
        ColonyProcess::Launch launch;
        const char* reason;
    };
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const Case cases[] = {
        {"nothing set", {false, noDisplay, {kLibraryLeaksUnchecked}}, "DISPLAY and WAYLAND_DISPLAY are not set"},
        // A display number that no server serves: SDL would fall back to drawing nowhere.
        {"a display that does not answer", {false, noDisplay, {{"DISPLAY", ":193"}, kLibraryLeaksUnchecked}}, "DISPLAY :193 does not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopFolder folder;
        ColonyProcess game(folder.data(), {"--seconds", "1"}, folder.output("game.log"), c.launch);
        const ColonyProcess::Exit exit = game.waitForExit();
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.code, 1);
        const std::string said = game.output();
        EXPECT_EQ(countOf(said, "\n"), 1u) << said;
        EXPECT_NE(said.find("no display"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("--headless"), std::string::npos) << "the way to run without one: " << said;
    }
}

// The run command says it before installing and building anything.
TEST(DesktopProgram, WithoutADisplayTheRunCommandSaysSoInOneLineAndEnds) {
    DesktopFolder folder;
    const std::string output = folder.output("run.log");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(GAME_SOURCE_RESOURCES) +
                                "/../scripts/run --seconds 1 > " + output + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(output);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(countOf(said, "\n"), 1u) << said;
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
}

TEST(DesktopProgram, WithoutASoundDeviceOneLineSaysTheGameRunsSilent) {
    DesktopFolder folder;
    folder.pastTheTutorial();
    // A window drawn nowhere, asked for by name, and a sound card that is not there.
    const ColonyProcess::Launch launch{false, {}, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:97"}, kLibraryLeaksUnchecked}};
    ColonyProcess game(folder.data(), {"--seconds", "1"}, folder.output("game.log"), launch);
    const ColonyProcess::Exit exit = game.waitForExit();
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 0);
    const std::string said = game.output();
    EXPECT_EQ(countOf(said, "the game runs silent"), 1u) << said;
    for (const std::string& line : linesOf(said)) {
        const bool ours = line.rfind("[", 0) == 0 || line.rfind("ran ", 0) == 0;
        EXPECT_TRUE(ours) << "a line of the sound library: " << line;
    }
}

}  // namespace
