// The purchase flow alone, with no screen: payments in count, and the heart question from the ask
// to the payment.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/store.h"
#include "services/PurchaseFlow.h"
#include "services/StoreKeys.h"
#include "services/Wallet.h"
#include "support/LogCapture.h"

namespace {

using common::PurchaseFlow;
using common::StoreKeys;

// Hearts held apart from the purchase cloud; it notes what the store held when the hearts went.
class TestWallet final : public common::Wallet {
public:
    // Keeps a reference, so the store has to outlive the wallet.
    explicit TestWallet(const engine::KeyValueStore& store) : store_(store) {}
    int hearts() const override { return hearts_; }
    void setHearts(int n) override {
        hearts_ = n;
        // Counts calls, not hearts, so a payment that changes nothing would show up as well.
        ++payments;
        // Read at the moment of payment, because afterwards nobody could tell whether the flush
        // came before or after it. Zero means the good was already on disk.
        unflushedAtPayment = store_.pendingCount();
        goodAtPayment = store_.getIntegerForKey("boost_item01_count", 0);
    }

    // Open to the tests, which set a balance directly so that it does not count as a payment.
    int hearts_ = 0;
    int payments = 0;
    size_t unflushedAtPayment = 0;
    int goodAtPayment = 0;

private:
    const engine::KeyValueStore& store_;
};

class PurchaseFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side from sharing one store file.
        folder_ = std::filesystem::temp_directory_path() /
                  ("purchase-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<engine::KeyValueStore>((folder_ / "store.sqlite").string());
        wallet_ = std::make_unique<TestWallet>(*store_);
    }
    void TearDown() override {
        // The order matters: the wallet refers to the store, and the store has to close its file
        // before the folder is removed.
        wallet_.reset();
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    // Each call gives a new flow over the same store, settings and wallet, so what tests compare
    // lives in those and not in the flow.
    PurchaseFlow flow() { return PurchaseFlow(*store_, settings_, *wallet_); }
    int boosts() const { return store_->getIntegerForKey("boost_item01_count", 0); }

    std::filesystem::path folder_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<TestWallet> wallet_;
    engine::ValueMap settings_;
};

TEST_F(PurchaseFlowTest, PaidInHeartsTheYesChecksAgainAndTakesTheHeartsOnlyAfterTheGoodIsFlushed) {
    const struct {
        const char* name;
        int held;
        int price;
        bool pays;
        const char* refusal;  // part of the one refusal line, when refused
    } cases[] = {
        {"exact balance", 50, 50, true, nullptr},
        {"one short", 49, 50, false, "49 hearts do not cover its price of 50"},
        {"negative price", 10, -5, false, "its price is not a price"},
        {"free", 0, 0, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store. The reset is flushed so that each starts with no boosts and
        // nothing pending.
        store_->setIntegerForKey("boost_item01_count", 0);
        store_->flush();
        wallet_->hearts_ = c.held;
        wallet_->payments = 0;
        LogCapture log;
        PurchaseFlow purchase = flow();

        // Asks only whether the purchase may go ahead: the good and the hearts stay untouched
        // until storeThenPay() runs.
        const bool covers = purchase.heartsCover("boost", c.price);
        EXPECT_EQ(covers, c.pays);
        if (covers) {
            // The good is written by the callback, then flushed, and only then are the hearts
            // taken. The wallet's notes, checked below, depend on this order.
            purchase.storeThenPay(c.price, [](engine::KeyValueStore& store) {
                store.setIntegerForKey("boost_item01_count", store.getIntegerForKey("boost_item01_count", 0) + 1);
            });
        }
        EXPECT_EQ(boosts(), c.pays ? 1 : 0);
        EXPECT_EQ(store_->pendingCount(), 0u) << "whatever happened is flushed";
        // Subtracting a price of -5 from 10 would give 15, so a negative price must be refused
        // before any sum is made.
        EXPECT_EQ(wallet_->hearts(), c.pays ? c.held - c.price : c.held) << "a refusal never adds hearts";
        // A free good is stored like a paid one, but the wallet is not called at all when there is
        // nothing to take.
        if (c.pays && c.price > 0) {
            ASSERT_EQ(wallet_->payments, 1);
            EXPECT_EQ(wallet_->goodAtPayment, 1) << "the good is stored before the hearts go";
            EXPECT_EQ(wallet_->unflushedAtPayment, 0u) << "and flushed";
        } else {
            EXPECT_EQ(wallet_->payments, 0) << "nothing to take";
        }
        if (c.refusal != nullptr) {
            // Exactly one line for a refusal, and none when the purchase goes through.
            EXPECT_EQ(log.count(), 1u) << log.text();
            EXPECT_EQ(log.countContaining(std::string("purchase of boost refused: ") + c.refusal), 1u) << log.text();
        } else {
            EXPECT_EQ(log.count(), 0u) << log.text();
        }
    }
}

TEST_F(PurchaseFlowTest, AQuestionIsAnsweredOnceAndANewOneReplacesTheOldOne) {
    struct Good {
        int item = 0;
    };
    common::PendingPurchase<Good> pending;
    EXPECT_FALSE(pending.answer().has_value()) << "nothing asked";

    pending.ask({"boost", 30, {1}});
    // Replaces the first question without an answer to it; from here on item 1 at 30 can no longer
    // be bought by a late yes.
    pending.ask({"boost", 40, {2}});
    ASSERT_TRUE(pending.waiting());
    // Answering takes the purchase out, so a yes tapped twice pays once.
    const auto first = pending.answer();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->price, 40);
    EXPECT_EQ(first->payload.item, 2) << "the last question is the one answered";
    EXPECT_FALSE(pending.answer().has_value()) << "a second answer finds nothing to pay";
    EXPECT_FALSE(pending.waiting());
}

TEST_F(PurchaseFlowTest, PaymentsCheckTheBalanceAgainAtTheMomentTheyTakeIt) {
    wallet_->hearts_ = 20;
    PurchaseFlow purchase = flow();
    ASSERT_TRUE(purchase.heartsCover("boost", 20));
    wallet_->hearts_ = 5;  // spent meanwhile
    LogCapture log;
    // The balance is read again here, so the earlier yes from heartsCover() is not relied on.
    // Taking 20 from 5 would have left -15; the payment is skipped and 5 stays.
    purchase.payHearts(20);
    EXPECT_EQ(wallet_->hearts(), 5);
    EXPECT_EQ(log.countContaining("payment of 20 hearts skipped: the balance is 5"), 1u);
}

TEST_F(PurchaseFlowTest, PaidInCountTheAmountIsTakenOnlyWhenTheCountCoversIt) {
    const struct {
        const char* name;
        const char* count;
        long long amount;
        bool paid;
        const char* after;
    } cases[] = {
        {"exact count", "100", 100, true, "0"},
        {"one short", "100", 101, false, "100"},
        {"negative amount", "100", -1, false, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is kept as text, so the cases give it as text too.
        store_->setStringForKey(StoreKeys::kCurrentCount, c.count);
        store_->flush();
        // An amount of -1 passes a plain comparison with 100 and would raise the count to 101, so
        // it has to be refused by its sign.
        EXPECT_EQ(flow().payInCount(c.amount), c.paid);
        // Compared as numbers, since the stored text may carry decimals: "0" and "0.000000" are
        // the same count.
        EXPECT_DOUBLE_EQ(std::stod(store_->getStringForKey(StoreKeys::kCurrentCount)), std::stod(c.after));
        EXPECT_EQ(store_->pendingCount(), 0u);
    }
}

}  // namespace
