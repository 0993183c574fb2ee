/*
 * Answers the video calls locally through the delegates the game passes in. A call is journaled,
 * its delegate remembered in a slot and, while auto-answer is on, an answer queued for most steps;
 * the Stand fire methods queue answers to the remembered delegates by hand. queueAnswer posts
 * through FramePump and notes the answer in pending, and the posted task calls the delegate only
 * if its note is still there. Delegates are raw pointers, so one about to be destroyed must first
 * go to forgetDelegate, which clears its slots and notes.
 */
#include "platform/sdk_video.h"

#include <cstdint>
#include <map>
#include <utility>

#include "platform/call_journal.h"
#include "platform/frame_pump.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr const char* kService = "video";
constexpr const char* kReadyText = "video-ready";
constexpr const char* kTriggerParam1 = "param1";
constexpr const char* kTriggerParam2 = "param2";
constexpr const char* kTriggerKeyText = "trigger";

using Stand = ApppVideoPlugin::Stand;

// Who an answer is for: the interface pointer it was given as and the whole object behind it, so
// forgetting either address drops it.
struct Target {
    const void* interfaceAddress = nullptr;
    const void* objectAddress = nullptr;
    // With several bases the two addresses can differ: for an object at 1000 whose delegate part
    // sits at 1008, both 1000 and 1008 match.
    bool matches(const void* address) const { return address == interfaceAddress || address == objectAddress; }
};

template <class Delegate>
struct Slot {
    Delegate* delegate = nullptr;
    Target target;
};

template <class Delegate>
Target targetOf(Delegate* delegate) {
    // dynamic_cast to void* gives the start of the whole object, whatever base the pointer was
    // given as. It needs a live object, so the address is taken when the delegate is registered or
    // queued to, and forgetting compares stored addresses alone.
    return Target{delegate, dynamic_cast<const void*>(delegate)};
}

struct VideoState {
    bool autoAnswer = true;
    std::map<Stand::Step, Stand::Outcome> nextOutcome;
    std::string amount = "30";

    Slot<ApppVideoInitDelegate> init;
    Slot<ApppVideoPrepareAdDelegate> prepare;
    Slot<ApppVideoTriggerDelagate> trigger;
    Slot<ApppVideoOnClickTriggerDelegate> click;
    Slot<ApppCloseEventDelegate> closeEvent;

    // Answers queued and still due, by id.
    std::map<uint64_t, Target> pending;
};

VideoState& state() {
    static VideoState s;
    return s;
}

// Never restarts, so an answer queued before a reset cannot be mistaken for a later one.
uint64_t takeAnswerId() {
    static uint64_t next = 0;
    return ++next;
}

// The entry goes before the delegate runs, so an answer is delivered at most once and
// pendingAnswers() no longer counts it during its own callback.
bool takePending(uint64_t id) { return state().pending.erase(id) > 0; }

template <class Delegate>
void remember(Slot<Delegate>& slot, Delegate* delegate) {
    slot.delegate = delegate;
    // A null delegate replaces the earlier one too, so later fire calls find nobody to answer.
    slot.target = delegate ? targetOf(delegate) : Target{};
}

template <class Delegate>
void forgetIn(Slot<Delegate>& slot, const void* address) {
    if (slot.delegate && slot.target.matches(address)) slot = Slot<Delegate>{};
}

// Queues one answer to delegate for the start of the next frame; it is dropped if the delegate is
// forgotten (or the plugin reset) before then.
template <class Delegate, class Call>
void queueAnswer(Delegate* delegate, Call call) {
    // Lets callers pass an empty slot's pointer: the fire methods and the close event rely on
    // this.
    if (!delegate) return;
    const uint64_t id = takeAnswerId();
    // Noted before posting, so the task finds its id. The lambda holds a bare pointer, and the id
    // check is what keeps it from being used after forgetDelegate or reset.
    state().pending.emplace(id, targetOf(delegate));
    FramePump::postToEngineThread([id, delegate, call = std::move(call)] {
        if (takePending(id)) call(*delegate);
    });
}

Stand::Outcome takeOutcome(Stand::Step step) {
    auto& outcomes = state().nextOutcome;
    auto found = outcomes.find(step);
    if (found == outcomes.end()) return Stand::Outcome::Success;
    const Stand::Outcome outcome = found->second;
    // Used up here, so an outcome set for one call does not carry over to the next.
    outcomes.erase(found);
    return outcome;
}

std::string text(const char* value) { return value ? value : ""; }

void warnWithoutDelegate(const char* call) {
    logWarning("ApppVideo: %s without a delegate; nothing will answer", call);
}

