#pragma once
// A purchase, from the press to the payment, drawing nothing: the screen asks the player and
// shows the result. Paid in count, the count is taken at once. Paid in hearts, the question's
// request (the good, its price and what the good needs at the answer) waits in the flow until the
// yes; the yes takes it once, checks the wallet again, and the hearts are taken only after the
// good is stored and flushed, so a kill in between leaves the good unpaid, never the hearts paid
// for nothing. Engine thread only.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/value.h"

namespace engine {
class KeyValueStore;
}

namespace common {

class Wallet;

// What one heart question asked: the good (named in the log lines), its price in hearts, and
// what the good needs when the yes comes.
template <class Payload>
struct HeartRequest {
    std::string good;
    int price = 0;
    Payload payload{};
};

class PurchaseFlow {
public:
    PurchaseFlow(engine::KeyValueStore& store, const engine::ValueMap& settings, Wallet& wallet);

    // Takes `amount` from the count and flushes; false (nothing taken) when the count is short or
    // the amount is no price.
    bool payInCount(long long amount);
    // As payInCount, leaving the flush to the caller, who stores the good in the same flush.
    bool payInCountWithoutFlush(long long amount);

    // The checks again at the yes: the price is not negative and the balance still covers it.
    // Otherwise one refusal line and false.
    bool heartsCover(const std::string& good, int price) const;
    // One refusal line for a purchase the good's own rules refuse (owned already, a limit reached).
    static void refuse(const std::string& good, const char* reason);
    // Stores the good (`storeGood` writes it), flushes, then takes `price` hearts, checked again.
    void storeThenPay(int price, const std::function<void(engine::KeyValueStore&)>& storeGood);
    // Takes `price` hearts for a good stored and flushed already; nothing when the balance no
    // longer covers it.
    void payHearts(int price);

private:
    engine::KeyValueStore& store_;
    const engine::ValueMap& settings_;
    Wallet& wallet_;
};

// The one heart question of a screen waiting for its answer. A new question replaces the one
// before; an answer takes the request once, so a second answer finds nothing to pay.
template <class Payload>
class PendingPurchase {
public:
    using Request = HeartRequest<Payload>;

    void ask(Request request) { waiting_ = std::move(request); }
    std::optional<Request> answer() {
        std::optional<Request> asked = std::move(waiting_);
        waiting_.reset();
        return asked;
    }
    bool waiting() const { return waiting_.has_value(); }
    void forget() { waiting_.reset(); }

private:
    std::optional<Request> waiting_;
};

}  // namespace common
