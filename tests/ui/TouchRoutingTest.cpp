/*
 * Checks which listeners hear a touch, in what order and with which events. A table holds the
 * rules for a single gesture: each case builds a fresh Board of nested buttons, changes it,
 * performs the gesture and compares the complete list of recorded events. The other tests cover
 * what needs several steps or touches, such as z order changed between taps, fixed priorities,
 * nodes that leave or die, and touch ids, and one checks the conversion from window pixels.
 * Touches are fed straight into the dispatcher, so no frames have to run between them.
 */
#include "UiTest.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using engine::Button;
using engine::EventListenerTouchOneByOne;
using engine::Layout;
using engine::Node;
using engine::Vec2;
using engine::Widget;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A panel holding a button "back" (50..150) with a button "front" inside it (80..120, world).
struct Board {
    std::shared_ptr<Layout> panel;
    std::shared_ptr<Button> back;
    std::shared_ptr<Button> front;
    // Shared by widgets and raw listeners, so that their order relative to each other shows.
    // Widgets write upper-case event names, raw listeners lower-case ones.
    std::vector<std::string> events;

    // Writes lines such as "front:BEGAN". The name is read from the sender when the event arrives,
    // so one listener body serves all the widgets.
    void record(Widget& widget) {
        widget.addTouchEventListener(
            [this](Widget* sender, Widget::TouchEventType type) { events.push_back(sender->getName() + ":" + eventName(type)); });
    }
    // A full-size layer above the buttons (a confirmation laid over a dialog).
    void overlay(bool takesTouches) {
        auto layer = Layout::create();
        layer->setName("overlay");
        layer->setContentSize({300, 300});
        layer->setTouchEnabled(takesTouches);
        record(*layer);
        // Above the back button, which was added with the default order, and below the cover of a
        // raw listener at 100.
        panel->addChild(layer, 16);
    }
    // A raw listener on a node drawn above everything on the panel.
    std::shared_ptr<EventListenerTouchOneByOne> listenerOnTop(const std::string& name, bool claims, bool swallows) {
        // The cover needs no size, because a raw listener is not tested against the rectangle of
        // its node. It only gives the listener a place in the drawing order.
        auto cover = Node::create();
        panel->addChild(cover, 100);
        auto listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name is captured by value because the parameter is gone by the time a touch arrives.
        // Returning true claims the touch; without a claim no move or end follows, and the swallow
        // setting has no effect.
        listener->onTouchBegan = [this, name, claims](engine::Touch*, engine::Event*) {
            events.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](engine::Touch*, engine::Event*) { events.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](engine::Touch*, engine::Event*) { events.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](engine::Touch*, engine::Event*) { events.push_back(name + ":cancelled"); };
        // Tied to the cover, which the panel owns, so removing the panel silences this listener as
        // well.
        engine::TouchDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, cover.get());
        return listener;
    }
};

// Front starts at 50 + 30 = 80 and ends at 120, so (100, 100) lies on both buttons, (60, 60) on
// back alone, and (250, 250) on neither, though still within the panel's 300.
constexpr Vec2 kOnFront{100, 100};
constexpr Vec2 kOnBackOnly{60, 60};
constexpr Vec2 kOnPanelOnly{250, 250};

// The path of one finger. The end is given apart from the moves, so a release can come at a point
// that no move has reported.
struct Gesture {
    Vec2 begin;
    std::vector<Vec2> moves;
    Vec2 end;
};

// The setup runs on a finished board before the touch begins. The expected list is complete and in
// order, so an empty one means that nothing recorded the touch.
struct RoutingCase {
    const char* name;
    std::function<void(Board&)> setup;
    Gesture gesture;
    std::vector<std::string> expected;
};

