#pragma once
// The application's Java side as the game reaches it: static Java methods called by class, name
// and JNI signature, and native methods that the Java side calls back into the game.
// A call whose method cannot be looked up (marked missing, a malformed signature, a result or
// argument that does not fit the signature) does nothing but one log line and returns the
// default: "" or 0. Every call that is made is recorded in the CallJournal under "java" and
// answers what a test or the desktop configured, "" or 0 otherwise.
// Static calls come from the engine thread; callNativeFromJava may come from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One argument of a Java call or a native callback: text, 64-bit integer, bool or double.
class JavaArg final {
public:
    enum class Kind { Text, Integer, Bool, Real };

    JavaArg(std::string text) : value_(std::move(text)) {}
    JavaArg(const char* text) : value_(std::string(text ? text : "")) {}
    JavaArg(int value) : value_(static_cast<int64_t>(value)) {}
    JavaArg(int64_t value) : value_(value) {}
    JavaArg(bool value) : value_(value) {}
    JavaArg(double value) : value_(value) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // Each reader converts what it can: numbers and bools into each other (a real truncated and
    // clamped), text into "" or 0 or false and the other kinds into "".
    const std::string& text() const;
    int64_t integer() const;
    bool boolean() const;
    double real() const;
    // Text as it is, integers in decimal, "true"/"false", reals in the shortest form that reads back.
    std::string toString() const;

    bool operator==(const JavaArg& other) const = default;

private:
    std::variant<std::string, int64_t, bool, double> value_;
};

// The argument at index, or an empty text when there are fewer (so a handler never reads past).
const JavaArg& javaArgAt(const std::vector<JavaArg>& args, size_t index);

class JavaBridge final {
public:
    using NativeMethod = std::function<void(const std::vector<JavaArg>&)>;

    // Class names in JNI form ("org/colony/app/AppActivity"); a dotted name fails the lookup.
    static void callStaticVoidMethod(const std::string& javaClass, const std::string& method,
                                     const std::string& signature, const std::vector<JavaArg>& args = {});
    static std::string callStaticStringMethod(const std::string& javaClass, const std::string& method,
                                              const std::string& signature, const std::vector<JavaArg>& args = {});
    // An answer beyond the int range is clamped.
    static int callStaticIntMethod(const std::string& javaClass, const std::string& method,
                                   const std::string& signature, const std::vector<JavaArg>& args = {});
    static int64_t callStaticLongMethod(const std::string& javaClass, const std::string& method,
                                        const std::string& signature, const std::vector<JavaArg>& args = {});
    // Whether the lookup would succeed: a well-formed signature on a method not marked missing.
    static bool hasStaticMethod(const std::string& javaClass, const std::string& method, const std::string& signature);

    // What the Java side answers, by class and method whatever the signature.
    static void setStringAnswer(const std::string& javaClass, const std::string& method, std::string text);
    static void setIntAnswer(const std::string& javaClass, const std::string& method, int64_t value);
    static void setMethodMissing(const std::string& javaClass, const std::string& method, bool missing = true);
    // What the Java side does when a static method is called (after it is recorded), by class and
    // method whatever the signature: the desktop's stand-ins answer as the phone would. The handler
    // runs on the caller's thread inside the call; an empty one removes it.
    using StaticMethodHandler = std::function<void(const std::vector<JavaArg>&)>;
    static void onStaticMethodCalled(const std::string& javaClass, const std::string& method,
                                     StaticMethodHandler handler);

    // The game's native methods; a second registration under the same name replaces the first.
    static void registerNativeMethod(const std::string& javaClass, const std::string& name, NativeMethod handler);
    static void unregisterNativeMethod(const std::string& javaClass, const std::string& name);
    static bool hasNativeMethod(const std::string& javaClass, const std::string& name);
    // What the Java side calls, from any thread: the handler runs on the engine thread at the start
    // of the next frame, never inside this call. A name with no handler then is one log line.
    static void callNativeFromJava(const std::string& javaClass, const std::string& name,
                                   std::vector<JavaArg> args = {});

    // Forgets answers, missing marks, static method handlers and native methods; natives still
    // queued are dropped.
    static void reset();
};

}  // namespace engine
