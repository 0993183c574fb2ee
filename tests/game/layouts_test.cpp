// The layout, armature and sprite-sheet assets of the start-up screens, the header, the tab bar,
// the main screen and the dialogs: every widget the game looks up is there with the kind it is
// cast to, every picture is a frame of a sheet the screen has loaded by then, and the pieces fit
// where the game puts things into them (labels, badges, walkers, arrows, door halves).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/armature.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/layout_loader.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/sprite_frame.h"
#include "platform/texture.h"
#include "platform/touch.h"
#include "platform/widgets.h"

namespace {

using engine::Button;
using engine::ImageView;
using engine::Layout;
using engine::Rect;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;
using engine::Widget;
using engine::WidgetPtr;
using ::testing::IsEmpty;

const std::string kSourceUi = std::string(GAME_SOURCE_RESOURCES) + "/ui";

// What every screen with a header has loaded before it loads a layout.
const std::vector<std::string> kScreenSheets = {
    "common/common.plist",         "common/head_foot.plist",     "item/item_icon.plist",
    "item/item_dialog.plist",      "classes/classes.plist",      "classes/class_icon.plist",
    "classes/class_dialog01.plist", "classes/class_dialog02.plist",
};

// The rest of what the loading screen adds before any other screen is built.
const std::vector<std::string> kLoadingScreenSheets = {
    "common/dialog.plist", "common/scenario01.plist", "common/scenario02.plist",
    "stage/stage.plist",   "stage/shop.plist",        "stage/record.plist",
};

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;
// The tab bar's lift above the bottom edge for the banner, on a 1136-point window.
constexpr float kBannerHeight = 100;

class LayoutAssets : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        const std::string generated = GAME_GENERATED_RESOURCES;
        const std::string source = GAME_SOURCE_RESOURCES;
        engine::FileUtils::setAssetSearchPaths({generated, generated + "/ui", source, source + "/ui"});
        auto* frames = engine::SpriteFrameCache::getInstance();
        for (const auto& sheet : kScreenSheets) frames->addSpriteFramesWithFile(sheet);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoopStep();
    }

    void TearDown() override {
        scene.reset();
        engine::Director::destroyInstance();
        engine::TouchDispatcher::destroyInstance();
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::reset();
        engine::Log::setSink({});
    }

    WidgetPtr load(const std::string& file) {
        WidgetPtr root = engine::LayoutLoader::loadFile(file);
        EXPECT_NE(root, nullptr) << file;
        return root;
    }

    // "bg/scrollMain/imgSquare": each name found below the one before it.
    static Widget* findPath(Widget* root, const std::string& path) {
        Widget* found = root;
        std::stringstream parts(path);
        std::string name;
        while (found != nullptr && std::getline(parts, name, '/')) found = engine::findWidgetByName(found, name);
        return found;
    }

    static engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::getInstance(); }

    static Size frameSize(const std::string& name) {
        auto frame = frames()->hasSpriteFrame(name) ? frames()->getSpriteFrameByName(name) : nullptr;
        return frame ? frame->getOriginalSize() : Size();
    }

    // A rectangle of a node in the space of its root (the layouts hang from a root at the origin).
    static Rect rootRect(const engine::Node& node) {
        const Size& size = node.getContentSize();
        const Vec2 a = node.convertToWorldSpace(Vec2(0, 0));
        const Vec2 b = node.convertToWorldSpace(Vec2(size.width, size.height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }

    static bool inside(const Rect& inner, const Rect& outer) {
        return inner.minX() >= outer.minX() - 0.5f && inner.maxX() <= outer.maxX() + 0.5f &&
               inner.minY() >= outer.minY() - 0.5f && inner.maxY() <= outer.maxY() + 0.5f;
    }

    static std::string describe(const Rect& r) {
        char text[96];
        std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", r.minX(), r.minY(), r.maxX(), r.maxY());
        return text;
    }

    // Where the tip of the tutorial arrow lies, in the space of the node it was added to: the
    // arrow is centred on `at`, its picture points up, and a rotation of 180 turns it down.
    static Vec2 arrowTip(const Vec2& at, bool pointsDown) {
        auto data = engine::ArmatureDataManager::getInstance()->getArmatureData("ArrowAnimation");
        const float half = data ? data->size.height / 2 : 0;
        return Vec2(at.x, pointsDown ? at.y - half : at.y + half);
    }

    // Plays movement 0 of an armature in the running scene; the frames (counted from play()) on
    // which its movement events came.
    std::vector<int> playAndRecord(const std::string& name, int frameCount) {
        auto armature = engine::Armature::create(name);
        EXPECT_NE(armature, nullptr) << name;
        if (!armature) return {};
        std::vector<int> events;
        int frame = 0;
        armature->getAnimation()->setMovementEventCallFunc(
            [&](engine::Armature*, engine::MovementEventType, const std::string&) { events.push_back(frame); });
        scene->addChild(armature);
        armature->getAnimation()->playWithIndex(0);
        for (frame = 1; frame <= frameCount; ++frame) engine::Director::getInstance()->mainLoopStep();
        armature->removeFromParent();
        return events;
    }

    std::shared_ptr<engine::Scene> scene;
    std::vector<std::string> logLines;
};

std::vector<std::string> layoutFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSourceUi)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().filename());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void collectPictures(const nlohmann::json& widget, std::set<std::string>& out) {
    if (!widget.is_object()) return;
    for (const char* field : {"image", "pressedImage", "disabledImage", "backgroundImage"}) {
        if (widget.contains(field) && widget[field].is_string()) out.insert(widget[field].get<std::string>());
    }
    if (widget.contains("children") && widget["children"].is_array()) {
        for (const auto& child : widget["children"]) collectPictures(child, out);
    }
}

