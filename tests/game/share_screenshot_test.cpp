// Sharing from the game: the share dialog's buttons open the platform's share sheet once, the
// sheet's end posts the share boost, and the screenshot the sheet may attach is a real picture of
// the running screen, written whole or not at all, and cut to the share dialog's size.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/NativeCallbacks.h"
#include "platform/audio.h"
#include "platform/background_writes.h"
#include "platform/call_journal.h"
#include "platform/director.h"
#include "platform/files.h"
#include "platform/java_classes.h"
#include "platform/layout_loader.h"
#include "platform/render_texture.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "support/LogCapture.h"
#include "support/PostRecorder.h"
#include "support/ScreenSession.h"

namespace {

using engine::CallJournal;
using testing_support::PostRecorder;

// The path is joined by plain concatenation, so it relies on getWritablePath() ending in a
// separator. saveScreenShot writes this file and screenShotTrimming rewrites it in place, which is
// why the tests can plant a picture here and read the result back.
std::string screenshotPath() { return engine::FileUtils::getWritablePath() + "screenshot.png"; }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// vector, because both iterators then compare equal, so callers see "missing" and "empty" alike.
std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares the first eight bytes with the PNG signature. The size test runs first and keeps
// std::equal from reading past a short file; it is strict, so a missing file or one holding
// nothing but the signature is refused.
bool isPng(const std::string& path) {
    const std::vector<char> bytes = bytesOf(path);
    const char signature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    return bytes.size() > sizeof signature && std::equal(std::begin(signature), std::end(signature), bytes.begin());
}

// A picture whose every row has its own colour (red = row mod 256, green = row / 256).
void writeRowPicture(const std::string& path, int width, int height) {
    // Four bytes a pixel, rows in order from y = 0. Two channels carry the row number because one
    // byte would repeat after 256 rows: row 300 becomes red 44, green 1, and the 700 rows used
    // below need green up to 2.
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.insert(rgba.end(), {static_cast<uint8_t>(y % 256), static_cast<uint8_t>(y / 256), 40, 255});
        }
    }
    auto sprite = engine::Sprite::createWithTexture(engine::Texture::createWithPixels(width, height, rgba));
    // Anchored at its corner, the sprite covers the equally large target exactly. Any offset would
    // shift the rows, and the trimming test would then compare against the wrong colours.
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    auto target = engine::RenderTexture::create(width, height);
    target->renderNode(*sprite);
    // A fatal assertion in a void helper returns from the helper only. The calling test carries on
    // with whatever file is there, though it is already marked as failed.
    ASSERT_TRUE(target->saveToFile(path));
}

// Repeats the formula of writeRowPicture, so the two must change together. Row 631 gives red 119,
// green 2.
engine::Color4B rowColour(int row) { return {static_cast<uint8_t>(row % 256), static_cast<uint8_t>(row / 256), 40, 255}; }

