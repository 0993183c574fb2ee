#pragma once
// One in-memory record of every call the game makes to the Java side and the SDKs, in order, so
// tests and the desktop can read what the game asked for. The arguments may hold service keys:
// the journal never writes them to the log or to a file, and neither may its readers.
// Thread-safe; reads return copies.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PlatformCall {
    std::string service;  // "java", "appc", "video", "nend", "push"
    std::string method;
    std::vector<std::string> args;
    // The Java class and JNI signature of a "java" call; empty for the SDKs.
    std::string javaClass;
    std::string signature;
    // The director's frame count when the call came (0 without a director).
    uint64_t frame = 0;
};

class CallJournal final {
public:
    static void record(PlatformCall call);
    static void record(const std::string& service, const std::string& method, std::vector<std::string> args = {});

    static std::vector<PlatformCall> calls();
    static std::vector<PlatformCall> callsTo(const std::string& service, const std::string& method);
    static size_t countOf(const std::string& service, const std::string& method);
    // The last call to service.method, or a call with an empty service when there was none.
    static PlatformCall lastCallTo(const std::string& service, const std::string& method);

    // The oldest calls are dropped beyond this many, so a long run does not grow by its journal.
    static constexpr size_t kLimit = 16384;
    static void clear();
    // Same as clear(): the journal keeps no other state, but restarts call this by its usual name.
    static void reset();
};

}  // namespace engine
