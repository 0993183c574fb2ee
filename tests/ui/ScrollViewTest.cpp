/*
 * Checks how the inner container of a scroll view moves when code resizes it, a timed scroll runs
 * or a finger drags it. The fixture puts one view into the running scene, and the tests compare
 * the container's y after each step. Timed scrolls advance only through runFrames, while jumps and
 * drags take effect within the call. Two tests add buttons to see when a press gives way to
 * scrolling and how the view's edge limits touches.
 */
#include "UiTest.h"

#include <gmock/gmock.h>

namespace {

using engine::Button;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;
using engine::Widget;
using ::testing::ElementsAre;

// A 300x400 view at the origin over a 300x1000 inner container: y runs from -600 (top) to 0 (bottom).
class ScrollViewTest : public UiTest {
protected:
    // The base call comes first because it creates the scene that the view is added to.
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create();
        view->setContentSize({300, 400});
        view->setInnerContainerSize({300, 1000});
        scene->addChild(view);
    }
    float innerY() const { return view->getInnerContainerPosition().y; }

    std::shared_ptr<ScrollView> view;
};

// The top lies at view height minus inner height, so y must change with the height: 400 - 1500 =
// -1100. What is kept is the distance from the top: -900 is 200 below -1100, and at height 1200
// the top is -800, which gives -600.
TEST_F(ScrollViewTest, StartsAtTheTopAndKeepsTheTopWhenTheInnerHeightChanges) {
    EXPECT_FLOAT_EQ(innerY(), -600);
    EXPECT_TRUE(view->isAtTop());
    view->setInnerContainerSize({300, 1500});
    EXPECT_FLOAT_EQ(innerY(), -1100) << "still showing the top";
    view->setInnerContainerPosition({0, -900});  // scrolled 200 down from the top
    view->setInnerContainerSize({300, 1200});
    EXPECT_FLOAT_EQ(innerY(), -600) << "still 200 below the top";
    view->setInnerContainerSize({100, 100});
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 400)) << "never smaller than the view";
    EXPECT_FLOAT_EQ(innerY(), 0);
}

TEST_F(ScrollViewTest, ScrollToTopRunsOnTheFrameClockAndSlowsDownWhenAttenuated) {
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(), 0);
    view->scrollToTop(0.5f, true);
    EXPECT_FLOAT_EQ(innerY(), 0) << "nothing moves before the next frame";
    // Half of the 30 frames; an even speed would stand at -300 here.
    runFrames(15);
    const float halfway = innerY();
    EXPECT_LT(halfway, -300) << "attenuated: more than half the way at half the time";
    EXPECT_GT(halfway, -600);
    runFrames(14);
    EXPECT_TRUE(view->isAutoScrolling());
    EXPECT_FALSE(view->isAtTop());
    runFrames(1);
    EXPECT_TRUE(view->isAtTop()) << "0.5 s is 30 frames";
    EXPECT_FALSE(view->isAutoScrolling());

    view->jumpToBottom();
    view->scrollToTop(0.5f, false);
    runFrames(15);
    EXPECT_NEAR(innerY(), -300, 0.5f) << "not attenuated: even speed";
}

TEST_F(ScrollViewTest, JumpToTopStopsAScrollUnderWay) {
    view->jumpToBottom();
    view->scrollToBottom(1.0f, true);
    view->scrollToTop(1.0f, true);
    runFrames(10);
    view->jumpToTop();
    // A full second, more than the 50 frames that were left of the scroll.
    runFrames(60);
    EXPECT_TRUE(view->isAtTop());
    EXPECT_FALSE(view->isAutoScrolling());
    view->scrollToTop(0, false);  // no time: at once
    EXPECT_TRUE(view->isAtTop());
}

TEST_F(ScrollViewTest, DraggingScrollsAndStopsAtTheEnds) {
    touches()->touchBegan(1, {150, 200});
    touches()->touchMoved(1, {150, 205});  // under the threshold: nothing yet
    EXPECT_FLOAT_EQ(innerY(), -600);
    // The 100 points count from the last move at 205, not from the start at 200: movement under
    // the threshold is not made up later.
    touches()->touchMoved(1, {150, 305});
    EXPECT_FLOAT_EQ(innerY(), -500);
    touches()->touchMoved(1, {150, 1500});
    EXPECT_FLOAT_EQ(innerY(), 0) << "clamped at the bottom";
    touches()->touchMoved(1, {150, -2000});
    EXPECT_FLOAT_EQ(innerY(), -600) << "clamped at the top";
    touches()->touchEnded(1, {150, -2000});
}

TEST_F(ScrollViewTest, ADragThatStartsOnAButtonScrollsAndCancelsThePress) {
    auto button = Button::create();
    button->setContentSize({100, 100});
    button->setPosition(150, 800);  // inner coordinates: 200 in the view at the top
    view->addChild(button, 1, 77);
    std::vector<std::string> events;
    button->addTouchEventListener([&](Widget*, Widget::TouchEventType type) { events.push_back(eventName(type)); });
    EXPECT_EQ(view->getChildByTag(77), button.get()) << "children live in the inner container";
    EXPECT_EQ(button->getParent(), view->getInnerContainer());

    touches()->tap({150, 200});
    EXPECT_THAT(events, ElementsAre("BEGAN", "ENDED"));

    events.clear();
    touches()->touchBegan(1, {150, 200});
    // 40 up takes y from -600 to -560, and the next 20 to -540. The button travels with the
    // content, so the finger is over its centre again at release, yet the press is cancelled
    // because it became a drag.
    touches()->touchMoved(1, {150, 240});
    touches()->touchMoved(1, {150, 260});
    touches()->touchEnded(1, {150, 260});
    EXPECT_THAT(events, ElementsAre("BEGAN", "MOVED", "MOVED", "CANCELED"));
    EXPECT_FLOAT_EQ(innerY(), -540) << "each move scrolls, from the one that passed the threshold";
}

TEST_F(ScrollViewTest, AButtonScrolledOutOfViewTakesNoTouches) {
    auto button = Button::create();
    button->setContentSize({100, 100});
    button->setPosition(150, 100);  // inner coordinates: 500 below the view at the top
    view->addChild(button);
    int touched = 0;
    button->addTouchEventListener([&](Widget*, Widget::TouchEventType) { ++touched; });
    // The centre of the button: 100 in the container less 600 is -500, below the view's lower edge
    // at 0.
    const Vec2 where = engine::nodeToDesign(*button, {50, 50});
    EXPECT_LT(where.y, 0);
    touches()->tap(where);
    EXPECT_EQ(touched, 0);
    view->jumpToBottom();
    // With the container at y 0 the centre is now at 100, so it has to be worked out again. The
    // two calls are BEGAN and ENDED.
    touches()->tap(centreOf(*button));
    EXPECT_EQ(touched, 2);
}

}  // namespace
