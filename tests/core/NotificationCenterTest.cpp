// Delivery order and changes to the observers while a post is delivered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/notification_center.h"

using namespace engine;

namespace {

// Registers handlers that append labels to one shared list, posts by name, and compares the list
// with the expected calls. The centre is a single shared instance, so it is destroyed after each
// test; otherwise observers would carry over into the next one, with handlers pointing at a dead
// fixture. It is fetched anew for every call, because one test destroys it halfway.
class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override { NotificationCenter::destroyInstance(); }
    static NotificationCenter& centre() { return *NotificationCenter::getInstance(); }
    NotificationCenter::Handler note(const std::string& label) {
        return [this, label](void*) { calls_.push_back(label); };
    }

    std::vector<std::string> calls_;
    // Distinct owners.
    int o1_ = 0, o2_ = 0, o3_ = 0, o4_ = 0;
};

using Calls = std::vector<std::string>;

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameInRegistrationOrder) {
    int payload = 7;
    void* seen = nullptr;
    centre().addObserver(&o2_, "a", note("o2"));
    centre().addObserver(&o1_, "a", [&](void* object) {
        seen = object;
        calls_.push_back("o1");
    });
    centre().addObserver(&o3_, "a", note("o3"));
    centre().addObserver(&o1_, "a", note("o1 again"));  // same owner and name: ignored
    centre().addObserver(&o4_, "b", note("o4"));
    EXPECT_EQ(centre().observerCount("a"), 3u);

    centre().postNotification("a", &payload);
    EXPECT_EQ(calls_, (Calls{"o2", "o1", "o3"}));
    EXPECT_EQ(seen, &payload);
    // Nobody observes this name; nothing is asserted afterwards, the post only has to return.
    centre().postNotification("nobody");
}

TEST_F(NotificationCenterTest, ObserversChangedDuringAPostTakeEffectAsTheyShould) {
    centre().addObserver(&o1_, "a", [this](void*) {
        calls_.push_back("o1");
        centre().removeObserver(&o1_, "a");   // itself
        centre().removeObserver(&o3_, "a");   // not reached yet: not called
        centre().addObserver(&o4_, "a", note("o4"));  // from the next post on
    });
    centre().addObserver(&o2_, "a", note("o2"));
    centre().addObserver(&o3_, "a", note("o3"));

    centre().postNotification("a");
    // The handler of o1 turns the list o1, o2, o3 into o2, o4 during delivery. This post still
    // skips o4, and the next one reaches it after o2.
    EXPECT_EQ(calls_, (Calls{"o1", "o2"}));
    EXPECT_EQ(centre().observerCount("a"), 2u);
    calls_.clear();
    centre().postNotification("a");
    EXPECT_EQ(calls_, (Calls{"o2", "o4"}));
}

TEST_F(NotificationCenterTest, RemoveAllObserversOfAnOwnerLeavesOtherOwners) {
    centre().addObserver(&o1_, "a", note("o1:a"));
    centre().addObserver(&o1_, "b", note("o1:b"));
    centre().addObserver(&o2_, "b", note("o2:b"));
    centre().removeAllObservers(&o1_);
    EXPECT_EQ(centre().observerCount("a"), 0u);
    EXPECT_EQ(centre().observerCount("b"), 1u);
    centre().postNotification("a");
    centre().postNotification("b");
    EXPECT_EQ(calls_, (Calls{"o2:b"}));
}

TEST_F(NotificationCenterTest, HandlersMayPostAgain) {
    bool again = false;
    centre().addObserver(&o1_, "a", [&](void*) {
        calls_.push_back("a1");
        centre().postNotification("b");
        if (!again) {
            // Set before the nested post, which enters this same handler and would otherwise
            // recurse without end.
            again = true;
            centre().postNotification("a");  // the same name, nested
        }
    });
    centre().addObserver(&o2_, "a", note("a2"));
    centre().addObserver(&o3_, "a", note("a3"));
    centre().addObserver(&o1_, "b", [this](void*) {
        calls_.push_back("b1");
        centre().addObserver(&o4_, "c", note("c"));  // a new name while "a" is delivered
        centre().removeObserver(&o3_, "a");  // not reached by either post of "a" yet
    });
    centre().postNotification("a");
    // The outer post gives a1 and b1, where o3 is removed. The nested one gives a1, b1 and a2,
    // then the outer resumes with its own a2. The second b1 repeats both changes: o4 already
    // observes "c" and o3 is already gone.
    EXPECT_EQ(calls_, (Calls{"a1", "b1", "a1", "b1", "a2", "a2"}));
    EXPECT_EQ(centre().observerCount("a"), 2u);
}

TEST_F(NotificationCenterTest, DestroyedFromAHandlerEndsThePostAndStartsAfresh) {
    centre().addObserver(&o1_, "a", [this](void*) {
        calls_.push_back("o1");
        // The centre goes away while its own post is still on the stack, so o2 must not be called
        // afterwards.
        NotificationCenter::destroyInstance();
    });
    centre().addObserver(&o2_, "a", note("o2"));
    centre().postNotification("a");
    EXPECT_EQ(calls_, (Calls{"o1"}));
    // This call gets a new, empty instance.
    EXPECT_EQ(centre().observerCount("a"), 0u);
}

}  // namespace