std::set<std::string> picturesOf(const std::string& file) {
    std::ifstream in(kSourceUi + "/" + file);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    std::set<std::string> pictures;
    if (!document.is_discarded()) collectPictures(document, pictures);
    return pictures;
}

TEST_F(LayoutAssets, EveryLayoutLoadsCleanlyOnceTheLoadingScreenHasLoadedItsSheets) {
    for (const auto& sheet : kLoadingScreenSheets) frames()->addSpriteFramesWithFile(sheet);
    const auto files = layoutFiles();
    ASSERT_GE(files.size(), 10u) << "the layouts are in " << kSourceUi;
    for (const auto& file : files) {
        logLines.clear();
        EXPECT_NE(engine::LayoutLoader::loadFile(file), nullptr) << file;
        EXPECT_THAT(logLines, IsEmpty()) << file << ": no missing picture, bad field or unknown kind";
        for (const auto& picture : picturesOf(file)) {
            EXPECT_TRUE(frames()->hasSpriteFrame(picture) || engine::FileUtils::isFileExist(
                                                                 engine::FileUtils::fullPathForFilename(picture)))
                << file << " names " << picture << ", which is neither a loaded frame nor a file";
        }
    }
}

enum class Kind { Layout, ScrollView, Button, ImageView };

bool isKind(Widget* widget, Kind kind) {
    switch (kind) {
        case Kind::Layout: return dynamic_cast<Layout*>(widget) != nullptr && dynamic_cast<ScrollView*>(widget) == nullptr;
        case Kind::ScrollView: return dynamic_cast<ScrollView*>(widget) != nullptr;
        case Kind::Button: return dynamic_cast<Button*>(widget) != nullptr;
        case Kind::ImageView: return dynamic_cast<ImageView*>(widget) != nullptr;
    }
    return false;
}

struct Lookup {
    std::string file;
    std::string path;
    Kind kind;
    bool visible = true;
};

