// The screen base's smaller operations: labels in the game's font, the release effect of an open
// dialog, the payment wrappers, the screenshot and the share-finished callback.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/NativeCallbacks.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/label.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "services/StoreKeys.h"
#include "support/ScreenSession.h"

namespace {

using testing_support::PostRecorder;
using testing_support::ScreenSession;

// Tests of single operations on the screen base. Most call a method directly on a screen that was
// never shown; those that need actions or frames use show() instead.
class ScreenParts : public ScreenSession {
protected:
    // The caller holds the screen through the returned pointer and it is not made the running
    // scene, so its effects must be visible without running frames.
    std::shared_ptr<BareScreen> makeScreen(int page = 2) {
        return Common::createScreen<BareScreen>("bare", ScreenContext::forPage(page));
    }
    // Puts a copy of the shipped font where a downloaded one would lie. Overwriting is needed
    // because one test calls this twice, first without the picture and then with it.
    void writeDownloadedFont(bool withPicture) {
        const std::string folder = engine::FileUtils::getWritablePath();
        std::filesystem::copy_file(engine::FileUtils::fullPathForFilename(Common::kFont), folder + "newest_font.fnt",
                                   std::filesystem::copy_options::overwrite_existing);
        // The content is no real image; the choice of font is made on the file being there.
        if (withPicture) std::ofstream(folder + "newest_font.png") << "picture";
    }
};

TEST_F(ScreenParts, LabelsAreBitmapFontScaledFromFiftyPoints) {
    auto screen = makeScreen();
    // The scale is the wanted size over 50: 25 gives 0.5, 28 gives 0.56, and 50 leaves the font at
    // its own size.
    const struct { int size; float scale; } cases[] = {{25, 0.5f}, {28, 0.56f}, {24, 0.48f}, {50, 1.0f}};
    for (const auto& c : cases) {
        auto label = screen->createWithFont("あいう", Common::kFont, c.size);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getKind(), engine::Label::Kind::BitmapFont);
        EXPECT_FLOAT_EQ(label->getScaleX(), c.scale) << c.size;
        EXPECT_FLOAT_EQ(label->getScaleY(), c.scale);
        EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
        // The label comes back unattached, so the caller decides where it goes.
        EXPECT_EQ(label->getParent(), nullptr);
    }
}

TEST_F(ScreenParts, ADownloadedFontIsUsedOnlyAsACompletePair) {
    auto screen = makeScreen();
    const std::string downloaded = engine::FileUtils::getWritablePath() + "newest_font.fnt";
    // The font description alone must not be picked up, since its glyphs would have no picture to
    // come from.
    writeDownloadedFont(false);
    EXPECT_NE(screen->createWithFont("1", Common::kFont, 28)->getFontFile(), downloaded) << "its picture is missing";
    writeDownloadedFont(true);
    EXPECT_EQ(screen->createWithFont("1", Common::kFont, 28)->getFontFile(), downloaded);
}