class TouchRoutingTest : public UiTest {
protected:
    Board makeBoard() {
        Board board;
        board.panel = Layout::create();
        board.panel->setName("panel");
        board.panel->setContentSize({300, 300});
        board.back = Button::create();
        board.back->setName("back");
        board.back->setContentSize({100, 100});
        // Anchored at the lower left corner, so the position is where the rectangle starts and not
        // its centre.
        board.back->setAnchorPoint({0, 0});
        board.back->setPosition(50, 50);
        board.front = Button::create();
        board.front->setName("front");
        board.front->setContentSize({40, 40});
        board.front->setAnchorPoint({0, 0});
        board.front->setPosition(30, 30);
        board.back->addChild(board.front);
        board.panel->addChild(board.back);
        scene->addChild(board.panel);
        board.record(*board.back);
        board.record(*board.front);
        // The panel is recorded although it does not take touches at first, so that a touch it
        // took by mistake would show up in the list.
        board.record(*board.panel);
        return board;
    }

    // Ends the touch it began whatever the widgets did with it, which is why the caller can expect
    // no active touches afterwards.
    void perform(const Gesture& gesture) {
        touches()->touchBegan(1, gesture.begin);
        for (const Vec2& move : gesture.moves) touches()->touchMoved(1, move);
        touches()->touchEnded(1, gesture.end);
    }
};