std::vector<Lookup> lookups() {
    std::vector<Lookup> table = {
        {"Header.json", "layoutHeader", Kind::Layout},
        {"Header.json", "layoutHeader/btnTm", Kind::Button},
        {"Header.json", "layoutHeader/btnApp", Kind::Button},
        {"Footer.json", "layoutFooter", Kind::Layout},
        {"Footer.json", "layoutFooter/btnHome", Kind::Button},
        {"Footer.json", "layoutFooter/btnChara", Kind::Button},
        {"Footer.json", "layoutFooter/btnShop", Kind::Button},
        {"Footer.json", "layoutFooter/btnRecord", Kind::Button},
        {"Footer.json", "layoutFooter/btnRecommend", Kind::Button},
        {"Main.json", "bg", Kind::Layout},
        {"Main.json", "bg/scrollMain", Kind::ScrollView},
        {"Main.json", "bg/scrollMain/imgSquare", Kind::ImageView},
        {"Main.json", "bg/scrollMain/imgSquare/btnDoor", Kind::Button},
        {"Main.json", "bg/scrollMain/imgSquare/btnRanking", Kind::Button},
        {"DialogNormal.json", "imgDialog", Kind::ImageView},
        {"DialogNormal.json", "imgDialog/imgLabel", Kind::ImageView},
        {"DialogNormal.json", "imgDialog/btnClose", Kind::Button},
        {"DialogNormal.json", "imgDialog/btnYes", Kind::Button},
        {"DialogNormal.json", "imgDialog/btnNo", Kind::Button},
        {"DialogTutorial.json", "imgDialog", Kind::ImageView},
        {"DialogTutorial.json", "imgDialog/btnOk", Kind::Button},
        {"DialogMovie.json", "imgDialog", Kind::ImageView},
        {"DialogMovie.json", "imgDialog/btnClose", Kind::Button},
        {"DialogMovie.json", "imgDialog/btnPlay", Kind::Button},
        {"Dialog.json", "imgDialog", Kind::ImageView},
        {"Dialog.json", "imgDialog/imgLabel", Kind::ImageView},
        {"Dialog.json", "imgDialog/btnClose", Kind::Button},
        {"Dialog.json", "imgDialog/btnHeart", Kind::Button},
        {"Dialog.json", "imgDialog/btnHeart/imgLock", Kind::ImageView, false},
        {"DialogItem.json", "imgDialog", Kind::ImageView},
        {"DialogItem.json", "imgDialog/imgLabel", Kind::ImageView},
        {"DialogItem.json", "imgDialog/btnUse", Kind::Button},
        {"DialogItem.json", "imgDialog/btnUse/imgLock", Kind::ImageView, false},
        {"DialogItem.json", "imgDialog/btnBuy", Kind::Button},
        {"DialogItem.json", "imgDialog/btnClose", Kind::Button},
        {"DialogShare.json", "imgDialog", Kind::ImageView},
        {"DialogShare.json", "imgDialog/btnTwitter", Kind::Button},
        {"DialogShare.json", "imgDialog/btnFacebook", Kind::Button},
        {"DialogShare.json", "imgDialog/btnClose", Kind::Button},
        {"DialogReview.json", "imgDialog", Kind::ImageView},
        {"DialogReview.json", "imgDialog/btnReview", Kind::Button},
        {"DialogReview.json", "imgDialog/btnClose", Kind::Button},
    };
    // The pay buttons of the purchase dialog start hidden: each dialog shows the one of its kind.
    for (const char* pay : {"btnRelease", "btnProduction", "btnPowerUp", "btnUse", "btnBuy", "btnLimit"}) {
        table.push_back({"Dialog.json", std::string("imgDialog/") + pay, Kind::Button, false});
        table.push_back({"Dialog.json", std::string("imgDialog/") + pay + "/imgLock", Kind::ImageView, false});
    }
    for (int c = 1; c <= 11; ++c) {
        char row[64];
        std::snprintf(row, sizeof row, "bg/scrollMain/imgClass%02d", c);
        table.push_back({"Main.json", row, Kind::ImageView});
        for (const char* part : {"imgLockLeft", "imgLockRight", "imgStatus"}) {
            table.push_back({"Main.json", std::string(row) + "/" + part, Kind::ImageView});
        }
        table.push_back({"Main.json", std::string(row) + "/btnLvUp", Kind::Button});
    }
    return table;
}

TEST_F(LayoutAssets, EveryWidgetTheGameLooksUpIsThereWithTheKindItIsCastTo) {
    std::map<std::string, WidgetPtr> roots;
    for (const auto& lookup : lookups()) {
        auto& root = roots[lookup.file];
        if (!root) root = load(lookup.file);
        ASSERT_NE(root, nullptr) << lookup.file;
        Widget* widget = findPath(root.get(), lookup.path);
        ASSERT_NE(widget, nullptr) << lookup.file << ": " << lookup.path;
        EXPECT_TRUE(isKind(widget, lookup.kind)) << lookup.file << ": " << lookup.path << " has another kind";
        EXPECT_EQ(widget->isVisible(), lookup.visible) << lookup.file << ": " << lookup.path;
        // Each is a direct child of the one named before it (of the root for the first), so a
        // plain child lookup finds it as well as a search at any depth.
        const auto slash = lookup.path.rfind('/');
        Widget* parent = slash == std::string::npos ? root.get() : findPath(root.get(), lookup.path.substr(0, slash));
        ASSERT_NE(parent, nullptr);
        auto* scroll = dynamic_cast<ScrollView*>(parent);
        const engine::Node* expected = scroll != nullptr ? scroll->getInnerContainer() : parent;
        EXPECT_EQ(widget->getParent(), expected) << lookup.file << ": " << lookup.path;
    }
}

