/*
 * Stands in for the Java side of JNI with tables keyed by class and method. A static call is first
 * checked against its signature, then journaled, then shown to an optional handler, and finally
 * answered from the preset answers or with a default. Calls in the other direction are queued to
 * the engine thread and find their native handler there. The tables share one mutex, which is
 * released before a handler runs, and a generation counter lets a reset invalidate natives that
 * are still queued.
 */
#include "platform/java_bridge.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/bridge/JniSignature.h"
#include "platform/call_journal.h"
#include "platform/frame_pump.h"
#include "platform/log.h"

namespace engine {
namespace {

using MethodKey = std::pair<std::string, std::string>;  // class, method

// The mutex guards all the tables below and is not recursive, so code that holds it must not run a
// handler or call another function here that locks.
struct BridgeState {
    std::mutex mutex;
    std::map<MethodKey, std::string> stringAnswers;
    std::map<MethodKey, int64_t> intAnswers;
    std::set<MethodKey> missing;
    std::map<MethodKey, JavaBridge::NativeMethod> natives;
    std::map<MethodKey, JavaBridge::StaticMethodHandler> staticHandlers;
};

BridgeState& state() {
    static BridgeState s;
    return s;
}

// Natives queued before a reset belong to the run that ended and are dropped.
std::atomic<uint64_t>& nativeGeneration() {
    static std::atomic<uint64_t> generation{0};
    return generation;
}

// JNI names separate packages with slashes: com/example/Shop passes, com.example.Shop is refused.
bool isJniClassName(const std::string& javaClass) {
    return !javaClass.empty() && javaClass.find('.') == std::string::npos;
}

// Takes and frees the lock itself, so lookUp must not hold it when asking.
bool isMarkedMissing(const MethodKey& key) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.missing.count(key) > 0;
}

// The static method lookup: true when the call may go ahead, else one log line. The names are
// logged; the arguments never are (they may hold keys).
bool lookUp(const std::string& javaClass, const std::string& method, const std::string& signature,
            const std::vector<JavaArg>& args, JniType expectedResult) {
    const char* why = nullptr;
    // Parsed up front but dereferenced only in the branches after the !parsed test, so an empty
    // optional is never read.
    const std::optional<JniSignature> parsed = JniSignature::parse(signature);
    // The first failed test decides the reason, so a call with several faults logs just one of
    // them. The argument check comes last because it needs a parsed signature.
    if (!isJniClassName(javaClass) || method.empty()) {
        why = "not a JNI class or method name";
    } else if (!parsed) {
        why = "malformed signature";
    } else if (isMarkedMissing({javaClass, method})) {
        why = "no such method";
    } else if (parsed->result() != expectedResult) {
        why = "the signature's result does not suit this call";
    } else if (!parsed->accepts(args)) {
        why = "the arguments do not fit the signature";
    }
    if (!why) return true;
    logWarning("JavaBridge: cannot call %s.%s %s: %s", javaClass.c_str(), method.c_str(), signature.c_str(), why);
    return false;
}

// Callers come here only after lookUp has passed, so a refused call is neither journaled nor seen
// by a handler.
void record(const std::string& javaClass, const std::string& method, const std::string& signature,
            const std::vector<JavaArg>& args) {
    PlatformCall call;
    call.service = "java";
    call.method = method;
    call.javaClass = javaClass;
    call.signature = signature;
    call.args.reserve(args.size());
    for (const auto& arg : args) call.args.push_back(arg.toString());
    // Journaled before the handler runs, so calls the handler makes itself appear after this one.
    CallJournal::record(std::move(call));
    JavaBridge::StaticMethodHandler handler;
    {
        auto& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto found = s.staticHandlers.find({javaClass, method});
        if (found != s.staticHandlers.end()) handler = found->second;
    }
    if (handler) handler(args);  // a copy, called unlocked so it may call the bridge
}

// Int and long calls share this table, and a method without a preset answer gives 0.
int64_t intAnswer(const MethodKey& key) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.intAnswers.find(key);
    return found == s.intAnswers.end() ? 0 : found->second;
}

}  // namespace

void JavaBridge::callStaticVoidMethod(const std::string& javaClass, const std::string& method,
                                      const std::string& signature, const std::vector<JavaArg>& args) {
    if (!lookUp(javaClass, method, signature, args, JniType::Void)) return;
    record(javaClass, method, signature, args);
}

std::string JavaBridge::callStaticStringMethod(const std::string& javaClass, const std::string& method,
                                               const std::string& signature, const std::vector<JavaArg>& args) {
    if (!lookUp(javaClass, method, signature, args, JniType::String)) return {};
    // The handler runs inside record, before the answer is read, so an answer it sets for this
    // method is what this very call returns. The lock below has to come after record for the same
    // reason: the setter takes it too.
    record(javaClass, method, signature, args);
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.stringAnswers.find({javaClass, method});
    return found == s.stringAnswers.end() ? std::string() : found->second;
}

