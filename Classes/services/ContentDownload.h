#pragma once
// Fetches a newer settings table and a newer bitmap font (its description and its picture) from
// the maker's content server into the writable folder, where the game prefers them to its own.
// A file there is replaced only by an answer with status 200 that is long enough and checks out,
// and always in one step (a temporary file renamed over it); anything else is one log line and
// the file in place stays. Engine thread only; the answers arrive in later frames.

#include <string>

#include "platform/value.h"

namespace engine {
struct HttpResponse;
}

namespace common {

class ContentDownload final {
public:
    enum class File { Settings, Font, FontPicture };

    static constexpr const char* kRequestPath = "/appdata/jp.yorv.sim.tovalinde/";

    // Where the files come from; read from the settings table's "app" section.
    struct Server {
        std::string endpoint;  // scheme and host, e.g. "https://cdn.example.com"
        std::string user;
        std::string password;  // never logged
        double connectTimeoutSeconds = 10;
        double totalTimeoutSeconds = 60;
    };

    static Server serverFromSettings(const engine::ValueMap& settings);
    // Asks for one file. False (one log line, nothing sent) when the server may not be asked.
    static bool fetch(File file, const Server& server);
    // The name of the file in the writable folder (and on the server).
    static const char* fileName(File file);
    // Whether the credentials may travel to the endpoint: https, or plain http to this machine.
    static bool isSafeEndpoint(const std::string& endpoint);

private:
    static void onResponse(File file, const engine::HttpResponse& response);
    // Empty when the answer may replace the file; otherwise why not.
    static std::string problemWith(File file, const engine::HttpResponse& response);
    static std::string contentProblem(File file, const std::string& body);
    static void logFailure(File file, const std::string& reason);
};

}  // namespace common
