/*
 * Reads scores from the key-value store and passes them to the activity's ranking methods. The
 * scores are read afresh at each send, so what goes out is what was last stored.
 */
#include "ads/LobiInterface.h"

#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/log.h"
#include "platform/store.h"
#include "services/SafeNumber.h"
#include "services/StoreKeys.h"

using common::StoreKeys;

namespace {
constexpr const char* kSendRanking = "sendRanking";
// Two strings, then two longs; the lookup and the call share this text so that both mean the same
// Java method.
constexpr const char* kSendRankingSignature = "(Ljava/lang/String;Ljava/lang/String;JJ)V";
}  // namespace

void LobiInterface::presentRanking() {
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "presentRanking", "()V");
}

int64_t LobiInterface::fecundityScore() {
    const std::string text = engine::KeyValueStore::getInstance()->getStringForKey(StoreKeys::kFecundity, "0.0");
    // Scaling before the conversion keeps one decimal place in a whole number: a stored "12.34"
    // becomes 123. A missing key reads as "0.0" and scores 0.
    return common::SafeNumber::toInt64(common::SafeNumber::storedCountReal(text, StoreKeys::kFecundity.name) * 10);
}

int64_t LobiInterface::doorTapScore() {
    const std::string text = engine::KeyValueStore::getInstance()->getStringForKey(StoreKeys::kTapCount, "0");
    return common::SafeNumber::storedCount(text, StoreKeys::kTapCount.name);
}

void LobiInterface::sendRanking() {
    const int64_t fecundity = fecundityScore();
    const int64_t taps = doorTapScore();
    engine::logInfo("LobiSDK:LobiInterface::sendRanking");
    // An activity without this method gets no call, and the scores are dropped.
    if (!engine::JavaBridge::hasStaticMethod(engine::kActivityJavaClass, kSendRanking, kSendRankingSignature)) {
        return;
    }
    engine::logInfo("LobiSDK:getJNIStaticMethodInfo");
    engine::logInfo("LobiSDK:CallStaticVoidMethod");
    // Both board names come first, then their scores in the same order: "fecundity" pairs with the
    // first long, "door_tap" with the second.
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, kSendRanking, kSendRankingSignature,
                                             {"fecundity", "door_tap", fecundity, taps});
}

void LobiInterface::sendReincarnationRanking() {
    const int64_t reincarnations = StoreKeys::kReincarnation.readCount(*engine::KeyValueStore::getInstance());
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "sendReincarnationRanking",
                                             "(Ljava/lang/String;J)V", {"reincarnation", reincarnations});
}