TEST_F(ScreenParts, OtherFontModesMakeTrueTypeLabelsAtTheirSize) {
    auto screen = makeScreen();
    // The mode is read when a label is made, so it has to be set before createWithFont and
    // getLineHeight are called.
    GameManager::getInstance()->fontMode = 0;
    auto label = screen->createWithFont("13人", engine::Text::kDefaultFont, 28);
    EXPECT_EQ(label->getKind(), engine::Label::Kind::TrueType);
    EXPECT_FLOAT_EQ(label->getFontSize(), 28.0f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
    // 25 x 1.3 is 32.5, and the line height drops the fraction.
    EXPECT_EQ(screen->getLineHeight(25), 32) << "25 x 1.3";
}

TEST_F(ScreenParts, TheWrappersWorkOnTheScreensStoreAndSettings) {
    auto screen = makeScreen();
    // One piece of class 2 and a balance of 100 are the whole state that the expectations below
    // rest on.
    store().setIntegerForKey(common::StoreKeys::classCount(2), 1);
    store().setStringForKey("current_count", "100");
    store().flush();
    EXPECT_EQ(screen->getReleaseClass(), 1);
    EXPECT_TRUE(screen->isReleaseClass(2));
    EXPECT_EQ(screen->getReleaseCount(), 1);
    EXPECT_GT(screen->getRelease(2), screen->getRelease(1));
    // Paying exactly the whole balance is allowed and leaves zero. The next payment, of just 1,
    // then fails, so the balance cannot go below zero.
    EXPECT_TRUE(screen->subtractCurrentCount(100));
    EXPECT_EQ(store().getStringForKey("current_count"), "0.000000");
    EXPECT_FALSE(screen->subtractCurrentCount(1));
    EXPECT_FALSE(screen->subtractCurrentCount(-5)) << "a negative payment is refused";
    // Works the rate out again from the owned classes; with one piece of class 2 it cannot stay at
    // zero.
    screen->updateFecundity();
    EXPECT_NE(store().getStringForKey("fecundity"), "0.000000");
    EXPECT_EQ(screen->numberFormatMeisu(100000000, "人"), "1億人");
    EXPECT_EQ(screen->numberFormat(1000001, ""), "1,000,001");
    // 1234.96 is rounded to one decimal, which carries over into 1235.0, and the zero is still
    // shown.
    EXPECT_EQ(screen->numberFormatDouble(1234.96L, ""), "1,235.0");
}

TEST_F(ScreenParts, TheReleaseEffectLightsThePictureAndSwapsTheName) {
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    // A dialog as the dialogs build it: a panel with its picture and a title plate with the old name.
    auto panel = engine::ImageView::create();
    auto picture = engine::Sprite::create();
    picture->setColor(engine::Color3B{0, 0, 0});
    // The effect finds the picture, the old name and the new one by their tags, so the tags matter
    // here more than the order of the children.
    panel->addChild(picture, 1, Common::kTagDialogPicture);
    auto plate = engine::ImageView::create();
    plate->setContentSize(engine::Size(300, 60));
    auto oldName = engine::Label::createWithBMFont(Common::kFont, "？？？");
    plate->addChild(oldName, 1, Common::kTagConfirm);
    panel->addChild(plate);
    screen->addChild(panel, 20, Common::kTagDialog);
    // The dialogs object receives plain pointers. The local variables keep panel and plate alive
    // until the test ends.
    screen->dialogs().setImgDialog(panel.get());
    screen->dialogs().setImgLabel(plate.get());
    screen->dialogs().setBusy(true);
    // Cleared so that the first entry afterwards has to be the sound of the effect itself.
    engine::AudioEngine::clearJournal();

    auto newName = screen->createWithFont("農民", Common::kFont, 28);
    screen->classEvolution(newName);
    ASSERT_FALSE(engine::AudioEngine::journal().empty());
    EXPECT_EQ(engine::AudioEngine::journal().front().kind, engine::AudioEvent::EffectPlay);
    // Right after the call the new name is already on the plate but fully transparent. It sits in
    // the middle of the 300 x 60 plate, at 150, 30.
    EXPECT_EQ(plate->getChildByTag(Common::kTagNewNameLabel), newName.get());
    EXPECT_EQ(newName->getOpacity(), 0);
    EXPECT_EQ(newName->getPosition(), engine::Vec2(150, 30));
    EXPECT_EQ(newName->getColor(), (engine::Color3B{0, 0, 0}));

    game->advance(0.6);
    EXPECT_EQ(plate->getChildByTag(Common::kTagConfirm), nullptr) << "the old name faded out and went";
    EXPECT_TRUE(screen->dialogs().isBusy()) << "busy until the picture has lit up";
    // 1.1 seconds in all. The busy mark must last until here, because it holds the dialog's
    // buttons back while the picture changes from black to white, its full colour.
    game->advance(0.5);
    EXPECT_FALSE(screen->dialogs().isBusy());
    EXPECT_EQ(picture->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(newName->getOpacity(), 255);
}

// No dialog panel was set, so there is no animation whose end could clear the busy mark. It has to
// be cleared within the call, which is why no frames are run.
TEST_F(ScreenParts, TheReleaseEffectWithoutAPictureFreesTheButtonsAtOnce) {
    auto screen = makeScreen();
    screen->dialogs().setBusy(true);
    screen->classEvolution(screen->createWithFont("農民", Common::kFont, 28));
    EXPECT_FALSE(screen->dialogs().isBusy());
}

TEST_F(ScreenParts, TheScreenshotIsTheRunningSceneInTheWritableFolder) {
    BareScreen* screen = show(1);
    ASSERT_NE(screen, nullptr);
    const std::string path = engine::FileUtils::getWritablePath() + "screenshot.png";
    screen->saveScreenShot(0.0f);
    // Written on a worker: a lookup through the files service waits for it.
    ASSERT_TRUE(engine::FileUtils::isFileExist(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    // Loading the file puts it into the texture cache under its path. The second screenshot uses
    // the same path, so the cached entry has to be dropped or the old picture would come back.
    auto first = engine::TextureCache::getInstance()->addImage(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getContentSize(), engine::Director::getInstance()->getWinSize());
    screen->saveScreenShot(0.0f);
    EXPECT_NE(engine::TextureCache::getInstance()->addImage(path), first) << "the new file is read, not the cached one";
}

TEST_F(ScreenParts, ShareFinishedReachesTheRunningScreenWhichPostsTheShareBoost) {
    // Connects the native entry points first; without this the call fired below would have no
    // handler to reach.
    registerNativeCallbacks();
    ASSERT_NE(show(3), nullptr);
    // Set up after the screen is shown, so the count covers what the callback causes.
    PostRecorder posts({"startShareBoost"});
    LogCapture log;
    game->fireNative(engine::kActivityJavaClass, engine::kNativePostShareNotification);
    // The callback's effect is looked for after one more frame, not directly after the native
    // call.
    game->frames(1);
    EXPECT_EQ(posts.count("startShareBoost"), 1u);
    EXPECT_EQ(log.countContaining("share callback"), 1u);
}

TEST_F(ScreenParts, AnInterstitialComesBetweenATenthsOfThreeAndSixLater) {
    BareScreen* screen = show(2);
    ASSERT_NE(screen, nullptr);
    // The delay is drawn at random for each request, so one round would prove little; twelve
    // rounds try several values.
    for (int i = 0; i < 12; ++i) {
        const size_t before = engine::CallJournal::countOf("java", "showIntersAd");
        screen->showInterstitial(1);
        // 0.28 seconds lies below the shortest delay of 0.3, and the further 0.34 brings the total
        // to 0.62, just past the longest of 0.6. Both ends are tested without knowing the value
        // drawn.
        game->advance(0.28);
        EXPECT_EQ(engine::CallJournal::countOf("java", "showIntersAd"), before);
        game->advance(0.34);
        EXPECT_EQ(engine::CallJournal::countOf("java", "showIntersAd"), before + 1);
    }
}

}  // namespace
