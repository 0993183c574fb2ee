#pragma once
// Whole-file reads and writes (text or bytes) for the generators.

#include <optional>
#include <string>

namespace tools {

class FileData final {
public:
    // Empty when the file cannot be read (one log line).
    static std::optional<std::string> read(const std::string& path);
    // Makes the parent folders; false (and one log line) when the file cannot be written.
    static bool write(const std::string& path, const std::string& content);
    // A relative path with a file name and no "..": joined to an output folder, it stays inside.
    static bool staysInside(const std::string& relativePath);
};

}  // namespace tools
