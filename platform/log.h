#pragma once
// One function writes every log line. Callers pass a printf format that is a literal,
// never a text from outside; secrets are never passed.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

void logLine(LogLevel level, const std::string& message);
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For a message that may come back again and again (a failing flush, a refused download): said
// once, then again only when its text changes or a minute after it was last said, with the
// number of repeats held back in between. `topic` keeps one source's messages apart from others'.
void logRepeating(const char* topic, LogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));

class Log final {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    // Replaces the standard-error writer (tests collect lines); an empty sink restores it.
    static void setSink(Sink sink);
    // Info unless set: debug lines (one per sound played, per story step) stay out of a normal run.
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();
    // The topic's repeats held back so far are dropped, and its next message is said at once.
    // Returns how many were held back since it was last said.
    static int forgetRepeats(const char* topic);
    // Every topic forgotten, as in a new process.
    static void forgetAllRepeats();
    static const char* levelName(LogLevel level);
};

}  // namespace engine