TEST_F(LayoutAssets, TheScreensLayoutsNameOnlyFramesOfTheSheetsEveryScreenHasLoaded) {
    // Only the sheets of the screen base are loaded here: these layouts must not depend on the
    // loading screen having run before (a screen built on its own still finds every picture).
    std::set<std::string> files;
    for (const auto& lookup : lookups()) files.insert(lookup.file);
    for (const auto& file : files) {
        for (const auto& picture : picturesOf(file)) {
            EXPECT_TRUE(frames()->hasSpriteFrame(picture)) << file << " names " << picture
                                                           << ", which is not in the sheets every screen loads";
        }
    }
}

TEST_F(LayoutAssets, HeaderAndTabBarLeaveRoomForWhatTheGameAddsToThem) {
    WidgetPtr header = load("Header.json");
    ASSERT_NE(header, nullptr);
    // The count and rate labels are centred on the root's size, inside the strip.
    EXPECT_EQ(header->getContentSize(), Size(kDesignWidth, 140));
    const Rect strip = rootRect(*findPath(header.get(), "layoutHeader"));
    EXPECT_EQ(strip, Rect(0, 0, kDesignWidth, 140));
    for (const char* name : {"btnTm", "btnApp"}) {
        const Rect button = rootRect(*findPath(header.get(), name));
        EXPECT_TRUE(inside(button, strip)) << name << " " << describe(button);
        EXPECT_TRUE(button.maxX() < kDesignWidth / 2 - 120 || button.minX() > kDesignWidth / 2 + 120)
            << name << " covers the labels in the middle: " << describe(button);
    }

    WidgetPtr footer = load("Footer.json");
    ASSERT_NE(footer, nullptr);
    const Rect bar = rootRect(*footer);
    std::vector<Rect> tabs;
    for (const char* name : {"btnHome", "btnChara", "btnShop", "btnRecord", "btnRecommend"}) {
        Widget* tab = findPath(footer.get(), name);
        ASSERT_NE(tab, nullptr) << name;
        // A badge of 40 x 40 goes at (100, 80) inside the tab.
        EXPECT_GE(tab->getContentSize().width, 120) << name;
        EXPECT_GE(tab->getContentSize().height, 100) << name;
        const Rect r = rootRect(*tab);
        EXPECT_TRUE(inside(r, bar)) << name << " " << describe(r);
        for (const Rect& other : tabs) EXPECT_TRUE(r.minX() >= other.maxX()) << name << " overlaps its neighbour";
        tabs.push_back(r);
    }
}

TEST_F(LayoutAssets, TheTutorialArrowsPointAtTheButtonsTheyAreMeantFor) {
    ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/ArrowAnimation.ExportJson"));
    WidgetPtr footer = load("Footer.json");
    WidgetPtr main = load("Main.json");
    ASSERT_TRUE(footer && main);
    Widget* square = findPath(main.get(), "imgSquare");
    ASSERT_NE(square, nullptr);

    struct Case { Widget* into; Vec2 at; bool pointsDown; Widget* target; const char* what; };
    const Case cases[] = {
        {footer.get(), {195, 170}, true, findPath(footer.get(), "btnChara"), "the class tab"},
        {footer.get(), {65, 170}, true, findPath(footer.get(), "btnHome"), "the home tab"},
        {square, {588, -15}, true, findPath(main.get(), "imgClass01/btnLvUp"), "the first row's level-up button"},
        {square, {320, 300}, false, findPath(main.get(), "imgSquare/btnDoor"), "the door"},
    };
    // The arrow is a child of the square that reaches down onto the first row: the square must
    // be drawn over the rows for it to show.
    Widget* firstRow = findPath(main.get(), "imgClass01");
    ASSERT_NE(firstRow, nullptr);
    ASSERT_EQ(firstRow->getParent(), square->getParent());
    const auto& siblings = square->getParent()->getChildren();
    const auto indexOf = [&](const engine::Node* node) {
        return std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == node; }) - siblings.begin();
    };
    EXPECT_TRUE(square->getLocalZOrder() > firstRow->getLocalZOrder() ||
                (square->getLocalZOrder() == firstRow->getLocalZOrder() && indexOf(square) > indexOf(firstRow)));

    for (const auto& c : cases) {
        ASSERT_NE(c.target, nullptr) << c.what;
        const Vec2 tip = c.into->convertToWorldSpace(arrowTip(c.at, c.pointsDown));
        const Rect target = rootRect(*c.target);
        EXPECT_TRUE(target.containsPoint(tip)) << c.what << " at " << describe(target) << ", tip at (" << tip.x << ", "
                                               << tip.y << ")";
    }
}