// The beginning picks the widget, and where the finger is at the end decides between ENDED and
// CANCELED. The point (130, 130) is off front but on back, and back still hears nothing, because
// it did not take the beginning.
TEST_F(TouchRoutingTest, TouchesGoToTheFrontMostWidgetThatTakesThem) {
    // Switching off front lets the touch fall to back. Disabling or hiding back rules out front
    // too, since front is its child, and the panel behind them takes nothing until it is
    // touch-enabled.
    const std::vector<RoutingCase> cases = {
        {"front child above its parent", [](Board&) {}, {kOnFront, {}, kOnFront}, {"front:BEGAN", "front:ENDED"}},
        {"outside the child the parent takes it", [](Board&) {}, {kOnBackOnly, {}, kOnBackOnly},
         {"back:BEGAN", "back:ENDED"}},
        {"a panel that is not touch-enabled takes nothing", [](Board&) {}, {kOnPanelOnly, {}, kOnPanelOnly}, {}},
        {"disabled front: the touch falls to the widget below",
         [](Board& b) { b.front->setEnabled(false); }, {kOnFront, {}, kOnFront}, {"back:BEGAN", "back:ENDED"}},
        {"disabled parent: neither it nor its child take it",
         [](Board& b) { b.back->setEnabled(false); }, {kOnFront, {}, kOnFront}, {}},
        {"touch disabled front passes it on",
         [](Board& b) { b.front->setTouchEnabled(false); }, {kOnFront, {}, kOnFront}, {"back:BEGAN", "back:ENDED"}},
        {"invisible front is skipped",
         [](Board& b) { b.front->setVisible(false); }, {kOnFront, {}, kOnFront}, {"back:BEGAN", "back:ENDED"}},
        {"invisible parent hides its subtree",
         [](Board& b) { b.back->setVisible(false); }, {kOnFront, {}, kOnFront}, {}},
        {"not bright still takes touches",
         [](Board& b) { b.front->setBright(false); }, {kOnFront, {}, kOnFront}, {"front:BEGAN", "front:ENDED"}},
        {"moved off before it ends is cancelled, never ended", [](Board&) {},
         {kOnFront, {{130, 130}}, {130, 130}}, {"front:BEGAN", "front:MOVED", "front:CANCELED"}},
        {"ended off the button without a move is cancelled", [](Board&) {}, {kOnFront, {}, kOnPanelOnly},
         {"front:BEGAN", "front:CANCELED"}},
        {"moved off and back on ends over it", [](Board&) {},
         {kOnFront, {{130, 130}, {101, 101}}, {101, 101}}, {"front:BEGAN", "front:MOVED", "front:MOVED", "front:ENDED"}},
        {"a touch begun outside never reaches a widget it slides onto", [](Board&) {},
         {kOnPanelOnly, {kOnFront}, kOnFront}, {}},
        {"disabled while held: released as cancelled",
         [](Board& b) {
             // Takes the place of the listener set by makeBoard, so each event is still written
             // once. The finger is released over the button; it is the disabling during BEGAN that
             // turns the ENDED into CANCELED.
             b.front->addTouchEventListener([&b](Widget* sender, Widget::TouchEventType type) {
                 b.events.push_back(std::string("front:") + eventName(type));
                 if (type == Widget::TouchEventType::BEGAN) sender->setEnabled(false);
             });
         },
         {kOnFront, {}, kOnFront}, {"front:BEGAN", "front:CANCELED"}},
        {"touch-enabled panel takes touches on its empty parts",
         [](Board& b) { b.panel->setTouchEnabled(true); }, {kOnPanelOnly, {}, kOnPanelOnly},
         {"panel:BEGAN", "panel:ENDED"}},
        {"touch-enabled layer laid over the buttons blocks them",
         [](Board& b) { b.overlay(true); }, {kOnFront, {}, kOnFront}, {"overlay:BEGAN", "overlay:ENDED"}},
        {"a layer that does not take touches lets them through",
         [](Board& b) { b.overlay(false); }, {kOnFront, {}, kOnFront}, {"front:BEGAN", "front:ENDED"}},
        {"swallowing listener above the button keeps the touch",
         [](Board& b) { b.listenerOnTop("cover", true, true); }, {kOnFront, {}, kOnFront},
         {"cover:began", "cover:ended"}},
        {"non-swallowing listener above the button shares it",
         [](Board& b) { b.listenerOnTop("cover", true, false); }, {kOnFront, {}, kOnFront},
         {"cover:began", "front:BEGAN", "cover:ended", "front:ENDED"}},
        {"a listener that does not claim hears only the beginning",
         [](Board& b) { b.listenerOnTop("peek", false, true); }, {kOnFront, {{101, 101}}, kOnFront},
         {"peek:began", "front:BEGAN", "front:MOVED", "front:ENDED"}},
        {"non-swallowing front button lets the one below take it too",
         [](Board& b) { b.front->setSwallowTouches(false); }, {kOnFront, {}, kOnFront},
         {"front:BEGAN", "back:BEGAN", "front:ENDED", "back:ENDED"}},
        {"disabled listener is passed over",
         [](Board& b) { b.listenerOnTop("cover", true, true)->setEnabled(false); }, {kOnFront, {}, kOnFront},
         {"front:BEGAN", "front:ENDED"}},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new board, because the setup changes the widgets for good.
        Board board = makeBoard();
        c.setup(board);
        perform(c.gesture);
        EXPECT_THAT(board.events, ElementsAreArray(c.expected));
        EXPECT_EQ(touches()->getActiveTouchCount(), 0u);
        // The scene owns the panel too. Left in place, its buttons could take a touch that the
        // next board lets through.
        board.panel->removeFromParent();
    }
    // None of the cases may make the engine log anything.
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(TouchRoutingTest, DrawingOrderDecidesBetweenSiblings) {
    std::vector<std::string> events;
    // The three buttons cover the same square, so only the drawing order can choose between them.
    // Each swallows its touch, so one tap adds one name.
    const auto sibling = [&](const std::string& name, int z) {
        auto button = Button::create();
        button->setName(name);
        button->setContentSize({100, 100});
        button->setPosition(100, 100);
        button->setLocalZOrder(z);
        button->addTouchEventListener([&events](Widget* sender, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) events.push_back(sender->getName());
        });
        scene->addChild(button);
        return button;
    };
    auto raised = sibling("raised", 5);  // added first, drawn last
    auto later = sibling("later", 0);
    auto earlier = sibling("earlier", 0);
    touches()->tap({100, 100});
    // At -1 raised falls behind the two that tie at 0, and of those the one added last wins, which
    // is earlier despite its name. Once that one drops to -2, later is in front.
    raised->setLocalZOrder(-1);
    touches()->tap({100, 100});
    earlier->setLocalZOrder(-2);
    touches()->tap({100, 100});
    EXPECT_THAT(events, ElementsAre("raised", "earlier", "later"));
}

