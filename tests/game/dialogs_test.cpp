// The screen base's dialogs, played through the driver on a bare screen: fades, buttons, the
// yes/no confirmation over an open dialog, stacked dialogs, the kind dialog and the "not enough"
// feedback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/ClassScene.h"
#include "frame/Common.h"
#include "platform/director.h"
#include "platform/label.h"
#include "platform/notification_center.h"
#include "platform/scripted_input.h"
#include "platform/widgets.h"
#include "services/GameManager.h"
#include "shop/ShopScene.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

// A screen with no content of its own, so whatever a test finds on it came from the dialog code.
// The inherited constructors let createScreen build it from a ScreenContext like any other screen.
class DialogScreen final : public Common {
public:
    using Common::Common;
    // Forwards the dialogs' own state flag, so a test can compare it with the layers that are
    // really on the screen; confirmation() below looks at the nodes instead.
    bool confirmationOpen() const { return dialogs().confirmationOpen(); }
};

// Starts straight on a bare screen of the start-up page, with nothing else built.
class DialogApp final : public engine::Application {
public:
    // Does not own the screen: the scene does. It is static because the driver makes the
    // application itself and a test has no other way to reach the screen; each successful launch
    // points it at the new one.
    static inline DialogScreen* screen = nullptr;
    bool launch() override {
        auto made = Common::createScreen<DialogScreen>("DialogScreen", ScreenContext::forPage(0));
        // A screen that could not be built fails the launch before a scene is run, and leaves the
        // static pointer as it was.
        if (!made) return false;
        auto scene = engine::Scene::create();
        scene->addChild(made);
        // The local `made` ends with this function; the raw pointer stays good because the scene
        // now holds the screen as its child.
        screen = made.get();
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void enterBackground() override {}
    void enterForeground() override {}
};

GameDriver::Options dialogOptions() {
    GameDriver::Options options;
    // A factory rather than a ready object, so the application is made when the driver boots the
    // game.
    options.makeApplication = [] { return new DialogApp(); };
    return options;
}

// Walks up the parents from `node`, which counts as inside itself. A null node gives false, so an
// unset member pointer fails the check instead of crashing it.
bool isInside(const engine::Node* node, const engine::Node* root) {
    for (; node != nullptr; node = node->getParent()) {
        if (node == root) return true;
    }
    return false;
}

// Looks at direct children only, in child order, so a label nested deeper, such as one on a
// button, is not found. Null for a null node or one without a label.
engine::Label* firstLabelIn(engine::Node* node) {
    if (node == nullptr) return nullptr;
    for (const auto& child : node->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
    }
    return nullptr;
}

// The text on a panel; empty when it has none.
std::string textOn(engine::Node* panel) {
    engine::Label* label = firstLabelIn(panel);
    return label != nullptr ? label->getString() : std::string();
}

// Gives each test its own booted game on a bare DialogScreen. Tests act through screen() or taps,
// move time on with `game`, then compare three records: the nodes on the screen, the effects
// journal and the notifications posted.
class Dialogs : public ::testing::Test {
protected:
    Dialogs() : game(dialogOptions()) {}
    // The observers capture `this` and write to `posts`. The destructor body runs before the
    // members are destroyed, so they are gone while `posts` still exists.
    ~Dialogs() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

    // Usable only once DialogApp has launched, which the construction of `game` sees to.
    DialogScreen& screen() { return *DialogApp::screen; }

    // The screen's own children under a tag, oldest first (a title plate's text shares 2006).
    std::vector<engine::Node*> screenChildren(int tag) {
        // Raw pointers to live nodes: ask again after frames have passed, since a finished fade
        // removes its node.
        std::vector<engine::Node*> found;
        for (const auto& child : screen().getChildren()) {
            if (child->getTag() == tag) found.push_back(child.get());
        }
        return found;
    }
    // Dialogs in the node tree, including one that is still fading out. Not the same as
    // screen().dialogs(), whose members point into a single dialog even when several are stacked.
    std::vector<engine::Node*> dialogs() { return screenChildren(Common::kTagDialog); }
    engine::Node* confirmation() {
        // Null when no confirmation is open, so a test can check for absence and presence with the
        // same call.
        const auto layers = screenChildren(Common::kTagConfirm);
        return layers.empty() ? nullptr : layers.front();
    }