TEST_F(LayoutAssets, TheMainScreenHoldsTheSquareAndTheRowsInsideItsScrollArea) {
    WidgetPtr header = load("Header.json");
    WidgetPtr footer = load("Footer.json");
    WidgetPtr main = load("Main.json");
    ASSERT_TRUE(header && footer && main);
    auto* scroll = engine::findWidgetByName<ScrollView>(main.get(), "scrollMain");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(main->getContentSize(), Size(kDesignWidth, kDesignHeight));

    // The view starts under the header and reaches down behind the tab bar.
    const Rect view = rootRect(*scroll);
    EXPECT_LE(view.maxY(), kDesignHeight - header->getContentSize().height);
    EXPECT_LE(view.minY(), footer->getContentSize().height + kBannerHeight);

    // In the inner container's own space: the square at its top, then the rows one below the other.
    const Size inner = scroll->getInnerContainerSize();
    auto* square = engine::findWidgetByName<ImageView>(main.get(), "imgSquare");
    ASSERT_NE(square, nullptr);
    Rect above = square->getBoundingBox();
    EXPECT_FLOAT_EQ(above.maxY(), inner.height) << "the view starts at its top";
    EXPECT_EQ(above.size.width, kDesignWidth);
    for (int c = 1; c <= 11; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "imgClass%02d", c);
        Widget* row = engine::findWidgetByName(main.get(), name);
        ASSERT_NE(row, nullptr) << name;
        const Rect r = row->getBoundingBox();
        EXPECT_EQ(row->getParent(), square->getParent()) << name << " is a child of the scroll view";
        EXPECT_LE(r.maxY(), above.minY()) << name << " overlaps what lies above it";
        EXPECT_EQ(r.minX(), 0) << name;
        EXPECT_EQ(r.size.width, kDesignWidth) << name;
        above = r;
    }
    // At the end of the scroll the last row stands clear of the tab bar and the banner strip.
    EXPECT_GE(above.minY(), footer->getContentSize().height + kBannerHeight);
}

