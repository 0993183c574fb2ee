/*
 * Installs itself as the log's sink for its lifetime and stores each line with its level; the
 * counting methods scan those stored lines when called.
 */
#pragma once
// Collects log lines while alive, so a test can count what was reported.

#include "platform/log.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class LogCapture final {
public:
    LogCapture() {
        // The sink holds this object's address, so copying is deleted and the destructor must take
        // the sink away.
        engine::Log::setSink([this](engine::LogLevel level, const std::string& line) {
            lines_.emplace_back(level, line);
        });
    }
    ~LogCapture() { engine::Log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    size_t count() const { return lines_.size(); }
    size_t count(engine::LogLevel level) const {
        size_t n = 0;
        for (const auto& line : lines_) n += line.first == level ? 1 : 0;
        return n;
    }
    // Lines that contain `part`.
    size_t countContaining(const std::string& part) const {
        // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
        // matches every line.
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& line) {
            return line.second.find(part) != std::string::npos;
        }));
    }
    std::string text() const {
        std::string all;
        for (const auto& line : lines_) all += line.second + "\n";
        return all;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::pair<engine::LogLevel, std::string>> lines_;
};