// Allows a difference of up to 6 in each channel, alpha included: 100 against 106 passes, 100
// against 107 does not.
bool closeTo(const engine::Color4B& a, const engine::Color4B& b) {
    auto near = [](uint8_t p, uint8_t q) { return std::abs(static_cast<int>(p) - static_cast<int>(q)) <= 6; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

// Fixture for the tests below. It gets show() and the game driver from ScreenSession and adds the
// share dialog and a count of played effects.
class Sharing : public testing_support::ScreenSession {
protected:
    // The share dialog as the shop opens it: its layout under the dialog tag, the open dialog.
    BareScreen* showShareDialog() {
        // A screen or layout that fails to load comes back as null, so callers assert on the
        // result before using it.
        BareScreen* screen = show(3);
        if (screen == nullptr) return nullptr;
        engine::WidgetPtr root = engine::LayoutLoader::loadFile("DialogShare.json");
        if (!root) return nullptr;
        screen->dialogs().adopt(root, engine::findWidgetByName<engine::ImageView>(root.get(), "imgDialog"));
        screen->addChild(root, 15, Common::kTagDialog);
        // Comes after adopt(), since it looks for the buttons in the adopted panel. With no panel
        // it only logs that they are lacking, as the test without a dialog shows.
        screen->setShareBtnEvent();
        return screen;
    }
    size_t effectsPlayed() const {
        size_t effects = 0;
        // Adds one for each EffectPlay entry, the comparison counting as 0 or 1. The journal keeps
        // earlier entries, so the number means something only as a difference between two
        // readings.
        for (const auto& entry : engine::AudioEngine::journal()) effects += entry.kind == engine::AudioEvent::EffectPlay;
        return effects;
    }
};

TEST_F(Sharing, TheFirstSharePressOpensTheSheetOnceAndGreysBothButtons) {
    const struct {
        const char* pressed;
        const char* other;
        const char* textKey;
        const char* targetPackage;
    } cases[] = {
        {"btnFacebook", "btnTwitter", "facebook_text_android", "facebook.katana"},
        {"btnTwitter", "btnFacebook", "twitter_text_android", "twitter.android"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        // Each case opens its own screen and dialog, because the press in the case before left
        // both buttons disabled.
        BareScreen* screen = showShareDialog();
        ASSERT_NE(screen, nullptr);
        // Drops the calls of the case before, so that the count of share calls below covers this
        // dialog alone.
        CallJournal::clear();
        const size_t effectsBefore = effectsPlayed();
        ASSERT_TRUE(game->tap(c.pressed));
        // These two taps come before any frame has run, the last one after a frame, so the buttons
        // must be blocked at once and stay blocked. Only the first tap is asserted; whether the
        // others reach a button does not matter.
        game->tap(c.pressed);
        game->tap(c.other);
        game->frames(1);
        game->tap(c.other);

        const auto shares = CallJournal::callsTo("java", "showShareDialogJava");
        // Fatal, because front() on an empty list would be undefined behaviour.
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_EQ(shares.front().args,
                  (std::vector<std::string>{screen->setting("share", c.textKey).asString(), c.targetPackage}));
        engine::ImageView* panel = screen->dialogs().imgDialog();
        for (engine::Button* button : {engine::findWidgetByName<engine::Button>(panel, "btnTwitter"),
                                       engine::findWidgetByName<engine::Button>(panel, "btnFacebook")}) {
            EXPECT_FALSE(button->isEnabled());
            EXPECT_EQ(button->getColor(), (engine::Color3B{166, 166, 166}));
        }
        EXPECT_EQ(effectsPlayed(), effectsBefore) << "sharing plays no sound";
    }
}

TEST_F(Sharing, ADialogWithoutItsShareButtonsIsLoggedNotACrash) {
    BareScreen* screen = show(3);
    ASSERT_NE(screen, nullptr);
    // Capturing starts before the call, so the one line it logs is counted. Reaching the check at
    // all shows that a null panel was not dereferenced.
    LogCapture log;
    ASSERT_EQ(screen->dialogs().imgDialog(), nullptr) << "no share dialog is open";
    screen->setShareBtnEvent();
    EXPECT_EQ(log.countContaining("lacks btnTwitter or btnFacebook"), 1u);
}

TEST_F(Sharing, AFinishedSharePostsTheShareBoostOnceEvenBetweenScreens) {
    // The callbacks have to be registered before fireNative can reach the game's handler.
    registerNativeCallbacks();
    PostRecorder posts({"startShareBoost"});
    ASSERT_NE(show(3), nullptr);
    game->fireNative(engine::kActivityJavaClass, engine::kNativePostShareNotification);
    game->frames(1);
    EXPECT_EQ(posts.count("startShareBoost"), 1u);

    // The empty scene takes the place of the shop's screen, and the frame that follows lets the
    // change happen. The recorder's count runs on, so 2 below means one further post.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    game->frames(1);
    game->fireNative(engine::kActivityJavaClass, engine::kNativePostShareNotification);
    game->frames(1);
    EXPECT_EQ(posts.count("startShareBoost"), 2u) << "nothing observes it, and nothing breaks";
}

// ------------------------------------------------------------------ the screenshot

TEST_F(Sharing, TheScreenshotIsAPngOfWhatTheScreenShows) {
    BareScreen* screen = show(1);
    ASSERT_NE(screen, nullptr);
    LogCapture log;
    screen->saveScreenShot(0.0f);
    const std::string path = screenshotPath();
    // This check must precede the lookup, which waits for the worker and so ends the pending
    // state.
    EXPECT_TRUE(engine::BackgroundWrites::anyPending()) << "encoded and written on a worker";
    ASSERT_TRUE(engine::FileUtils::isFileExist(path)) << "a lookup waits for the write";
    EXPECT_FALSE(engine::BackgroundWrites::anyPending());
    ASSERT_TRUE(isPng(path));
    // The picture is first written under this second name. Its absence afterwards shows that the
    // finished file took over the real name.
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    EXPECT_EQ(log.countContaining("スクショ保存"), 1u);

    const std::string reference = engine::FileUtils::getWritablePath() + "reference.png";
    // No frame runs between the two captures, so both show the same moment and can be compared
    // pixel by pixel.
    ASSERT_TRUE(game->screenshot(reference));
    auto shot = engine::Texture::createWithFile(path);
    auto seen = engine::Texture::createWithFile(reference);
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(seen, nullptr);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    ASSERT_EQ(shot->getPixelsWide(), static_cast<int>(win.width));
    ASSERT_EQ(shot->getPixelsHigh(), static_cast<int>(win.height));
    // Matching the reference proves little if both pictures are blank. These counters demand at
    // least one opaque pixel and one that differs from the corner.
    size_t opaque = 0;
    size_t differ = 0;
    const engine::Color4B corner = shot->getPixel(0, 0);
    for (int y = 0; y < shot->getPixelsHigh(); y += 8) {
        for (int x = 0; x < shot->getPixelsWide(); x += 8) {
            const engine::Color4B pixel = shot->getPixel(x, y);
            EXPECT_EQ(pixel, seen->getPixel(x, y)) << x << "," << y;
            opaque += pixel.a == 255;
            differ += !(pixel == corner);
        }
    }
    EXPECT_GT(opaque, 0u) << "the header and tab bar are drawn, not a blank picture";
    EXPECT_GT(differ, 0u);
}

TEST_F(Sharing, AScreenshotThatCannotBeWrittenLeavesThePreviousOneWhole) {
    BareScreen* screen = show(1);
    ASSERT_NE(screen, nullptr);
    const std::string path = screenshotPath();
    writeRowPicture(path, 64, 64);
    const std::vector<char> before = bytesOf(path);
    // The partial file cannot be made: a folder stands in its place.
    std::filesystem::create_directory(path + ".partial");
    LogCapture log;
    screen->saveScreenShot(0.0f);
    // The lookup also waits for the failed write to finish, so the bytes and log lines read next
    // are final.
    ASSERT_TRUE(engine::FileUtils::isFileExist(path));
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(log.countContaining("スクショ保存"), 0u);
    EXPECT_EQ(log.countContaining("RenderTexture: cannot"), 1u) << log.text();
}

TEST_F(Sharing, TrimmingKeepsTheTopOfATallerScreenshotAndLeavesOthersAlone) {
    BareScreen* screen = show(3);
    ASSERT_NE(screen, nullptr);
    const std::string path = screenshotPath();

    writeRowPicture(path, 640, 700);
    screen->screenShotTrimming();
    auto trimmed = engine::Texture::createWithFile(path);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getPixelsWide(), 640);
    EXPECT_EQ(trimmed->getPixelsHigh(), 631);
    // The trimmed picture holds the original's rows 1 to 631: row 0 is dropped, and so is
    // everything from row 632 on. Row 315 must show original row 316, which is red 60, green 1.
    // These pixels are fully opaque, so the colours are compared exactly.
    for (int row : {0, 1, 315, 630}) {
        EXPECT_EQ(trimmed->getPixel(0, row), rowColour(row + 1)) << "row " << row << ": one row down the original";
        EXPECT_EQ(trimmed->getPixel(639, row), rowColour(row + 1));
    }

    // 631 is the boundary: a picture of exactly that height is left alone, as is a shorter one.
    // Comparing bytes also rules out a needless rewrite with the same pixels.
    for (int height : {631, 300}) {
        SCOPED_TRACE(height);
        writeRowPicture(path, 640, height);
        const std::vector<char> before = bytesOf(path);
        screen->screenShotTrimming();
        EXPECT_EQ(bytesOf(path), before);
    }

    // With no file to trim, the call must not create one.
    std::filesystem::remove(path);
    screen->screenShotTrimming();
    EXPECT_FALSE(std::filesystem::exists(path));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // trimming opens the file.
    std::ofstream(path) << "not a picture";
    screen->screenShotTrimming();
    EXPECT_EQ(std::string(bytesOf(path).data(), bytesOf(path).size()), "not a picture");
}

TEST_F(Sharing, TheTrimmedScreenshotIsTheScreenJustSaved) {
    BareScreen* screen = show(1);
    ASSERT_NE(screen, nullptr);
    screen->saveScreenShot(0.0f);
    // Read straight after the save with no explicit wait, so it depends on the load waiting for
    // the worker as the lookup does.
    auto full = engine::Texture::createWithFile(screenshotPath());
    ASSERT_NE(full, nullptr);
    screen->screenShotTrimming();
    auto trimmed = engine::Texture::createWithFile(screenshotPath());
    ASSERT_NE(trimmed, nullptr);
    // Fatal, because the loop reads up to row 630 here and row 631 of the full picture. A height
    // of 631 alone would not show that rows were cut; the shift by one in the comparison does.
    ASSERT_EQ(trimmed->getPixelsHigh(), 631);
    // Drawn again over a clear picture, a pixel that is not quite opaque comes out a shade darker.
    for (int y = 0; y < 631; y += 30) {
        for (int x = 0; x < 640; x += 40) {
            EXPECT_TRUE(closeTo(trimmed->getPixel(x, y), full->getPixel(x, y + 1))) << x << "," << y;
        }
    }
}

}  // namespace