TEST_F(LayoutAssets, TheSquareHoldsTheWalkersTheDoorAndThePicturesBesideIt) {
    WidgetPtr main = load("Main.json");
    ASSERT_NE(main, nullptr);
    auto* square = engine::findWidgetByName<ImageView>(main.get(), "imgSquare");
    auto* door = engine::findWidgetByName<Button>(main.get(), "btnDoor");
    ASSERT_TRUE(square && door);
    const Size area = square->getContentSize();

    // Walkers stand at y 0 to 280 (bottom-left anchor), scaled 1.2 at the front and 1.0 at the back.
    float tallest = 0;
    for (int c = 1; c <= 11; ++c) {
        for (int v = 1; v <= 4; ++v) {
            char frame[32];
            std::snprintf(frame, sizeof frame, "%02dchara_lv%02da.png", c, v);
            ASSERT_TRUE(frames()->hasSpriteFrame(frame)) << frame;
            tallest = std::max(tallest, frameSize(frame).height);
        }
    }
    EXPECT_GE(area.height, std::max(280 + tallest, 1.2f * tallest));
    EXPECT_GE(area.width, 580 - 40);

    // Every door picture has the size of the layout's door, so changing it moves nothing.
    const Vec2 at = door->getPosition();
    const Rect doorRect = door->getBoundingBox();
    EXPECT_TRUE(inside(doorRect, Rect(0, 0, area.width, area.height))) << describe(doorRect);
    EXPECT_GE(doorRect.minY(), 280) << "the door stands behind the walkers";
    for (int level = 1; level <= 4; ++level) {
        for (const char* suffix : {"", "_a"}) {
            char frame[32];
            std::snprintf(frame, sizeof frame, "mein_upitem%02d%s.png", level, suffix);
            EXPECT_TRUE(frames()->hasSpriteFrame(frame)) << frame;
            EXPECT_EQ(frameSize(frame), door->getContentSize()) << frame;
        }
    }
    // The two pictures beside the door: "main_chara02.png" anchored bottom-left at (door x - 180,
    // door y - 20), "main_chara01.png" anchored bottom-right at (door x + 140, door y - 20).
    const Size left = frameSize("main_chara02.png");
    const Size right = frameSize("main_chara01.png");
    ASSERT_GT(left.width, 0);
    ASSERT_GT(right.width, 0);
    const Rect leftRect(at.x - 180, at.y - 20, left.width, left.height);
    const Rect rightRect(at.x + 140 - right.width, at.y - 20, right.width, right.height);
    for (const Rect& r : {leftRect, rightRect}) EXPECT_TRUE(inside(r, Rect(0, 0, area.width, area.height))) << describe(r);
    EXPECT_NEAR(doorRect.minX() - leftRect.maxX(), rightRect.minX() - doorRect.maxX(), 1.0f)
        << "both pictures stand the same distance from the door";
    EXPECT_LT(leftRect.maxX(), rightRect.minX());
}

TEST_F(LayoutAssets, EachClassRowFitsTheLockDoorsThePlateAndTheButton) {
    WidgetPtr main = load("Main.json");
    ASSERT_NE(main, nullptr);
    for (int c = 1; c <= 11; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "imgClass%02d", c);
        Widget* row = engine::findWidgetByName(main.get(), name);
        ASSERT_NE(row, nullptr) << name;
        const Rect rowArea(0, 0, row->getContentSize().width, row->getContentSize().height);
        const Rect left = findPath(row, "imgLockLeft")->getBoundingBox();
        const Rect right = findPath(row, "imgLockRight")->getBoundingBox();
        // Closed, the halves cover the row; the release slides them 380 points apart, out of it.
        EXPECT_LE(left.minX(), rowArea.minX()) << name;
        EXPECT_GE(right.maxX(), rowArea.maxX()) << name;
        EXPECT_GE(left.maxX(), right.minX()) << name;
        EXPECT_LE(left.minY(), 0) << name;
        EXPECT_GE(left.maxY(), rowArea.maxY()) << name;
        EXPECT_LE(left.maxX() - 380, rowArea.minX()) << name;
        EXPECT_GE(right.minX() + 380, rowArea.maxX()) << name;

        EXPECT_TRUE(inside(findPath(row, "btnLvUp")->getBoundingBox(), rowArea)) << name;
        // An owned row's plate is moved up by 15; its two labels stand 60 up from its bottom.
        Widget* plate = findPath(row, "imgStatus");
        Rect shown = plate->getBoundingBox();
        shown.origin.y += 15;
        EXPECT_TRUE(inside(shown, rowArea)) << name << " plate at " << describe(shown);
        EXPECT_GE(plate->getContentSize().height, 60 + 12) << name;
        EXPECT_LE(shown.maxX(), findPath(row, "btnLvUp")->getBoundingBox().minX()) << name;
    }
}

