#pragma once
// The rewarded-video plugin as the game calls it, and the delegate interfaces it answers through.
// Every call is recorded in the CallJournal under "video". Answers come later, on the engine
// thread at the start of a following frame, never inside the call that asked for them; the texts
// passed to a delegate are valid only during that call.
// A delegate that may die before its answer comes (a screen that is replaced) calls
// ApppVideoPlugin::forgetDelegate(this) from its destructor; a forgotten delegate is never called.
// Engine thread only.

#include <cstddef>
#include <string>
#include <type_traits>

namespace engine {

class ApppVideoInitDelegate {
public:
    virtual ~ApppVideoInitDelegate() = default;
    virtual void initSuccess() {}
    virtual void initFailure(const char* /*message*/) {}
};

class ApppVideoPrepareAdDelegate {
public:
    virtual ~ApppVideoPrepareAdDelegate() = default;
    virtual void prepareAdSuccess() {}
    virtual void prepareAdFailure(const char* /*message*/) {}
};

class ApppVideoTriggerDelagate {
public:
    virtual ~ApppVideoTriggerDelagate() = default;
    virtual void triggerSuccess(const char* /*text1*/, const char* /*text2*/, const char* /*text3*/) {}
    virtual void triggerFailure(const char* /*key*/, const char* /*error*/) {}
};

class ApppVideoOnClickTriggerDelegate {
public:
    virtual ~ApppVideoOnClickTriggerDelegate() = default;
    // The amount is a decimal integer.
    virtual void conversion(const char* /*amount*/, const char* /*text2*/, const char* /*text3*/) {}
    virtual void conversionError(const char* /*message*/) {}
};

class ApppCloseEventDelegate {
public:
    virtual ~ApppCloseEventDelegate() = default;
    virtual void closeVideoLP() {}
    virtual void failVideoLP() {}
};

class ApppVideoPlugin final {
public:
    // Answers initSuccess (or initFailure).
    static void initVideoAd(const char* activity, const char* appKey1, const char* appKey2,
                            ApppVideoInitDelegate* delegate);
    // Answers prepareAdSuccess (or prepareAdFailure).
    static void prepareAdDelegate(ApppVideoPrepareAdDelegate* delegate);
    // Answers triggerSuccess("video-ready", "param1", "param2") (or triggerFailure). The stand-in
    // never hands the keys back.
    static void loadTrigger(const char* triggerKey1, const char* triggerKey2, ApppVideoTriggerDelagate* delegate);
    // The delegate told when a played video's end card closes; null forgets it.
    static void setLPEventDelegate(ApppCloseEventDelegate* delegate);
    // Plays the video: conversion(amount, param1, param2) to this delegate, then closeVideoLP to
    // the close-event delegate (or conversionError, then failVideoLP).
    static void onTriggerClick(const char* activity, const char* param1, const char* param2, const char* extra1,
                               const char* extra2, const char* clickKey1, const char* clickKey2,
                               ApppVideoOnClickTriggerDelegate* delegate);

    // Drops every answer still due to the object at this address and unregisters it. Matches the
    // address of the object and of each interface it was passed as.
    static void forgetDelegate(const void* delegate);
    // From a delegate's destructor: forgets the object under each interface it implements.
    template <class T>
        requires(!std::is_void_v<T>)
    static void forgetDelegate(const T* delegate);

    // The plugin's own side, driven by the desktop and by tests: not called by the game.
    class Stand final {
    public:
        enum class Step { Init, Prepare, Trigger, Click };
        enum class Outcome { Success, Failure };

        // On by default; off, requests are recorded and only the fire functions answer.
        static void setAutoAnswer(bool on);
        // The outcome of the next automatic answer of one step; later ones succeed again.
        static void setNextOutcome(Step step, Outcome outcome);
        // The amount a played video reports ("30" unless told).
        static void setRewardAmount(const std::string& amount);

        // Each queues one answer to the delegate last passed for that kind (nothing without one),
        // delivered at the start of the next frame like an automatic answer.
        static void fireInitSuccess();
        static void fireInitFailure(const std::string& message);
        static void firePrepareAdSuccess();
        static void firePrepareAdFailure(const std::string& message);
        static void fireTriggerSuccess(const std::string& text1, const std::string& text2, const std::string& text3);
        static void fireTriggerFailure(const std::string& key, const std::string& error);
        static void fireConversion(const std::string& amount, const std::string& text2, const std::string& text3);
        static void fireConversionError(const std::string& message);
        static void fireCloseVideoLP();
        static void fireFailVideoLP();

        // Answers queued and not yet delivered or dropped.
        static size_t pendingAnswers();
    };

    // Drops queued answers and registered delegates; automatic answers that succeed again.
    static void reset();
};

template <class T>
    requires(!std::is_void_v<T>)
void ApppVideoPlugin::forgetDelegate(const T* delegate) {
    forgetDelegate(static_cast<const void*>(delegate));
    if constexpr (std::is_base_of_v<ApppVideoInitDelegate, T>) {
        forgetDelegate(static_cast<const void*>(static_cast<const ApppVideoInitDelegate*>(delegate)));
    }
    if constexpr (std::is_base_of_v<ApppVideoPrepareAdDelegate, T>) {
        forgetDelegate(static_cast<const void*>(static_cast<const ApppVideoPrepareAdDelegate*>(delegate)));
    }
    if constexpr (std::is_base_of_v<ApppVideoTriggerDelagate, T>) {
        forgetDelegate(static_cast<const void*>(static_cast<const ApppVideoTriggerDelagate*>(delegate)));
    }
    if constexpr (std::is_base_of_v<ApppVideoOnClickTriggerDelegate, T>) {
        forgetDelegate(static_cast<const void*>(static_cast<const ApppVideoOnClickTriggerDelegate*>(delegate)));
    }
    if constexpr (std::is_base_of_v<ApppCloseEventDelegate, T>) {
        forgetDelegate(static_cast<const void*>(static_cast<const ApppCloseEventDelegate*>(delegate)));
    }
}

}  // namespace engine
