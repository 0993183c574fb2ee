/*
 * Turns one file request into a checked replacement in the writable folder. fetch refuses an
 * endpoint that may not be given the password, then builds and sends the request; the answer
 * arrives later in onResponse, which writes the body only when problemWith returns an empty text.
 * A failure at either stage ends in logFailure. No state is kept here between the calls: the File
 * value travels with the request, and infoOf supplies its name, size threshold and log texts.
 */
#include "services/ContentDownload.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "services/DownloadCheck.h"
#include "services/SettingsTable.h"

namespace common {
namespace {

// The name serves three ends: last part of the request address, tag of the request and file name
// in the writable folder.
struct FileInfo {
    const char* name;
    size_t threshold;  // shorter answers are not the whole file
    const char* succeeded;
    const char* failed;
};

// The records are static, so the returned reference and the name pointer that fileName hands out
// stay valid. The picture leaves the switch by break, which gives every path a return value.
const FileInfo& infoOf(ContentDownload::File file) {
    static const FileInfo kSettings{"settings_server.plist", 50000, "Load Plist succeed.", "Load Plist failure."};
    static const FileInfo kFont{"newest_font.fnt", 10000, "Load Font succeed", "Load Font failure."};
    static const FileInfo kPicture{"newest_font.png", 10000, "Load fontPng succeed", "Load fontPng failure."};
    switch (file) {
        case ContentDownload::File::Settings: return kSettings;
        case ContentDownload::File::Font: return kFont;
        case ContentDownload::File::FontPicture: break;
    }
    return kPicture;
}

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// kRequestPath starts with a slash, so one left at the end of the endpoint would be doubled in the
// address.
std::string withoutTrailingSlash(std::string endpoint) {
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    return endpoint;
}

// The host of "scheme://host[:port][/...]"; empty when the address carries a user part.
std::string hostOf(const std::string& address, size_t authorityStart) {
    // Without a path, query or fragment find_first_of gives npos, and min turns that into the end
    // of the text.
    const size_t authorityEnd = std::min(address.find_first_of("/?#", authorityStart), address.size());
    const std::string authority = address.substr(authorityStart, authorityEnd - authorityStart);
    if (authority.find('@') != std::string::npos) return {};
    // An IPv6 host contains colons itself, so it is cut after its bracket: "[::1]:8080" gives
    // "[::1]". With no closing bracket, npos + 1 wraps to 0 and the host comes out empty, which
    // isSafeEndpoint refuses.
    if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

// The settings table is parsed from a file of its own beside the target, removed after reading.
engine::ValueMap parsedTable(const std::string& body, const std::string& name) {
    // getValueMapFromFile reads from a path, hence the detour over a file. Its ".download" ending
    // keeps the unchecked body away from the table in use.
    const std::string checkPath = engine::FileUtils::getWritablePath() + name + ".download";
    if (!engine::FileUtils::writeStringToFile(body, checkPath)) return {};
    engine::ValueMap table = engine::FileUtils::getValueMapFromFile(checkPath);
    engine::FileUtils::removeFile(checkPath);
    return table;
}

}  // namespace

ContentDownload::Server ContentDownload::serverFromSettings(const engine::ValueMap& settings) {
    const auto app = settings.find("app");
    const engine::Value& section = app != settings.end() ? app->second : engine::Value();
    Server server;
    server.endpoint = section.at("CONTENT_SERVER_ENDPOINT").asString();
    server.user = section.at("CONTENT_SERVER_USER").asString();
    server.password = section.at("CONTENT_SERVER_PASSWORD").asString();
    return server;
}

const char* ContentDownload::fileName(File file) { return infoOf(file).name; }

bool ContentDownload::isSafeEndpoint(const std::string& endpoint) {
    const std::string lower = lowerCase(endpoint);
    // The numbers 8 and 7 are the lengths of the two scheme prefixes, where the host begins. Over
    // plain http the whole host must match, so "localhost:8080" passes and "localhost.example"
    // does not.
    if (lower.rfind("https://", 0) == 0) return !hostOf(lower, 8).empty();
    if (lower.rfind("http://", 0) != 0) return false;
    const std::string host = hostOf(lower, 7);
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool ContentDownload::fetch(File file, const Server& server) {
    if (!isSafeEndpoint(server.endpoint)) {
        // Basic authentication in clear text would hand the password to anyone on the way.
        logFailure(file, "the content server's address is not https");
        return false;
    }
    engine::HttpRequest request;
    request.url = withoutTrailingSlash(server.endpoint) + kRequestPath + infoOf(file).name;
    request.user = server.user;
    request.password = server.password;
    request.connectTimeoutSeconds = server.connectTimeoutSeconds;
    request.totalTimeoutSeconds = server.totalTimeoutSeconds;
    request.tag = infoOf(file).name;
    // A runaway table fails while it arrives instead of taking its size in memory first.
    if (file == File::Settings) request.maxBodyBytes = SettingsTable::serverSizeLimit();
    // The callback captures only the File value, because the answer comes after fetch has returned
    // and its arguments may be gone.
    const uint64_t id = engine::HttpClient::getInstance().send(
        request, [file](const engine::HttpResponse& response) { onResponse(file, response); });
    if (id == 0) {
        logFailure(file, "the HTTP client is shutting down");
        return false;
    }
    // True means only that the request was handed over; whether the file gets replaced is decided
    // in onResponse.
    return true;
}

void ContentDownload::onResponse(File file, const engine::HttpResponse& response) {
    const std::string problem = problemWith(file, response);
    if (!problem.empty()) {
        logFailure(file, problem);
        return;
    }
    const FileInfo& info = infoOf(file);
    if (!engine::FileUtils::writeStringToFile(response.body, engine::FileUtils::getWritablePath() + info.name)) {
        logFailure(file, "it could not be written");
        return;
    }
    // Reached only after a successful write, so SettingsTable is not told of a new copy while the
    // old one is still in place.
    if (file == File::Settings) SettingsTable::serverCopyReplaced();
    engine::logInfo("%s", info.succeeded);
}

std::string ContentDownload::problemWith(File file, const engine::HttpResponse& response) {
    // Only a whole answer: a partial (206) or empty (204) success is not the file.
    if (response.status != 200) {
        // The client's own error text wins; without one, a status of 404 is logged as "HTTP status
        // 404".
        return response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
    }
    const size_t threshold = infoOf(file).threshold;
    // The threshold itself is still too short: a settings answer of 50000 bytes is refused, one of
    // 50001 goes on.
    if (response.body.size() <= threshold) {
        return "answer of " + std::to_string(response.body.size()) + " bytes, not more than " +
               std::to_string(threshold);
    }
    // Must stay ahead of contentProblem, which would write the oversized table to disk and parse
    // it.
    if (file == File::Settings && response.body.size() > SettingsTable::serverSizeLimit()) {
        return "answer of " + std::to_string(response.body.size()) + " bytes, more than the " +
               std::to_string(SettingsTable::serverSizeLimit()) + " a table may have";
    }
    return contentProblem(file, response.body);
}

std::string ContentDownload::contentProblem(File file, const std::string& body) {
    switch (file) {
        case File::Settings: return DownloadCheck::settingsProblem(parsedTable(body, infoOf(file).name));
        case File::Font: return DownloadCheck::fontProblem(body, infoOf(File::FontPicture).name);
        case File::FontPicture: break;
    }
    return DownloadCheck::pictureProblem(body);
}

void ContentDownload::logFailure(File file, const std::string& reason) {
    const FileInfo& info = infoOf(file);
    engine::logWarning("%s %s; %s stays as it was", info.failed, reason.c_str(), info.name);
}

}  // namespace common