TEST_F(LayoutAssets, DialogPanelsAreCentredAndHoldTheirButtonsAndPictures) {
    for (const char* file : {"DialogNormal.json", "DialogTutorial.json", "DialogMovie.json", "Dialog.json",
                             "DialogItem.json", "DialogShare.json", "DialogReview.json"}) {
        WidgetPtr root = load(file);
        ASSERT_NE(root, nullptr) << file;
        // The root fills the screen and takes the touches meant for what lies below the dialog.
        EXPECT_EQ(root->getContentSize(), Size(kDesignWidth, kDesignHeight)) << file;
        EXPECT_TRUE(root->isTouchEnabled()) << file;
        Widget* panel = findPath(root.get(), "imgDialog");
        ASSERT_NE(panel, nullptr) << file;
        const Rect area = rootRect(*panel);
        EXPECT_NEAR(area.minX() + area.maxX(), kDesignWidth, 1.0f) << file;
        EXPECT_NEAR(area.minY() + area.maxY(), kDesignHeight, 1.0f) << file;
        EXPECT_LE(area.maxY(), kDesignHeight - 140) << file << " reaches under the header";
        for (const auto& child : panel->getChildren()) {
            const auto* widget = dynamic_cast<Widget*>(child.get());
            if (widget == nullptr) continue;
            EXPECT_TRUE(inside(rootRect(*widget), area)) << file << ": " << widget->getName();
        }
    }

    // Pictures the dialogs stand on the panel, anchored at their bottom centre at (w/2, h/2 + 20).
    struct Picture { const char* file; const char* frame; };
    for (const Picture& p : {Picture{"DialogTutorial.json", "upitem01_on.png"}, Picture{"Dialog.json", "01_lv01_on.png"},
                             Picture{"Dialog.json", "upitem01_on.png"}}) {
        WidgetPtr root = load(p.file);
        ASSERT_NE(root, nullptr);
        Widget* panel = findPath(root.get(), "imgDialog");
        ASSERT_TRUE(frames()->hasSpriteFrame(p.frame)) << p.frame;
        const Size size = panel->getContentSize();
        const float top = size.height / 2 + 20 + frameSize(p.frame).height;
        EXPECT_LE(top, size.height) << p.file << " with " << p.frame;
        if (Widget* plate = engine::findWidgetByName(panel, "imgLabel")) {
            EXPECT_LE(top, plate->getBoundingBox().minY())
                << p.file << ": " << p.frame << " covers the title plate";
        }
    }
}

TEST_F(LayoutAssets, PicturesTheScreensNameInCodeAreInTheirSheets) {
    // Every screen with a header has these (the badge, the door by level, the tutorial's picture).
    for (const char* frame : {"batch.png", "header_bg.png", "footer_bg.png", "main_chara01.png", "main_chara02.png",
                              "upitem01_on.png", "ok_batch.png", "box_lock_batch.png"}) {
        EXPECT_TRUE(frames()->hasSpriteFrame(frame)) << frame;
    }
    EXPECT_TRUE(engine::FileUtils::isFileExist(engine::FileUtils::fullPathForFilename("splash_1136_h.png")));
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(LayoutAssets, TheLoadingAnimationLoopsAndReportsItsSecondEventAfterAboutASecond) {
    frames()->addSpriteFramesWithFile("animation/loading.plist");
    auto* armatures = engine::ArmatureDataManager::getInstance();
    ASSERT_TRUE(armatures->addArmatureFileInfo("animation/VelkorinaLoading.ExportJson"));
    auto data = armatures->getArmatureData("VelkorinaLoading");
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->movements.empty());
    const auto& movement = data->movements.front();
    EXPECT_TRUE(movement.loop) << "the loading screen waits for a second event";
    EXPECT_GE(movement.frames.size(), 2u);
    for (const auto& frame : movement.frames) EXPECT_TRUE(frames()->hasSpriteFrame(frame)) << frame;
    // Hung from the top centre of the screen, it shows its frames in the middle of the screen.
    EXPECT_EQ(data->size, Size(kDesignWidth, kDesignHeight));

    const auto events = playAndRecord("VelkorinaLoading", 240);
    ASSERT_GE(events.size(), 3u) << "it keeps reporting: the screen must move on only once";
    EXPECT_GE(events[1], 30) << "the loading picture stays at least half a second";
    EXPECT_LE(events[1], 75) << "and not much longer than a second";
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(LayoutAssets, TheTutorialArrowLoopsOnItsOwnFrames) {
    frames()->addSpriteFramesWithFile("animation/ArrowAnimation0.plist");
    auto* armatures = engine::ArmatureDataManager::getInstance();
    ASSERT_TRUE(armatures->addArmatureFileInfo("animation/ArrowAnimation.ExportJson"));
    auto data = armatures->getArmatureData("ArrowAnimation");
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->movements.empty());
    EXPECT_TRUE(data->movements.front().loop);
    for (const auto& frame : data->movements.front().frames) EXPECT_TRUE(frames()->hasSpriteFrame(frame)) << frame;
    EXPECT_GE(playAndRecord("ArrowAnimation", 120).size(), 2u);
    EXPECT_THAT(logLines, IsEmpty());
}

}  // namespace
