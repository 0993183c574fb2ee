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

class Log final {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    // Replaces the standard-error writer (tests collect lines); an empty sink restores it.
    static void setSink(Sink sink);
    static void setMinimumLevel(LogLevel level);
    static const char* levelName(LogLevel level);
};

}  // namespace engine
