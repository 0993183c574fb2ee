#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

LogLevel& minimumLevel() {
    static LogLevel level = LogLevel::Debug;
    return level;
}

std::string formatArgs(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(needed));
}

void logFormatted(LogLevel level, const char* format, va_list args) {
    if (level < minimumLevel()) return;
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

void Log::setSink(Sink sink) { currentSink() = std::move(sink); }
void Log::setMinimumLevel(LogLevel level) { minimumLevel() = level; }

void logLine(LogLevel level, const std::string& message) {
    if (level < minimumLevel()) return;
    if (currentSink()) {
        currentSink()(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", Log::levelName(level), message.c_str());
}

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

}  // namespace engine
