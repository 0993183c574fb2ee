// The desktop program driven from outside as a tester would: taps at points and drags given on
// the command line, and the JSON of what the last frame showed (--nodes) to aim them and to check.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "desktop/ColonyProcess.h"
#include "desktop/DesktopFolder.h"
#include "platform/store.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Runs the program headless in a temporary folder and judges it by what it leaves behind: its exit
// code, its output, the nodes file and the store. Where a test needs a position, a first run
// supplies the door's box and a second run on the same folder receives its centre as a tap. The
// helper returns only after the program has ended, so the files and the store are read when
// nothing is writing them.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double centreX() const { return x + w / 2; }
    double centreY() const { return y + h / 2; }
};

// Runs the program headless on the folder until it ends by itself; the nodes file it wrote.
json runAndInspect(const DesktopFolder& folder, std::vector<std::string> options, const std::string& name) {
    // The name keeps the files of several runs in one folder apart, such as "before" and "after".
    const std::string nodes = folder.output(name + ".json");
    options.insert(options.end(), {"--nodes", nodes});
    ColonyProcess game(folder.data(), options, folder.output(name + ".log"));
    const ColonyProcess::Exit exit = game.waitForExit();
    EXPECT_TRUE(exit.exited && exit.code == 0) << game.output();
    EXPECT_NE(game.output().find("nodes: " + nodes), std::string::npos) << game.output();
    std::ifstream in(nodes);
    // With exceptions off, a missing or malformed file yields a discarded value, for which
    // is_object() is false.
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Returns the first match, or null. The pointer leads into `document`, so callers keep that in a
// named variable for as long as they use the node.
const json* nodeEndingIn(const json& document, const std::string& tail) {
    for (const json& node : document["nodes"]) {
        const std::string path = node["path"];
        // The size check comes first because the subtraction is unsigned: for a path shorter than
        // the tail it would wrap, and compare() would throw. The slash in a tail such as
        // "/btnDoor" makes it match a whole last part of the path.
        if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) return &node;
    }
    return nullptr;
}

Box boxOf(const json& node) { return Box{node["box"][0], node["box"][1], node["box"][2], node["box"][3]}; }

std::string at(double x, double y, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f,%.0f@%.2f", x, y, seconds);
    return text;
}

TEST(DesktopScript, TheNodesFileTellsTheScreenAndWhereThingsAreDrawn) {
    DesktopFolder folder;
    folder.pastTheTutorial();
    const json shown = runAndInspect(folder, {"--seconds", "5"}, "main");
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown["screen"], "MainScene");
    EXPECT_EQ(shown["size"], json::array({640, 1136}));
    const json* door = nodeEndingIn(shown, "/btnDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ((*door)["kind"], "button");
    EXPECT_EQ((*door)["drawn"], true);
    EXPECT_EQ((*door)["enabled"], true);
    // Starts below zero so that a first order of 0 passes. The comparison is strict: gaps are
    // allowed, duplicates are not.
    int order = -1;
    for (const json& node : shown["nodes"]) {
        EXPECT_GT(node["order"].get<int>(), order) << "listed in drawing order";
        order = node["order"];
    }
}

TEST(DesktopScript, ATapAtAPointActsOnWhatIsDrawnThere) {
    DesktopFolder folder;
    folder.pastTheTutorial();
    const json before = runAndInspect(folder, {"--seconds", "5"}, "before");
    const json* door = nodeEndingIn(before, "/btnDoor");
    ASSERT_NE(door, nullptr);
    const Box box = boxOf(*door);

    // The first run made no taps, so the count of 2 comes from this run alone. It ends half a
    // second after the second tap, while the amount is still expected on screen.
    const json after = runAndInspect(
        folder, {"--seconds", "6", "--tap", at(box.centreX(), box.centreY(), 5.0), "--tap", at(box.centreX(), box.centreY(), 5.5)},
        "after");
    engine::KeyValueStore store(folder.store());
    EXPECT_EQ(store.getStringForKey("tap_count", "<absent>"), "2");
    bool risingAmount = false;
    for (const json& node : after["nodes"]) {
        const std::string text = node["text"];
        risingAmount = risingAmount || (node["kind"] == "label" && !text.empty() && text[0] == '+' && node["drawn"] == true);
    }
    EXPECT_TRUE(risingAmount) << "the amount rises over the door";
}

TEST(DesktopScript, ADragScrollsTheMainViewWithTheFinger) {
    DesktopFolder folder;
    folder.pastTheTutorial();
    const json still = runAndInspect(folder, {"--seconds", "5"}, "still");
    const json dragged = runAndInspect(folder, {"--seconds", "6", "--drag", "320,900:320,500@5"}, "dragged");
    const json* doorStill = nodeEndingIn(still, "/btnDoor");
    const json* doorDragged = nodeEndingIn(dragged, "/btnDoor");
    ASSERT_NE(doorStill, nullptr);
    ASSERT_NE(doorDragged, nullptr);
    // The drag goes from y 900 to y 500, and y grows downwards, so the door's y must drop by
    // exactly 400.
    EXPECT_EQ(boxOf(*doorDragged).y, boxOf(*doorStill).y - 400) << "the view moved up with the finger";
    engine::KeyValueStore store(folder.store());
    EXPECT_EQ(store.getStringForKey("tap_count", "0"), "0") << "a drag is no tap on the door";
}

TEST(DesktopScript, BadPointsAndDragsAreRefusedWithTheUsage) {
    // In turn: no y, an x that is no number, a drag without an end point, an end point without y,
    // and a drag without a time.
    for (const char* bad : {"--tap=1,@2", "--tap=x,5@1", "--drag=1,2@3", "--drag=1,2:3@4", "--drag=1,2:3,4"}) {
        SCOPED_TRACE(bad);
        DesktopFolder folder;
        const std::string option = bad;
        const size_t eq = option.find('=');
        ColonyProcess game(folder.data(), {option.substr(0, eq), option.substr(eq + 1)}, folder.output("bad.log"));
        const ColonyProcess::Exit exit = game.waitForExit();
        EXPECT_TRUE(exit.exited);
        // Differs from the 127 that ColonyProcess reports when the program could not be executed
        // at all.
        EXPECT_EQ(exit.code, 2);
        EXPECT_NE(game.output().find("usage: colony"), std::string::npos) << game.output();
    }
}

}  // namespace
