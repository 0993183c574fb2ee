/*
 * Moves whole files between disk and strings in binary mode, so bytes and line endings pass
 * unchanged, and judges relative paths by their text alone.
 */
#include "tools/common/FileData.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace tools {

std::optional<std::string> FileData::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::logError("cannot read %s", path.c_str());
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool FileData::write(const std::string& path, const std::string& content) {
    std::error_code error;
    const auto parent = std::filesystem::path(path).parent_path();
    // This overload does not throw; a folder that could not be made shows up as a failed open
    // below.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a late failure such as a full disk is seen by the test that
    // follows.
    out.close();
    if (!out) {
        engine::logError("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool FileData::staysInside(const std::string& relativePath) {
    const std::filesystem::path path(relativePath);
    if (relativePath.empty() || path.is_absolute()) return false;
    // Compares whole components: "a/../b" is refused, "a..b/c.png" is not.
    for (const auto& part : path)
        if (part == "..") return false;
    return path.has_filename();
}

}  // namespace tools
