/*
 * Finds, reads, writes and removes files, and turns property lists into value trees and back.
 * Lookups go through resolve(), which first waits for a background write to that file, then
 * accepts an absolute path as it stands or tries the search folders in order. Reads continue
 * through readFile(), which returns the bytes or a reason, and the load functions add the log
 * line. Writes of text, bytes and maps all end in writeAtomically(). The search folders and the
 * writable folder sit in one shared FileState, which reset() replaces.
 */
#include "platform/files.h"

#include "platform/background_writes.h"

#include "platform/files/PropertyList.h"
#include "platform/log.h"
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct FileState {
    std::vector<std::string> searchFolders;
    std::string writableFolder;  // empty until set: the default is worked out when first asked
};

FileState& state() {
    static FileState files;
    return files;
}

// Kept apart from FileState, so that reset(), which replaces that struct, leaves the observer in
// place.
FileUtils::ReadObserver& readObserver() {
    static FileUtils::ReadObserver observer;
    return observer;
}

// An empty folder stays empty; adding the slash would turn it into the root folder.
std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Assets never need to leave their folder, so a ".." component is a mistake or worse.
bool climbsOut(const std::string& name) {
    size_t start = 0;
    // Compares whole components, so "a/../b" is caught at its second component [2, 4) while "a..b"
    // passes. The "<=" allows for the empty component after a trailing slash, where find() and
    // compare() still accept a start equal to the size.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string defaultWritableFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset; the system's temporary folder is the last
    // resort when neither variable helps.
    if (dataHome && *dataHome) return withTrailingSlash(dataHome) + "colony/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withTrailingSlash(home) + ".local/share/colony/";
    std::error_code error;
    return withTrailingSlash(fs::temp_directory_path(error).string()) + "colony/";
}

void ensureFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) logError("FileUtils: cannot create folder \"%s\": %s", folder.c_str(), error.message().c_str());
}

struct Resolved {
    std::string path;  // empty when not found or refused
    bool refused = false;
};

// The lookup behind every read; logs nothing so that each caller logs exactly once.
Resolved resolve(const std::string& name) {
    // A file still being written on a worker is found as it will be.
    BackgroundWrites::finishWritesTo(name);
    // An absolute path is returned without asking whether it exists, so callers that need a file
    // check that themselves.
    if (isAbsolute(name)) return {name};
    if (climbsOut(name)) return {{}, true};
    if (name.empty()) return {};
    for (const std::string& folder : state().searchFolders) {
        // Plain joining works because setAssetSearchPaths() stored each folder with its trailing
        // slash.
        std::string candidate = folder + name;
        if (isRegularFile(candidate)) return {std::move(candidate)};
    }
    return {};
}

void logRefused(const std::string& name) {
    logError("FileUtils: refused \"%s\": asset names may not contain \"..\"", name.c_str());
}