    // Taps the widget at `path` below `root` where a finger would: at its centre, through
    // whatever lies in front of it.
    static bool tapIn(engine::Node* root, const std::string& path) {
        engine::Node* node = engine::ScriptedInput::findByPath(root, path);
        // False means no such widget and no tap. True means only that the tap was sent: a layer in
        // front may still have swallowed it.
        if (node == nullptr) return false;
        engine::ScriptedInput::tapAt(engine::ScriptedInput::centreOf(*node));
        return true;
    }

    // Effects played since the last mark whose file is that sound id's.
    int effectsPlayed(int id) const {
        // Matched as the end of the path, so the folder in front does not matter. Id 22 looks for
        // "sound/se22.wav", which a path ending in "sound/se122.wav" does not match.
        const std::string suffix = "sound/se" + std::to_string(id) + ".wav";
        int count = 0;
        for (const auto& entry : game.soundJournal()) {
            // Entries before the mark belong to earlier steps, and journal events other than the
            // start of an effect are not counted.
            if (entry.sequence < soundMark_ || entry.kind != engine::AudioEvent::EffectPlay) continue;
            if (entry.path.size() >= suffix.size() && entry.path.ends_with(suffix)) ++count;
        }
        return count;
    }
    void markSounds() {
        const auto& journal = game.soundJournal();
        // One past the last entry: if that has sequence 41, the mark is 42 and the next sound
        // counts. With an empty journal the mark is 0 and everything counts.
        soundMark_ = journal.empty() ? 0 : journal.back().sequence + 1;
    }

    void recordPosts(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // Keeps the pointer, not a copy of the text, so the names must outlive the observer.
            // Each call adds another observer: recording a name twice would list each of its posts
            // twice.
            engine::NotificationCenter::getInstance()->addObserver(this, name, [this, name](void*) { posts.push_back(name); });
        }
    }

    // A message dialog fully shown.
    engine::Node* openMessage(const std::string& text) {
        // The 0.1 s are the whole fade-in. The returned pointer is good only until this dialog is
        // removed.
        screen().createNormalDialog(text);
        game.advance(0.1);
        return screen().dialogs().root().get();
    }

    GameDriver game;
    std::vector<std::string> posts;

private:
    // Zero until the first markSounds(), so without a mark all effects since the boot are counted.
    uint64_t soundMark_ = 0;
};

TEST_F(Dialogs, MessageDialogFadesInWithItsTextPlacedOnThePanel) {
    // Opened directly and not through openMessage(), which would already have run the fade this
    // test watches.
    screen().createNormalDialog("ハートが足りません");
    ASSERT_EQ(dialogs().size(), 1u);
    engine::Node* root = dialogs().front();
    EXPECT_EQ(root, screen().dialogs().root().get());
    EXPECT_EQ(root->getLocalZOrder(), 15);
    EXPECT_EQ(root->getOpacity(), 0);
    // At 60 frames a second five frames are 0.083 s, just short of the 0.1 s fade; the sixth
    // completes it.
    game.frames(5);
    EXPECT_LT(root->getOpacity(), 255);
    game.frames(1);
    EXPECT_EQ(root->getOpacity(), 255) << "0.1 s is six frames";

    // All four pointers are set even though a message shows only its close button: the unused ones
    // are hidden, not left out, so a non-null pointer does not mean a visible button.
    ASSERT_TRUE(screen().dialogs().imgDialog() && screen().dialogs().btnYes() && screen().dialogs().btnNo() && screen().dialogs().btnClose());
    EXPECT_FALSE(screen().dialogs().btnYes()->isVisible());
    EXPECT_FALSE(screen().dialogs().btnNo()->isVisible());
    EXPECT_TRUE(screen().dialogs().btnClose()->isVisible());
    engine::Label* text = firstLabelIn(screen().dialogs().imgDialog());
    ASSERT_NE(text, nullptr);
    const engine::Size panel = screen().dialogs().imgDialog()->getContentSize();
    EXPECT_EQ(text->getString(), "ハートが足りません");
    EXPECT_EQ(text->getKind(), engine::Label::Kind::BitmapFont);
    EXPECT_EQ(text->getColor(), engine::Color3B::black());
    EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_FLOAT_EQ(text->getMaxLineWidth(), panel.width - 100);
    EXPECT_FLOAT_EQ(text->getLineHeight(), 65.0f);
    EXPECT_FLOAT_EQ(text->getPositionX(), panel.width / 2);
    EXPECT_FLOAT_EQ(text->getPositionY(), panel.height / 2 + 20);
}