TEST_F(TouchRoutingTest, NegativeFixedPriorityComesBeforeEveryNodeAndPositiveAfter) {
    std::vector<std::string> events;
    auto button = Button::create();
    button->setContentSize({100, 100});
    button->setPosition(100, 100);
    // Otherwise the button would swallow the touch, and the listener with priority 10 would not
    // hear it.
    button->setSwallowTouches(false);
    button->addTouchEventListener([&](Widget*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::BEGAN) events.push_back("button");
    });
    scene->addChild(button);
    const auto fixed = [&](const std::string& name, int priority) {
        auto listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&events, name](engine::Touch*, engine::Event* event) {
            events.push_back(name);
            // A listener with a fixed priority is bound to no node, so the event has no target to
            // report.
            EXPECT_EQ(event->getCurrentTarget(), nullptr);
            return true;
        };
        touches()->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    };
    auto late = fixed("late", 10);
    auto story = fixed("story", -100);
    // Lower numbers go first whatever the order of registration: -200 is added last and heard
    // first.
    auto earlier = fixed("earliest", -200);
    touches()->tap({100, 100});
    EXPECT_THAT(events, ElementsAre("earliest", "story", "button", "late"));

    events.clear();
    // The local pointer still owns the listener after the removal, so its state can be read on the
    // next line.
    touches()->removeEventListener(story.get());
    EXPECT_FALSE(story->isRegistered());
    touches()->tap({100, 100});
    EXPECT_THAT(events, ElementsAre("earliest", "button", "late"));
}

TEST_F(TouchRoutingTest, ListenersEndWithTheirNodeAndSleepOutsideTheRunningScene) {
    int began = 0;
    auto node = Node::create();
    node->setContentSize({10, 10});
    scene->addChild(node);
    auto listener = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true, which claims it.
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++began, true; };
    touches()->addEventListenerWithSceneGraphPriority(listener, node.get());
    EXPECT_EQ(touches()->getListenerCount(), 1u);

    touches()->tap({500, 500});  // anywhere: a raw listener tests nothing itself
    EXPECT_EQ(began, 1);

    // The local pointer keeps the node alive, so its listener only sleeps and needs no new
    // registration when the node returns.
    node->removeFromParent();
    touches()->tap({500, 500});
    EXPECT_EQ(began, 1) << "a node outside the running scene hears nothing";
    scene->addChild(node);
    touches()->tap({500, 500});
    EXPECT_EQ(began, 2) << "back in the scene, its listener works again";

    // This drops the scene's share in the node and the next line the local one, which destroys it.
    node->removeFromParent();
    node.reset();
    // The listener of a dead node is left out of the count at once, before another touch is sent.
    EXPECT_EQ(touches()->getListenerCount(), 0u);
    touches()->tap({500, 500});
    EXPECT_EQ(began, 2);
    EXPECT_FALSE(listener->isRegistered()) << "a touch after the node died let its listener go";
}

TEST_F(TouchRoutingTest, AClaimedTouchEndsQuietlyWhenItsWidgetLeavesMidTouch) {
    std::vector<std::string> events;
    auto button = Button::create();
    button->setContentSize({100, 100});
    button->setPosition(100, 100);
    button->addTouchEventListener([&](Widget*, Widget::TouchEventType type) { events.push_back(eventName(type)); });
    scene->addChild(button);
    touches()->touchBegan(3, {100, 100});
    button->removeFromParent();
    button.reset();  // destroyed while its touch is down
    // The id is still tracked although its widget is gone: the move reaches nobody, and the end
    // takes the id off the active touches.
    touches()->touchMoved(3, {101, 101});
    touches()->touchEnded(3, {101, 101});
    EXPECT_THAT(events, ElementsAre("BEGAN"));
    EXPECT_EQ(touches()->getActiveTouchCount(), 0u);
}