void answerInit(ApppVideoInitDelegate* delegate, Stand::Outcome outcome) {
    if (outcome == Stand::Outcome::Success) {
        queueAnswer(delegate, [](ApppVideoInitDelegate& d) { d.initSuccess(); });
    } else {
        queueAnswer(delegate, [](ApppVideoInitDelegate& d) { d.initFailure("video init failed"); });
    }
}

void answerPrepare(ApppVideoPrepareAdDelegate* delegate, Stand::Outcome outcome) {
    if (outcome == Stand::Outcome::Success) {
        queueAnswer(delegate, [](ApppVideoPrepareAdDelegate& d) { d.prepareAdSuccess(); });
    } else {
        queueAnswer(delegate, [](ApppVideoPrepareAdDelegate& d) { d.prepareAdFailure("no video prepared"); });
    }
}

void answerTrigger(ApppVideoTriggerDelagate* delegate, Stand::Outcome outcome) {
    if (outcome == Stand::Outcome::Success) {
        queueAnswer(delegate,
                    [](ApppVideoTriggerDelagate& d) { d.triggerSuccess(kReadyText, kTriggerParam1, kTriggerParam2); });
    } else {
        queueAnswer(delegate,
                    [](ApppVideoTriggerDelagate& d) { d.triggerFailure(kTriggerKeyText, "no video available"); });
    }
}

void answerClick(ApppVideoOnClickTriggerDelegate* delegate, Stand::Outcome outcome, const std::string& param1,
                 const std::string& param2) {
    // Taken at the click, so a close delegate set afterwards gets nothing for this one.
    ApppCloseEventDelegate* closeEvent = state().closeEvent.delegate;
    if (outcome == Stand::Outcome::Success) {
        // Copies are captured because the answer runs later: a setRewardAmount in between does not
        // change this conversion.
        queueAnswer(delegate, [amount = state().amount, param1, param2](ApppVideoOnClickTriggerDelegate& d) {
            d.conversion(amount.c_str(), param1.c_str(), param2.c_str());
        });
        // A separate answer, queued after the conversion: forgetting the close delegate alone
        // leaves the conversion due.
        queueAnswer(closeEvent, [](ApppCloseEventDelegate& d) { d.closeVideoLP(); });
    } else {
        queueAnswer(delegate, [](ApppVideoOnClickTriggerDelegate& d) { d.conversionError("conversion failed"); });
        queueAnswer(closeEvent, [](ApppCloseEventDelegate& d) { d.failVideoLP(); });
    }
}

}  // namespace

void ApppVideoPlugin::initVideoAd(const char* activity, const char* appKey1, const char* appKey2,
                                  ApppVideoInitDelegate* delegate) {
    CallJournal::record(kService, "initVideoAd", {text(activity), text(appKey1), text(appKey2)});
    // Remembered even with auto-answer off, so that fireInitSuccess or fireInitFailure can answer
    // later.
    remember(state().init, delegate);
    if (!delegate) return warnWithoutDelegate("initVideoAd");
    // The outcome is taken inside the condition: with auto-answer off, or after the null return
    // above, a result set by setNextOutcome waits for a later call.
    if (state().autoAnswer) answerInit(delegate, takeOutcome(Stand::Step::Init));
}

void ApppVideoPlugin::prepareAdDelegate(ApppVideoPrepareAdDelegate* delegate) {
    CallJournal::record(kService, "prepareAdDelegate");
    remember(state().prepare, delegate);
    if (!delegate) return warnWithoutDelegate("prepareAdDelegate");
    if (state().autoAnswer) answerPrepare(delegate, takeOutcome(Stand::Step::Prepare));
}

void ApppVideoPlugin::loadTrigger(const char* triggerKey1, const char* triggerKey2,
                                  ApppVideoTriggerDelagate* delegate) {
    CallJournal::record(kService, "loadTrigger", {text(triggerKey1), text(triggerKey2)});
    remember(state().trigger, delegate);
    if (!delegate) return warnWithoutDelegate("loadTrigger");
    if (state().autoAnswer) answerTrigger(delegate, takeOutcome(Stand::Step::Trigger));
}

void ApppVideoPlugin::setLPEventDelegate(ApppCloseEventDelegate* delegate) {
    CallJournal::record(kService, "setLPEventDelegate");
    // Sets the receiver of the close events without queuing anything; null is accepted quietly,
    // and clicks then answer through the click delegate alone.
    remember(state().closeEvent, delegate);
}

