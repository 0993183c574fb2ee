/*
 * Formats printf-style messages, drops those under the minimum level and hands the rest to one
 * sink, or to stderr when none is set. logRepeating also keeps a record per topic, which holds
 * back an unchanged message and tells how many were held back when the topic is next written. The
 * sink, the level and the records live in function-local statics, so logging already works while
 * other files initialise theirs.
 */
#include "platform/log.h"

#include "platform/system.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace engine {
namespace {

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

LogLevel& currentMinimum() {
    static LogLevel level = LogLevel::Info;
    return level;
}

// A repeating message is said again at the latest this long after it was last said.
constexpr double kRepeatQuietSeconds = 60.0;

// What a topic last wrote, when it did so, and how many equal messages have been held back since.
struct Repeats {
    std::string lastSaid;
    double saidAt = 0;
    int heldBack = 0;
};

// std::less<> lets find compare a const char* directly, without building a std::string for each
// lookup.
std::map<std::string, Repeats, std::less<>>& repeatsByTopic() {
    static std::map<std::string, Repeats, std::less<>> topics;
    return topics;
}

std::string withHeldBack(std::string message, int heldBack) {
    if (heldBack > 0) message += " (" + std::to_string(heldBack) + " repeats held back before this)";
    return message;
}

void sayRepeating(const char* topic, LogLevel level, std::string message) {
    auto& topics = repeatsByTopic();
    auto found = topics.find(topic);
    const double now = System::steadySeconds();
    if (found == topics.end()) {
        topics.emplace(topic, Repeats{message, now, 0});
        logLine(level, message);
        return;
    }
    Repeats& repeats = found->second;
    // Held-back messages do not move saidAt, so a steady stream still gets through. The same text
    // at 0, 10, 30 and 60 seconds is written at 0 and again at 60, with 2 repeats noted. A changed
    // text is written at once.
    if (message == repeats.lastSaid && now - repeats.saidAt < kRepeatQuietSeconds) {
        ++repeats.heldBack;
        return;
    }
    // The count goes onto a copy. Stored in lastSaid, it would make the next equal message look
    // new.
    logLine(level, withHeldBack(message, repeats.heldBack));
    repeats = Repeats{std::move(message), now, 0};
}

std::string formatArgs(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so the first pass works on a copy and the second on the
    // original.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error (negative) and an empty result both give an empty string.
    if (needed <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(needed));
}

void logFormatted(LogLevel level, const char* format, va_list args) {
    // Tested before formatting to spare that work; logLine tests again for those who call it
    // directly.
    if (level < currentMinimum()) return;
    logLine(level, formatArgs(format, args));
}

}  // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// An empty sink brings back the output to stderr.
void Log::setSink(Sink sink) { currentSink() = std::move(sink); }
void Log::setMinimumLevel(LogLevel level) { currentMinimum() = level; }
LogLevel Log::minimumLevel() { return currentMinimum(); }

// Returns the held-back count, which is lost with the record. The topic's next message is then
// written at once, even if unchanged.
int Log::forgetRepeats(const char* topic) {
    auto& topics = repeatsByTopic();
    const auto found = topics.find(topic);
    if (found == topics.end()) return 0;
    const int heldBack = found->second.heldBack;
    topics.erase(found);
    return heldBack;
}

void Log::forgetAllRepeats() { repeatsByTopic().clear(); }

void logLine(LogLevel level, const std::string& message) {
    if (level < currentMinimum()) return;
    if (currentSink()) {
        currentSink()(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", Log::levelName(level), message.c_str());
}

// A variadic function cannot pass its "..." on, so each generated function opens its own va_list
// and hands that over.
#define ENGINE_DEFINE_LOG(name, level)            \
    void name(const char* format, ...) {          \
        va_list args;                             \
        va_start(args, format);                   \
        logFormatted(level, format, args);        \
        va_end(args);                             \
    }

ENGINE_DEFINE_LOG(logDebug, LogLevel::Debug)
ENGINE_DEFINE_LOG(logInfo, LogLevel::Info)
ENGINE_DEFINE_LOG(logWarning, LogLevel::Warning)
ENGINE_DEFINE_LOG(logError, LogLevel::Error)

#undef ENGINE_DEFINE_LOG

void logRepeating(const char* topic, LogLevel level, const char* format, ...) {
    // Leaving before the record is touched means a message under the minimum level neither counts
    // as a repeat nor starts the quiet time.
    if (level < currentMinimum()) return;
    va_list args;
    va_start(args, format);
    std::string message = formatArgs(format, args);
    va_end(args);
    sayRepeating(topic, level, std::move(message));
}

}  // namespace engine