TEST_F(Dialogs, CloseSoundsOnceAndRemovesTheDialogAfterItsFadeHoweverOftenItIsPressed) {
    openMessage("メッセージ");
    markSounds();
    ASSERT_TRUE(game.tap("imgDialog/btnClose"));
    // The result is not checked, because the button may or may not still be found; what matters is
    // that the second press adds no sound and no second close.
    game.tap("imgDialog/btnClose");
    EXPECT_EQ(effectsPlayed(22), 1);
    game.frames(5);
    EXPECT_EQ(dialogs().size(), 1u) << "still fading";
    game.frames(1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(screen().dialogs().root(), nullptr);
    EXPECT_EQ(screen().dialogs().imgDialog(), nullptr);
    EXPECT_EQ(screen().dialogs().btnClose(), nullptr);
    // Long past the fade, to catch a close that would act or sound late.
    game.advance(0.5);
    EXPECT_EQ(effectsPlayed(22), 1);
}

TEST_F(Dialogs, RemovingADialogClearsTheBusyFlagAndEveryPointerIntoIt) {
    openMessage("購入");
    // `pay` keeps the button alive after the dialog has gone, so the nulls below show that the
    // members were really cleared.
    auto pay = engine::Button::create();
    screen().dialogs().imgDialog()->addChild(pay);
    screen().dialogs().setBtnAction(pay.get());
    screen().dialogs().setBtnHeart(pay.get());
    screen().dialogs().setBusy(true);
    screen().hideDialog();
    game.advance(0.1);
    EXPECT_FALSE(screen().dialogs().isBusy());
    EXPECT_EQ(screen().dialogs().btnAction(), nullptr);
    EXPECT_EQ(screen().dialogs().btnHeart(), nullptr);
}

TEST_F(Dialogs, ConfirmationYesPostsItsNameAfterTheFadeAndDisablesTheButtonsItsNameCalls) {
    // The questions of the screens that ask them.
    const struct {
        // Refers to the screens' own constants, so the names and the buttons they disable are
        // those the game uses.
        const ConfirmedAction& action;
        // Whether btnAction, and in the next field btnHeart, is still enabled after the yes. For
        // kAdDelete (true, false) only the heart button ends up disabled.
        bool actionEnabled;
        bool heartEnabled;
    } rows[] = {
        {ClassScene::kClassEvolution, false, false}, {ClassScene::kProductionEvolution, true, false},
        {ShopScene::kGetItem, false, false},         {ShopScene::kGetBoost, true, true},
        {ShopScene::kDefenseHeart, true, true},      {ShopScene::kUseCharges, true, true},
        {ShopScene::kAdDelete, true, false},         {ShopScene::kEnemyDelete, true, false},
    };
    // Registered once, before the rows are played. Inside the loop below, a name could be observed
    // only after others, and a wrong post would go unnoticed.
    for (const auto& row : rows) recordPosts({row.action.name});

    for (const auto& row : rows) {
        SCOPED_TRACE(row.action.name);
        openMessage("購入ダイアログ");
        auto action = engine::Button::create();
        auto heart = engine::Button::create();
        screen().dialogs().imgDialog()->addChild(action);
        screen().dialogs().imgDialog()->addChild(heart);
        screen().dialogs().setBtnAction(action.get());
        screen().dialogs().setBtnHeart(heart.get());
        screen().dialogs().setBusy(true);
        // Remembered to show that a confirmation is a layer of its own and does not take over the
        // members as a second message would.
        engine::Node* beneath = screen().dialogs().root().get();

        screen().createConfirmDialog("ハートを使いますか？", row.action);
        ASSERT_NE(confirmation(), nullptr);
        // One above the 15 of a dialog, so the question lies in front of it.
        EXPECT_EQ(confirmation()->getLocalZOrder(), 16);
        EXPECT_EQ(screen().dialogs().root().get(), beneath) << "the members keep the dialog beneath";
        game.advance(0.1);
        EXPECT_EQ(confirmation()->getOpacity(), 255);
        markSounds();
        ASSERT_TRUE(tapIn(confirmation(), "btnYes"));
        // The sound comes with the press, the post only with the end of the fade; a confirmation's
        // yes plays 22, while a kind dialog's yes plays 21.
        EXPECT_EQ(effectsPlayed(22), 1);
        EXPECT_TRUE(posts.empty()) << "posted only when the fade has ended";
        game.advance(0.1);

        EXPECT_EQ(posts, std::vector<std::string>{row.action.name});
        EXPECT_EQ(confirmation(), nullptr);
        EXPECT_FALSE(screen().confirmationOpen());
        EXPECT_EQ(action->isEnabled(), row.actionEnabled);
        EXPECT_EQ(heart->isEnabled(), row.heartEnabled);
        EXPECT_TRUE(screen().dialogs().isBusy()) << "the screen's observer decides when the purchase is done";
        EXPECT_EQ(dialogs().size(), 1u);

        // Each row expects exactly one post and one dialog, so both are cleared before the next; a
        // dialog left open would be stacked under the next message.
        posts.clear();
        screen().hideDialog();
        game.advance(0.1);
        ASSERT_TRUE(dialogs().empty());
    }
}

TEST_F(Dialogs, ConfirmationNoPostsNothingAndLeavesTheDialogBeneathUsable) {
    recordPosts({"getItem"});
    openMessage("アイテム");
    auto action = engine::Button::create();
    screen().dialogs().imgDialog()->addChild(action);
    screen().dialogs().setBtnAction(action.get());
    screen().createConfirmDialog("購入しますか？", ShopScene::kGetItem);
    game.advance(0.1);
    markSounds();
    ASSERT_TRUE(tapIn(confirmation(), "btnNo"));
    EXPECT_EQ(effectsPlayed(22), 1);
    game.advance(0.1);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_TRUE(action->isEnabled());
    ASSERT_EQ(dialogs().size(), 1u);
    ASSERT_NE(screen().dialogs().btnClose(), nullptr);
    EXPECT_TRUE(screen().dialogs().btnClose()->isEnabled());

    ASSERT_TRUE(game.tap("imgDialog/btnClose"));
    // Still counted from the mark before the no: one sound for that press and one for this close.
    EXPECT_EQ(effectsPlayed(22), 2);
    game.advance(0.1);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(Dialogs, ASecondConfirmationWhileOneIsOpenIsIgnored) {
    recordPosts({"getBoost", "adDelete"});
    openMessage("ブースト");
    screen().createConfirmDialog("ブーストを使いますか？", ShopScene::kGetBoost);
    // Neither adds a layer nor swaps the action of the open question, so the yes below posts
    // getBoost.
    screen().createConfirmDialog("広告を消しますか？", ShopScene::kAdDelete);
    EXPECT_EQ(screenChildren(Common::kTagConfirm).size(), 1u);
    game.advance(0.1);
    tapIn(confirmation(), "btnYes");
    game.advance(0.1);
    EXPECT_EQ(posts, std::vector<std::string>{"getBoost"});

    screen().createConfirmDialog("広告を消しますか？", ShopScene::kAdDelete);
    EXPECT_NE(confirmation(), nullptr) << "once the first has gone, the next one opens";
}

TEST_F(Dialogs, AQuestionToldOfItsNoRunsItOnceAfterTheNoAndNeverAfterAYes) {
    recordPosts({"useCharges"});
    openMessage("砂時計");
    int noes = 0;
    ASSERT_TRUE(screen().dialogs().confirmAction("使いますか？", ShopScene::kUseCharges, [&noes] { ++noes; }));
    // The refused callback must be dropped as well: if it were kept, the no below would leave
    // `noes` at 2.
    EXPECT_FALSE(screen().dialogs().confirmAction("使いますか？", ShopScene::kUseCharges, [&noes] { ++noes; }))
        << "one is open: the caller learns it was not asked";
    game.advance(0.1);
    ASSERT_TRUE(tapIn(confirmation(), "btnNo"));
    // A second press during the fade must not run the callback twice.
    tapIn(confirmation(), "btnNo");
    EXPECT_EQ(noes, 0) << "after the fade";
    game.advance(0.1);
    EXPECT_EQ(noes, 1);
    EXPECT_TRUE(posts.empty());

    ASSERT_TRUE(screen().dialogs().confirmAction("使いますか？", ShopScene::kUseCharges, [&noes] { ++noes; }));
    game.advance(0.1);
    ASSERT_TRUE(tapIn(confirmation(), "btnYes"));
    // Twice the fade, so that a callback wrongly run after the yes would have had time to show.
    game.advance(0.2);
    EXPECT_EQ(noes, 1);
    EXPECT_EQ(posts, std::vector<std::string>{"useCharges"});
}

TEST_F(Dialogs, OpenDialogsTakeEveryTouchSoNothingBelowThemCanBePressed) {
    int screenPresses = 0;
    auto below = engine::Button::create();
    below->setContentSize(engine::Size(120, 120));
    below->setPosition(80, 80);
    below->addTouchEventListener([&](engine::Widget*, engine::Widget::TouchEventType type) {
        // Counts completed presses only; the other touch events of the same tap would raise the
        // number.
        if (type == engine::Widget::TouchEventType::ENDED) ++screenPresses;
    });
    screen().addChild(below, 1);
    engine::ScriptedInput::tapAt(engine::Vec2(80, 80));
    // Without this the unchanged count further down would prove nothing, as the tap might simply
    // have missed the button.
    ASSERT_EQ(screenPresses, 1) << "the screen's button works while no dialog is open";

    openMessage("メッセージ");
    engine::ScriptedInput::tapAt(engine::Vec2(80, 80));
    EXPECT_EQ(screenPresses, 1) << "the message dialog's root swallows";

    screen().createConfirmDialog("よろしいですか？", ShopScene::kGetBoost);
    game.advance(0.1);
    markSounds();
    // True because the button was found; the tap itself lands on the confirmation in front, so
    // neither the close beneath nor the layer's own hidden one may sound.
    ASSERT_TRUE(tapIn(dialogs().front(), "btnClose")) << "where the hidden close of the layer lies";
    engine::ScriptedInput::tapAt(engine::Vec2(80, 80));
    game.advance(0.2);
    EXPECT_EQ(effectsPlayed(22), 0);
    EXPECT_EQ(screenPresses, 1);
    EXPECT_EQ(dialogs().size(), 1u);
    ASSERT_NE(screen().dialogs().btnClose(), nullptr);
    EXPECT_TRUE(screen().dialogs().btnClose()->isEnabled());
    EXPECT_NE(confirmation(), nullptr);
}

TEST_F(Dialogs, StackedMessagesCloseOneAfterTheOtherAndTheMembersFollowTheOneStillOpen) {
    engine::Node* first = openMessage("一つ目");
    engine::Node* second = openMessage("二つ目");
    ASSERT_EQ(dialogs().size(), 2u);
    EXPECT_EQ(screen().dialogs().root().get(), second);

    markSounds();
    // Both dialogs have a button at the same path, so the tap names the root it means.
    ASSERT_TRUE(tapIn(second, "btnClose"));
    game.advance(0.1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs().front(), first);
    EXPECT_EQ(screen().dialogs().root().get(), first);
    // Not just non-null: the pointers must lead into the first dialog again, not into the one just
    // removed.
    EXPECT_TRUE(isInside(screen().dialogs().imgDialog(), first));
    EXPECT_TRUE(isInside(screen().dialogs().btnClose(), first));
    EXPECT_EQ(textOn(screen().dialogs().imgDialog()), "一つ目");

    ASSERT_TRUE(tapIn(first, "btnClose"));
    game.advance(0.1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(screen().dialogs().root(), nullptr);
    EXPECT_EQ(screen().dialogs().imgDialog(), nullptr);
    EXPECT_EQ(effectsPlayed(22), 2);
}

TEST_F(Dialogs, ADialogOpenedWhileAnotherFadesOutStaysOpen) {
    openMessage("古い");
    screen().hideDialog();
    // No frame runs between the two calls, so the old dialog's fade ends while the members already
    // belong to the new one. Its removal must not clear them.
    screen().createNormalDialog("新しい");
    game.advance(0.1);
    ASSERT_EQ(dialogs().size(), 1u);
    ASSERT_EQ(dialogs().front(), screen().dialogs().root().get());
    EXPECT_EQ(textOn(screen().dialogs().imgDialog()), "新しい");
    EXPECT_EQ(screen().dialogs().root()->getOpacity(), 255);

    ASSERT_TRUE(game.tap("imgDialog/btnClose"));
    game.advance(0.1);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(Dialogs, ADialogFadingOutTakesNoPress) {
    openMessage("閉じる");
    screen().hideDialog();
    screen().hideDialog();  // a second close of the same dialog is ignored
    markSounds();
    game.tap("imgDialog/btnClose");
    EXPECT_EQ(effectsPlayed(22), 0);
    game.advance(0.1);
    EXPECT_TRUE(dialogs().empty());

    screen().createDialog(7, "転生しますか？");
    game.advance(0.1);
    markSounds();
    ASSERT_TRUE(game.tap("imgDialog/btnNo"));
    // The no has already started the close, so this press must do nothing. Sound 21 belongs to yes
    // and would give it away.
    game.tap("imgDialog/btnYes");
    EXPECT_EQ(effectsPlayed(22), 1);
    EXPECT_EQ(effectsPlayed(21), 0) << "yes cannot act on a dialog that is closing";
    game.advance(0.1);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(Dialogs, KindDialogReplacesTheOpenDialogAndItsYesSoundsAndCloses) {
    openMessage("前のダイアログ");
    screen().dialogs().setBusy(true);
    screen().createDialog(7, "転生しますか？");
    // Checked before any frame has run: unlike a message, which is stacked, a kind dialog removes
    // the open one at once and clears its busy flag.
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs().front(), screen().dialogs().root().get());
    EXPECT_FALSE(screen().dialogs().isBusy());
    ASSERT_TRUE(screen().dialogs().imgDialog() && screen().dialogs().btnYes() && screen().dialogs().btnNo() && screen().dialogs().btnClose());
    EXPECT_FALSE(screen().dialogs().btnClose()->isVisible());
    EXPECT_TRUE(screen().dialogs().btnYes()->isVisible());
    EXPECT_TRUE(screen().dialogs().btnNo()->isVisible());
    engine::Label* text = firstLabelIn(screen().dialogs().imgDialog());
    ASSERT_NE(text, nullptr);
    const engine::Size panel = screen().dialogs().imgDialog()->getContentSize();
    EXPECT_EQ(text->getString(), "転生しますか？");
    EXPECT_FLOAT_EQ(text->getMaxLineWidth(), panel.width - 50);
    // Anchored at its lower edge, 50 above the panel's middle, so further lines grow upwards and
    // away from the buttons' side.
    EXPECT_FLOAT_EQ(text->getAnchorPoint().y, 0.0f);
    EXPECT_FLOAT_EQ(text->getPositionY(), panel.height / 2 + 50);
    EXPECT_FLOAT_EQ(text->getScale(), 30.0f / 50.0f);

    game.advance(0.1);
    screen().dialogs().setBusy(true);
    markSounds();
    ASSERT_TRUE(game.tap("imgDialog/btnYes"));
    EXPECT_EQ(effectsPlayed(21), 1);
    // No frame has run since the tap: the yes clears the flag at the press and does not wait for
    // the fade.
    EXPECT_FALSE(screen().dialogs().isBusy());
    game.advance(0.1);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(Dialogs, HideWithATextKeepsTheChargesItemAndHideWithoutClearsIt) {
    openMessage("チャージ");
    screen().dialogs().setChargesDialogNo(3);
    // The open dialog fades out and a message with this text takes its place, so the item number
    // has to survive the change of dialogs.
    screen().hideDialog("使用しました");
    game.advance(0.1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(textOn(screen().dialogs().imgDialog()), "使用しました");
    EXPECT_EQ(screen().dialogs().chargesDialogNo(), 3);
    // A second 0.1 s for the new message's own fade-in.
    game.advance(0.1);
    ASSERT_NE(screen().dialogs().root(), nullptr);
    EXPECT_EQ(screen().dialogs().root()->getOpacity(), 255);

    screen().hideDialog();
    // Cleared by the call itself, before the fade has run.
    EXPECT_EQ(screen().dialogs().chargesDialogNo(), 0);
    game.advance(0.1);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(Dialogs, NotEnoughShakesThePanelAndTurnsThePriceRedUntilItEnds) {
    openMessage("解放");
    auto price = screen().createWithFont("1,000人", Common::kFont, 25);
    // The tag is how the price is found to be coloured, so the label has to sit on the panel under
    // it.
    screen().dialogs().imgDialog()->addChild(price, 0, Common::kTagPriceText);
    // Kept to show that the shake ends where it began, with no drift left over.
    const engine::Vec2 home = screen().dialogs().imgDialog()->getPosition();
    screen().dialogs().setBusy(true);
    markSounds();

    screen().canNotReleased();
    EXPECT_EQ(effectsPlayed(24), 1);
    EXPECT_EQ(price->getColor(), (engine::Color3B{255, 0, 0}));
    game.frames(5);
    EXPECT_GT(screen().dialogs().imgDialog()->getPositionX(), home.x);
    game.frames(14);  // 19 frames: 0.317 s
    EXPECT_EQ(price->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_TRUE(screen().dialogs().isBusy());
    // 0.32 s are 19.2 frames, so the twentieth is the first to end the effect: the price turns
    // black, the busy flag falls and the panel is back.
    game.frames(1);  // past 0.32 s
    EXPECT_EQ(price->getColor(), engine::Color3B::black());
    EXPECT_FALSE(screen().dialogs().isBusy());
    EXPECT_NEAR(screen().dialogs().imgDialog()->getPositionX(), home.x, 0.01);
    EXPECT_FLOAT_EQ(screen().dialogs().imgDialog()->getPositionY(), home.y);
}

TEST_F(Dialogs, NotEnoughWithoutAnOpenDialogDoesNothing) {
    markSounds();
    // The end of a shake clears this flag, so finding it still set after 0.5 s shows that none was
    // started.
    screen().dialogs().setBusy(true);
    screen().canNotReleased();
    game.advance(0.5);
    EXPECT_EQ(effectsPlayed(24), 0);
    EXPECT_TRUE(screen().dialogs().isBusy());

    screen().hideDialog();  // nothing to close: one log line
    EXPECT_TRUE(dialogs().empty());
}

}  // namespace