void ApppVideoPlugin::onTriggerClick(const char* activity, const char* param1, const char* param2, const char* extra1,
                                     const char* extra2, const char* clickKey1, const char* clickKey2,
                                     ApppVideoOnClickTriggerDelegate* delegate) {
    CallJournal::record(kService, "onTriggerClick",
                        {text(activity), text(param1), text(param2), text(extra1), text(extra2), text(clickKey1),
                         text(clickKey2)});
    remember(state().click, delegate);
    if (!delegate) return warnWithoutDelegate("onTriggerClick");
    if (state().autoAnswer) answerClick(delegate, takeOutcome(Stand::Step::Click), text(param1), text(param2));
}

void ApppVideoPlugin::forgetDelegate(const void* delegate) {
    if (!delegate) return;
    auto& s = state();
    // One object may stand behind several delegates; its whole-object address clears all of them,
    // an interface address just the slots that match it.
    forgetIn(s.init, delegate);
    forgetIn(s.prepare, delegate);
    forgetIn(s.trigger, delegate);
    forgetIn(s.click, delegate);
    forgetIn(s.closeEvent, delegate);
    // The posted tasks still run, but find their ids gone and do nothing.
    std::erase_if(s.pending, [delegate](const auto& entry) { return entry.second.matches(delegate); });
}

void ApppVideoPlugin::Stand::setAutoAnswer(bool on) { state().autoAnswer = on; }

void ApppVideoPlugin::Stand::setNextOutcome(Step step, Outcome outcome) { state().nextOutcome[step] = outcome; }

void ApppVideoPlugin::Stand::setRewardAmount(const std::string& amount) { state().amount = amount; }

// Bypasses nextOutcome, and works whether auto-answer is on or off.
void ApppVideoPlugin::Stand::fireInitSuccess() { answerInit(state().init.delegate, Outcome::Success); }

void ApppVideoPlugin::Stand::fireInitFailure(const std::string& message) {
    // The text is captured by value since the caller's string may be gone when the answer runs.
    queueAnswer(state().init.delegate, [message](ApppVideoInitDelegate& d) { d.initFailure(message.c_str()); });
}

void ApppVideoPlugin::Stand::firePrepareAdSuccess() { answerPrepare(state().prepare.delegate, Outcome::Success); }

void ApppVideoPlugin::Stand::firePrepareAdFailure(const std::string& message) {
    queueAnswer(state().prepare.delegate,
                [message](ApppVideoPrepareAdDelegate& d) { d.prepareAdFailure(message.c_str()); });
}

void ApppVideoPlugin::Stand::fireTriggerSuccess(const std::string& text1, const std::string& text2,
                                                const std::string& text3) {
    queueAnswer(state().trigger.delegate, [text1, text2, text3](ApppVideoTriggerDelagate& d) {
        d.triggerSuccess(text1.c_str(), text2.c_str(), text3.c_str());
    });
}

void ApppVideoPlugin::Stand::fireTriggerFailure(const std::string& key, const std::string& error) {
    queueAnswer(state().trigger.delegate,
                [key, error](ApppVideoTriggerDelagate& d) { d.triggerFailure(key.c_str(), error.c_str()); });
}

void ApppVideoPlugin::Stand::fireConversion(const std::string& amount, const std::string& text2,
                                            const std::string& text3) {
    // Uses the amount given here, leaving the one from setRewardAmount alone, and queues no close
    // event; fireCloseVideoLP or fireFailVideoLP does that.
    queueAnswer(state().click.delegate, [amount, text2, text3](ApppVideoOnClickTriggerDelegate& d) {
        d.conversion(amount.c_str(), text2.c_str(), text3.c_str());
    });
}

void ApppVideoPlugin::Stand::fireConversionError(const std::string& message) {
    queueAnswer(state().click.delegate,
                [message](ApppVideoOnClickTriggerDelegate& d) { d.conversionError(message.c_str()); });
}

void ApppVideoPlugin::Stand::fireCloseVideoLP() {
    queueAnswer(state().closeEvent.delegate, [](ApppCloseEventDelegate& d) { d.closeVideoLP(); });
}

void ApppVideoPlugin::Stand::fireFailVideoLP() {
    queueAnswer(state().closeEvent.delegate, [](ApppCloseEventDelegate& d) { d.failVideoLP(); });
}

size_t ApppVideoPlugin::Stand::pendingAnswers() { return state().pending.size(); }

// Also empties pending, so tasks already posted do nothing when they run, and turns auto-answer
// back on.
void ApppVideoPlugin::reset() { state() = VideoState(); }

}  // namespace engine