int JavaBridge::callStaticIntMethod(const std::string& javaClass, const std::string& method,
                                    const std::string& signature, const std::vector<JavaArg>& args) {
    if (!lookUp(javaClass, method, signature, args, JniType::Int)) return 0;
    record(javaClass, method, signature, args);
    const int64_t answer = intAnswer({javaClass, method});
    // Answers are stored as 64 bits, so one that does not fit is pinned to the nearest limit
    // instead of wrapping: with a 32-bit int, 3000000000 comes back as 2147483647.
    return static_cast<int>(
        std::clamp<int64_t>(answer, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int64_t JavaBridge::callStaticLongMethod(const std::string& javaClass, const std::string& method,
                                         const std::string& signature, const std::vector<JavaArg>& args) {
    if (!lookUp(javaClass, method, signature, args, JniType::Long)) return 0;
    record(javaClass, method, signature, args);
    return intAnswer({javaClass, method});
}

// Looks at the names, the form of the signature and the missing mark, but not at the result type
// or arguments. A true here can still be followed by a refusal, for instance when a signature
// ending in V is passed to callStaticIntMethod.
bool JavaBridge::hasStaticMethod(const std::string& javaClass, const std::string& method,
                                 const std::string& signature) {
    return isJniClassName(javaClass) && !method.empty() && JniSignature::parse(signature).has_value() &&
           !isMarkedMissing({javaClass, method});
}

void JavaBridge::setStringAnswer(const std::string& javaClass, const std::string& method, std::string text) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The key holds no signature, so overloads of a method share one answer, and a later answer
    // replaces the earlier one.
    s.stringAnswers[{javaClass, method}] = std::move(text);
}

void JavaBridge::setIntAnswer(const std::string& javaClass, const std::string& method, int64_t value) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.intAnswers[{javaClass, method}] = value;
}

void JavaBridge::setMethodMissing(const std::string& javaClass, const std::string& method, bool missing) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (missing) {
        // The mark hides the method under every signature but leaves its answers and handler in
        // place, so they work again once it is lifted.
        s.missing.insert({javaClass, method});
    } else {
        s.missing.erase({javaClass, method});
    }
}

void JavaBridge::onStaticMethodCalled(const std::string& javaClass, const std::string& method,
                                      StaticMethodHandler handler) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An empty handler erases the entry instead of being stored, so whatever is found in the table
    // can be called.
    if (handler) {
        s.staticHandlers[{javaClass, method}] = std::move(handler);
    } else {
        s.staticHandlers.erase({javaClass, method});
    }
}

void JavaBridge::registerNativeMethod(const std::string& javaClass, const std::string& name, NativeMethod handler) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (handler) {
        s.natives[{javaClass, name}] = std::move(handler);
    } else {
        s.natives.erase({javaClass, name});
    }
}

void JavaBridge::unregisterNativeMethod(const std::string& javaClass, const std::string& name) {
    // The empty handler takes the erase branch of registerNativeMethod; removing an unknown name
    // does nothing.
    registerNativeMethod(javaClass, name, {});
}

bool JavaBridge::hasNativeMethod(const std::string& javaClass, const std::string& name) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.natives.count({javaClass, name}) > 0;
}

void JavaBridge::callNativeFromJava(const std::string& javaClass, const std::string& name, std::vector<JavaArg> args) {
    // Everything but the queueing happens on the engine thread, the log line of a missing native
    // included: log sinks belong to that thread.
    const uint64_t generation = nativeGeneration().load();
    FramePump::postToEngineThread([javaClass, name, args = std::move(args), generation] {
        if (generation != nativeGeneration().load()) return;
        NativeMethod handler;
        {
            auto& s = state();
            std::lock_guard<std::mutex> lock(s.mutex);
            // Looked up when the task runs, not when it was queued: a native registered in between
            // is found, one removed in between is not.
            auto found = s.natives.find({javaClass, name});
            if (found != s.natives.end()) handler = found->second;
        }
        if (!handler) {
            logWarning("JavaBridge: no native method %s.%s", javaClass.c_str(), name.c_str());
            return;
        }
        handler(args);  // a copy, so the handler may replace or remove itself
    });
}

void JavaBridge::reset() {
    // Raised before the tables are emptied, so a task left from the old run returns early instead
    // of logging that its native is gone.
    ++nativeGeneration();
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stringAnswers.clear();
    s.intAnswers.clear();
    s.missing.clear();
    s.natives.clear();
    s.staticHandlers.clear();
}

}  // namespace engine