TEST_F(TouchRoutingTest, AHandlerMayRemoveItsOwnWidget) {
    // The dialog pattern: the close button's ENDED removes the dialog holding it.
    auto dialog = Layout::create();
    dialog->setContentSize({300, 300});
    auto close = Button::create();
    close->setContentSize({50, 50});
    close->setPosition(150, 150);
    dialog->addChild(close);
    scene->addChild(dialog);
    int ended = 0;
    close->addTouchEventListener([&](Widget*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        // Counted first, because the next two lines let go of the dialog and with it the button
        // that holds this closure. Nothing captured is used after them.
        ++ended;
        dialog->removeFromParent();
        dialog.reset();
    });
    // Leaves the dialog as the holder of the button, so that letting go of the dialog lets go of
    // the button as well.
    close.reset();
    touches()->tap({150, 150});
    touches()->tap({150, 150});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TouchRoutingTest, TouchesAreTrackedByIdAndCancelledTogether) {
    std::vector<std::string> events;
    const auto button = [&](const std::string& name, float x) {
        auto b = Button::create();
        b->setName(name);
        b->setContentSize({100, 100});
        b->setPosition(x, 100);
        b->addTouchEventListener([&events](Widget* sender, Widget::TouchEventType type) {
            events.push_back(sender->getName() + ":" + eventName(type));
        });
        scene->addChild(b);
        return b;
    };
    auto left = button("left", 100);
    auto right = button("right", 300);
    // Left spans x 50 to 150 and right 250 to 350, so each finger has a button of its own.
    touches()->touchBegan(1, {100, 100});
    touches()->touchBegan(2, {300, 100});
    touches()->touchEnded(2, {300, 100});
    touches()->touchEnded(7, {100, 100});  // never began: ignored
    EXPECT_EQ(touches()->getActiveTouchCount(), 1u);
    // Only touch 1 is still down, so only left hears CANCELED; right has already had its ENDED.
    touches()->cancelAllTouches();
    EXPECT_THAT(events, ElementsAre("left:BEGAN", "right:BEGAN", "right:ENDED", "left:CANCELED"));
    EXPECT_EQ(touches()->getActiveTouchCount(), 0u);
}

TEST_F(TouchRoutingTest, WindowPixelsBecomeDesignPointsThroughTheView) {
    // The scale is exactly 2 both ways, 320 to 640 and 568 to 1136, so ShowAll leaves no borders
    // to allow for. Window y grows downwards and design y upwards, which is why (0, 0) becomes (0,
    // 1136).
    auto view = std::make_unique<engine::View>("test", engine::Size(320, 568));
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    director()->setOpenGLView(std::move(view));
    const Vec2 topLeft = engine::TouchDispatcher::windowToDesign(0, 0);
    const Vec2 bottomRight = engine::TouchDispatcher::windowToDesign(320, 568);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 1136);
    EXPECT_FLOAT_EQ(bottomRight.x, 640);
    EXPECT_FLOAT_EQ(bottomRight.y, 0);
}

TEST_F(TouchRoutingTest, ARegisteredListenerIsNotAddedTwice) {
    auto node = Node::create();
    scene->addChild(node);
    auto listener = EventListenerTouchOneByOne::create();
    touches()->addEventListenerWithSceneGraphPriority(listener, node.get());
    // Changing the kind of priority does not make it a new listener: the count stays at one, and
    // the attempt leaves one line in the log.
    touches()->addEventListenerWithFixedPriority(listener, -1);
    EXPECT_EQ(touches()->getListenerCount(), 1u);
    EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace
