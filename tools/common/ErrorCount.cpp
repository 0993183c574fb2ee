/*
 * The installed log sink counts error messages and echoes each message to standard error for as
 * long as the object lives.
 */
#include "tools/common/ErrorCount.h"

#include <cstdio>

#include "platform/log.h"

namespace tools {

ErrorCount::ErrorCount() {
    engine::Log::setSink([this](engine::LogLevel level, const std::string& message) {
        if (level == engine::LogLevel::Error) ++errors_;
        std::fprintf(stderr, "[%s] %s\n", engine::Log::levelName(level), message.c_str());
    });
}

// The sink captured this object's address, so it has to be removed before that address goes stale.
ErrorCount::~ErrorCount() { engine::Log::setSink({}); }

}  // namespace tools