// The size read once decides how much is read, so a file that grows meanwhile is cut at it.
std::optional<std::string> readBytes(const std::string& path, uintmax_t size) {
    if (readObserver()) readObserver()(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Fewer bytes than the size promised means the file shrank or the read failed; that is a
    // failure, not a shorter result.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

// Why a file could not be read, for the caller to log or hand on.
struct ReadProblem {
    LogLevel level = LogLevel::Error;
    std::string text;
};

void logProblem(const ReadProblem& problem) { logLine(problem.level, "FileUtils: " + problem.text); }

// The bytes of an asset name or absolute path, or nothing and the reason; a file of more than
// `maxBytes` (0: no limit) is not read.
std::optional<std::string> readFile(const std::string& name, ReadProblem& problem, uint64_t maxBytes = 0) {
    const Resolved found = resolve(name);
    if (found.refused) {
        problem = {LogLevel::Error, "refused \"" + name + "\": asset names may not contain \"..\""};
        return std::nullopt;
    }
    // The second test matters for absolute paths, which resolve() did not check; it also turns
    // away folders.
    if (found.path.empty() || !isRegularFile(found.path)) {
        problem = {LogLevel::Warning, "\"" + name + "\" not found"};
        return std::nullopt;
    }
    std::error_code error;
    const uintmax_t size = fs::file_size(found.path, error);
    if (error) {
        problem = {LogLevel::Error, "cannot read \"" + found.path + "\""};
        return std::nullopt;
    }
    // Compared before the file is opened, so an oversized file costs no memory. A file of exactly
    // `maxBytes` bytes is still read.
    if (maxBytes > 0 && size > maxBytes) {
        problem = {LogLevel::Error, "\"" + name + "\" is " + std::to_string(size) + " bytes, more than the " +
                                        std::to_string(maxBytes) + " allowed; not read"};
        return std::nullopt;
    }
    std::optional<std::string> bytes = readBytes(found.path, size);
    if (!bytes) problem = {LogLevel::Error, "cannot read \"" + found.path + "\""};
    return bytes;
}

// The bytes, or nothing after one log line saying why.
std::optional<std::string> loadFile(const std::string& name) {
    ReadProblem problem;
    std::optional<std::string> bytes = readFile(name, problem);
    if (!bytes) logProblem(problem);
    return bytes;
}

// Words for the message about a wrong root. Null reads "nothing readable" because the property
// list conversion gives a null value for node kinds it does not support.
const char* describe(Value::Type type) {
    switch (type) {
        case Value::Type::Null: return "nothing readable";
        case Value::Type::Bool: return "a boolean";
        case Value::Type::Integer: return "an integer";
        case Value::Type::Real: return "a real";
        case Value::Type::Text: return "a string";
        case Value::Type::Vector: return "an array";
        case Value::Type::Map: return "a dictionary";
    }
    return "?";
}

// A property list of the expected root kind, or nothing and the reason, which names the file.
std::optional<Value> readPropertyList(const std::string& name, Value::Type rootType, ReadProblem& problem,
                                      uint64_t maxBytes = 0) {
    // A problem set by readFile() is passed on untouched; the code below only fills it in for
    // failures of parsing or of the root's kind.
    const std::optional<std::string> bytes = readFile(name, problem, maxBytes);
    if (!bytes) return std::nullopt;
    PropertyList::Problem parseProblem = PropertyList::Problem::None;
    std::optional<Value> root = PropertyList::parse(*bytes, &parseProblem);
    if (!root) {
        problem.level = LogLevel::Error;
        switch (parseProblem) {
            case PropertyList::Problem::TooDeep:
                problem.text = "\"" + name + "\" nests deeper than " + std::to_string(PropertyList::kMaxDepth) +
                               " levels; not read";
                break;
            case PropertyList::Problem::TooMany:
                problem.text = "\"" + name + "\" would make more than " + std::to_string(PropertyList::kMaxValues) +
                               " values; not read";
                break;
            default: problem.text = "\"" + name + "\" is not a property list"; break;
        }
        return std::nullopt;
    }
    // Callers move the map or vector straight out of the result, so the kind has to be settled
    // here.
    if (root->getType() != rootType) {
        problem = {LogLevel::Error, "\"" + name + "\" holds " + describe(root->getType()) +
                                        " at its root where " + describe(rootType) + " was expected"};
        return std::nullopt;
    }
    return root;
}

// The same, or nothing after one log line naming the file.
std::optional<Value> loadPropertyList(const std::string& name, Value::Type rootType) {
    ReadProblem problem;
    std::optional<Value> root = readPropertyList(name, rootType, problem);
    if (!root) logProblem(problem);
    return root;
}

// One write() may take only part of the data: if 4 of 10 bytes go out, the loop continues at data
// + 4 with 6 left. An interrupted call is repeated, and a result of zero counts as failure, since
// repeating it might never end.
bool writeAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// After the rename, so that the new name itself survives a power cut.
void syncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// A write in progress goes to "<target>.tmp-XXXXXX" (mkstemp's six letters); a process killed
// before the rename leaves that file behind.
constexpr const char* kTemporaryMark = ".tmp-";
// Has to equal the length of kTemporaryMark, because the name check below works back from the end
// of the name with it.
constexpr size_t kTemporaryMarkSize = 5;
// Has to equal the number of X's that writeAtomically() appends for mkstemp.
constexpr size_t kTemporaryLetters = 6;

bool isLeftoverTemporary(const std::string& name) {
    // The extra 1 demands at least one character of the target's own name. "a.tmp-AbC123" has 12
    // characters, just enough, and its mark is looked for at 12 - 6 - 5 = 1; ".tmp-AbC123" has 11
    // and is not taken for a leftover.
    if (name.size() < kTemporaryMarkSize + kTemporaryLetters + 1) return false;
    const size_t mark = name.size() - kTemporaryLetters - kTemporaryMarkSize;
    if (name.compare(mark, kTemporaryMarkSize, kTemporaryMark) != 0) return false;
    return std::all_of(name.end() - kTemporaryLetters, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Writes a temporary file beside the target and renames it over the target once everything is on
// disk. Until the rename succeeds the old target is untouched, and on each failure after the
// temporary file was made, that file is removed again.
bool writeAtomically(const char* data, size_t size, const std::string& path) {
    if (!isAbsolute(path)) {
        logError("FileUtils: refused to write \"%s\": not an absolute path", path.c_str());
        return false;
    }
    const std::string folder = fs::path(path).parent_path().string();
    std::error_code folderError;
    // The error is not looked at here: if the folder is still missing, mkstemp fails next and that
    // failure is logged.
    fs::create_directories(folder, folderError);

    std::string temporary = path + kTemporaryMark + "XXXXXX";
    // mkstemp replaces the X's in the string itself, so `temporary` holds the real name
    // afterwards. Being in the target's folder keeps the rename within one file system, which
    // rename() requires.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        logError("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // mkstemp creates the file readable by its owner alone, hence the change of mode. The flush
    // has to come before the rename, or a power cut could leave the new name on a file whose
    // contents never reached the disk.
    bool written = writeAll(descriptor, data, size) && ::fchmod(descriptor, 0644) == 0 && ::fsync(descriptor) == 0;
    // close() stands on the left so that it runs even when writing failed; otherwise the
    // descriptor would leak.
    written = ::close(descriptor) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) {
        syncFolder(folder);
        return true;
    }
    // Saved first, because unlink() may overwrite errno before the message is built.
    const int failure = errno;
    ::unlink(temporary.c_str());
    logError("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(failure));
    return false;
}

}  // namespace

void FileUtils::setAssetSearchPaths(std::vector<std::string> folders) {
    // Replaces the whole list rather than adding to it; the order given is the order of the
    // search.
    std::vector<std::string>& searchFolders = state().searchFolders;
    searchFolders.clear();
    for (std::string& folder : folders) {
        if (folder.empty()) {
            logWarning("FileUtils: an empty asset search folder was ignored");
            continue;
        }
        searchFolders.push_back(withTrailingSlash(std::move(folder)));
    }
}

const std::vector<std::string>& FileUtils::getAssetSearchPaths() { return state().searchFolders; }

std::string FileUtils::fullPathForFilename(const std::string& name) {
    Resolved found = resolve(name);
    if (found.refused) logRefused(name);
    return std::move(found.path);
}

void FileUtils::setWritablePath(const std::string& folder) {
    if (folder.empty()) {
        logError("FileUtils: an empty writable folder was ignored");
        return;
    }
    std::error_code error;
    // Made absolute so that a later change of the working folder does not move it and so that
    // paths built from it pass the absolute path check on writing. If that fails, the folder is
    // kept as given.
    const fs::path absolute = fs::absolute(folder, error);
    state().writableFolder = withTrailingSlash(error ? folder : absolute.string());
    ensureFolder(state().writableFolder);
}

std::string FileUtils::getWritablePath() {
    std::string& folder = state().writableFolder;
    // The environment is read on the first ask and the answer kept, so later changes to the
    // variables have no effect until reset().
    if (folder.empty()) folder = defaultWritableFolder();
    // Created on every ask: a test or the player may have removed it since.
    ensureFolder(folder);
    return folder;
}

bool FileUtils::isFileExist(const std::string& path) {
    const Resolved found = resolve(path);
    if (found.refused) logRefused(path);
    return !found.path.empty() && isRegularFile(found.path);
}

bool FileUtils::isDirectoryExist(const std::string& path) {
    const Resolved found = resolve(path);
    if (found.refused) logRefused(path);
    std::error_code error;
    return !found.path.empty() && fs::is_directory(found.path, error);
}

int64_t FileUtils::getFileSize(const std::string& path) {
    const Resolved found = resolve(path);
    if (found.refused) logRefused(path);
    if (found.path.empty() || !isRegularFile(found.path)) return -1;
    std::error_code error;
    // Asks the file system for the size without opening the file, so the read observer is not
    // told.
    const uintmax_t size = fs::file_size(found.path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// A missing file and an empty one both give an empty string here; readWholeFile() tells them
// apart.
std::string FileUtils::getStringFromFile(const std::string& path) { return loadFile(path).value_or(std::string()); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& path) {
    const std::optional<std::string> bytes = loadFile(path);
    if (!bytes) return {};
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& absolutePath) {
    return writeAtomically(text.data(), text.size(), absolutePath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& absolutePath) {
    return writeAtomically(reinterpret_cast<const char*>(data.data()), data.size(), absolutePath);
}

bool FileUtils::removeFile(const std::string& absolutePath) {
    if (!isAbsolute(absolutePath)) {
        logError("FileUtils: refused to remove \"%s\": not an absolute path", absolutePath.c_str());
        return false;
    }
    // unlink() removes a symbolic link itself, not the file it points to. A path that was already
    // gone returns false without a log line.
    if (::unlink(absolutePath.c_str()) == 0) return true;
    if (errno != ENOENT) logError("FileUtils: cannot remove \"%s\": %s", absolutePath.c_str(), std::strerror(errno));
    return false;
}

std::string FileUtils::setAside(const std::string& absolutePath, std::string& error) {
    constexpr int kMaxAsideNames = 1000;
    // With a Unix time of 1000 the names tried are "<path>.corrupt-1000", then
    // "<path>.corrupt-1000-2", "<path>.corrupt-1000-3" and so on up to "-1000".
    const std::string base = absolutePath + ".corrupt-" + std::to_string(System::unixTime());
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code code;
        // rename() would replace a file already standing there, so taken names are skipped.
        // symlink_status() does not follow links, so a link whose target is gone counts as taken
        // too.
        if (fs::exists(fs::symlink_status(aside, code))) continue;
        fs::rename(absolutePath, aside, code);
        if (!code) return aside;
        // Only a taken name leads to another try; a failed rename ends the search at once. `error`
        // is written on failure and left alone on success.
        error = code.message();
        return {};
    }
    error = "no free name to move it to";
    return {};
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path) {
    std::optional<Value> root = loadPropertyList(path, Value::Type::Map);
    return root ? std::move(*root).asValueMap() : ValueMap();
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path, std::string& problem, uint64_t maxBytes) {
    ReadProblem found;
    std::optional<Value> root = readPropertyList(path, Value::Type::Map, found, maxBytes);
    // Cleared on success, so a caller may reuse the same string for several files. The log level
    // of the problem is not handed on.
    problem = root ? std::string() : found.text;
    return root ? std::move(*root).asValueMap() : ValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& path) {
    std::optional<Value> root = loadPropertyList(path, Value::Type::Vector);
    return root ? std::move(*root).asValueVector() : ValueVector();
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& absolutePath) {
    int skippedNulls = 0;
    const std::string xml = PropertyList::toXml(map, skippedNulls);
    // Left-out nulls do not stop the write: the rest of the map is still stored and the result
    // depends on that write alone.
    if (skippedNulls > 0) {
        logWarning("FileUtils: %d null value(s) cannot be stored in \"%s\" and were left out", skippedNulls,
                   absolutePath.c_str());
    }
    return writeAtomically(xml.data(), xml.size(), absolutePath);
}

int FileUtils::removeLeftoverTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    // The error_code forms keep this from throwing: a folder that cannot be opened gives 0, and an
    // error on the way ends the loop with the count so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // Both the name pattern and the file kind have to fit, so a folder that happens to carry
        // such a name stays.
        if (!isLeftoverTemporary(name) || !it->is_regular_file(kind)) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

bool FileUtils::readWholeFile(const std::string& path, std::string& bytes) {
    ReadProblem problem;
    std::optional<std::string> read = readFile(path, problem);
    if (!read) return false;
    // Assigned only after a complete read, so on failure the caller's `bytes` keeps what it held.
    bytes = std::move(*read);
    return true;
}

void FileUtils::setReadObserver(ReadObserver observer) { readObserver() = std::move(observer); }

// The emptied writable folder makes the next getWritablePath() work out the default again from the
// environment.
void FileUtils::reset() { state() = FileState(); }

}  // namespace engine
