// Production rate, class prices and payments.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/store.h"
#include "services/Economy.h"
#include "services/StoreKeys.h"

namespace {

using common::Economy;
using common::StoreKeys;
using engine::Value;
using engine::ValueMap;

// The smallest table these tests need. Class 1 yields 2.0 and the others 10.0, and each has a
// price of 100 at level "1". The level multipliers sit under "mag" beside the class numbers and
// start at level 2, so a class at level 1 counts once.
ValueMap economySettings() {
    ValueMap classes;
    for (int c = 1; c <= 11; ++c) {
        ValueMap level1{{"release", Value("100")}};
        classes[std::to_string(c)] = Value(ValueMap{{"fecundity", Value(c == 1 ? 2.0 : 10.0)}, {"1", Value(level1)}});
    }
    classes["mag"] = Value(ValueMap{{"2", Value(2.0)}, {"3", Value(3.0)}, {"4", Value(4.0)}});
    ValueMap boost{{"1", Value(ValueMap{{"effect_mag", Value(2.0)}})}};
    ValueMap item{{"class", Value(ValueMap{{"mag", Value(1.5)}})}, {"boost", Value(boost)}};
    ValueMap common{{"REINCARNATION_BONUS", Value(0.1)}};
    return ValueMap{{"classes", Value(classes)}, {"item", Value(item)}, {"common", Value(common)}};
}

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the folder unique, so test processes running
        // side by side do not open each other's store.
        folder_ = std::filesystem::temp_directory_path() / ("economy-" + std::to_string(::getpid()) + "-" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<engine::KeyValueStore>((folder_ / "store.sqlite").string());
    }
    void TearDown() override {
        // The store is destroyed first, so that its database file is closed before the folder is
        // removed.
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    double rate() const { return std::stod(store_->getStringForKey("fecundity")); }

    std::filesystem::path folder_;
    std::unique_ptr<engine::KeyValueStore> store_;
    ValueMap settings_ = economySettings();
};

TEST_F(EconomyTest, RateFollowsDoorLevelReincarnationAndBoost) {
    Economy economy(*store_, settings_);
    // The rate is both returned and stored under "fecundity" as text with six decimals; the tests
    // check the two separately.
    EXPECT_EQ(economy.updateFecundity(), 0.0);
    // The multipliers are switched on while no class is owned: they scale a sum of 0 and must not
    // add anything of their own.
    store_->setIntegerForKey("fecundity_level", 8);
    store_->setIntegerForKey("is_boost", 1);
    economy.updateFecundity();
    EXPECT_EQ(store_->getStringForKey("fecundity"), "0.000000") << "nothing owned gives nothing";

    store_->setIntegerForKey("is_boost", 0);
    store_->setIntegerForKey(StoreKeys::classCount(1), 1);
    // One class 1 at level 1 gives a base of 2.0, so each row shows the door's factor alone. The
    // long decimals are 1.3 and 1.4 in single precision, hence 2.59999990 as a number but
    // "2.600000" as text. Doors 8 and 9 both double the base: the factor no longer grows there.
    const struct { int door; double expected; const char* text; } doors[] = {
        {1, 2.0, "2.000000"}, {2, 2 * 1.2999999523162842, "2.600000"}, {3, 2 * 1.399999976158142, "2.800000"},
        {8, 4.0, "4.000000"}, {9, 4.0, "4.000000"},
    };
    for (const auto& d : doors) {
        store_->setIntegerForKey("fecundity_level", d.door);
        EXPECT_DOUBLE_EQ(economy.updateFecundity(), d.expected) << d.door;
        EXPECT_EQ(store_->getStringForKey("fecundity"), d.text) << d.door;
    }
    store_->setIntegerForKey("fecundity_level", 1);
    store_->setIntegerForKey("reincarnation", 3);
    // Three reincarnations at 0.1 each add 0.3 to a factor of 1. The extra digits come from 0.1 in
    // single precision, 0.10000000149, taken three times. The door is back at 1, so its factor
    // does not mix in.
    EXPECT_DOUBLE_EQ(economy.updateFecundity(), 2.0 * 1.3000000044703484);
    store_->setIntegerForKey("reincarnation", 0);
    store_->setIntegerForKey("is_boost", 1);
    store_->setIntegerForKey(StoreKeys::classLevel(1), 3);
    store_->setBoolForKey(StoreKeys::classItem(1), true);
    // Level 3 looks up 3.0, the class item gives 1.5 and the boost 2.0, so 2.0 * 3.0 * 1.5 * 2.0 =
    // 18. The reincarnation count was set to 0 first to keep its bonus out.
    EXPECT_DOUBLE_EQ(economy.updateFecundity(), 2.0 * 3.0 * 1.5 * 2.0);
}

TEST_F(EconomyTest, PricesRiseByRepeatedMultiplicationAndSaturate) {
    Economy economy(*store_, settings_);
    // The price depends on how many of the class are already owned. It rises by 14 and then by 18,
    // so the growth compounds and is no fixed step.
    const struct { int owned; long long price; } cases[] = {{0, 100}, {1, 114}, {2, 132}};
    for (const auto& c : cases) {
        store_->setIntegerForKey(StoreKeys::classCount(2), c.owned);
        EXPECT_EQ(economy.getRelease(2), c.price) << c.owned;
    }
    store_->setIntegerForKey(StoreKeys::classCount(2), 100000);
    EXPECT_EQ(economy.getRelease(2), LLONG_MAX) << "past the 64-bit range the price saturates";
}

TEST_F(EconomyTest, PaymentsPayWhatSufficesAndRefuseTheRest) {
    Economy economy(*store_, settings_);
    // A balance equal to the price is enough: 100 - 100 leaves 0, written back in the six-decimal
    // form even though the balance was stored as "100".
    store_->setStringForKey("current_count", "100");
    EXPECT_TRUE(economy.subtractCurrentCount(100));
    EXPECT_EQ(store_->getStringForKey("current_count"), "0.000000");
    store_->setStringForKey("current_count", "99.500000");
    EXPECT_FALSE(economy.subtractCurrentCount(100));
    // Half a count short is refused, so the balance is not rounded up to 100, and a refusal leaves
    // the stored text as it was.
    EXPECT_EQ(store_->getStringForKey("current_count"), "99.500000");
    EXPECT_FALSE(economy.subtractCurrentCount(-50)) << "a negative payment would add count";
    // LLONG_MAX is what a saturated price looks like, and 99.5 cannot pay it.
    EXPECT_FALSE(economy.subtractCurrentCount(LLONG_MAX));
}

TEST_F(EconomyTest, OwnedClassesAndLevels) {
    Economy economy(*store_, settings_);
    for (int c = 1; c <= 11; ++c) {
        store_->setIntegerForKey(StoreKeys::classCount(c), 1);
        store_->setIntegerForKey(StoreKeys::classLevel(c), 4);
    }
    // Levels are summed, not classes: 11 classes at level 4 make 44.
    EXPECT_EQ(economy.getReleaseCount(), 44);
    // Only the count goes to 0 while the stored level stays 4. Ownership is therefore decided by
    // the count, leaving 10 classes and 10 * 4 = 40 levels.
    store_->setIntegerForKey(StoreKeys::classCount(5), 0);
    EXPECT_EQ(economy.getReleaseClass(), 10);
    EXPECT_EQ(economy.getReleaseCount(), 40) << "a class not owned adds nothing even at level 4";
    EXPECT_FALSE(economy.isReleaseClass(5));
    EXPECT_TRUE(economy.isReleaseClass(6));
}

}  // namespace
