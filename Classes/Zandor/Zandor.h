#pragma once
// The ad-configuration client: one GET per launch asks the maker's service which network serves
// each ad placement and how often, and keeps the answer for the rest of the process. Until an
// answer has been stored every lookup answers "absent" (-99, or a count of 0). Engine thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/value.h"

namespace engine {
struct HttpResponse;
}

class Zandor final {
public:
    // Runs exactly once per request with the answer's "status", or one of the failure codes below.
    using LoadCallback = void (*)(int status);

    static constexpr int kAbsent = -99;
    static constexpr int kStatusBadAnswer = 600;   // the body is not JSON or carries no "status"
    static constexpr int kStatusLoadFailure = 601;  // no answer, or an HTTP error
    static constexpr int kPlatformId = 2;
    static constexpr const char* kRequestPath = "/zandor/Applications/getInfo";
    static constexpr const char* kRequestHeader = "Content-Type: application/json; charset=utf-8";

    // Where the request goes; read from the settings table's "app" section.
    struct Service {
        std::string endpoint;  // scheme and host, e.g. "https://ads.example.com"
        std::string user;
        std::string password;  // never logged
        double connectTimeoutSeconds = 10;
        double totalTimeoutSeconds = 20;
    };

    // Made on first use; lives until destroyInstance (the end of the process, or a restart in tests).
    static Zandor* getInstance();
    // Forgets the stored configuration; the next use starts empty.
    static void destroyInstance();

    // Sends the request to the service named by the settings table; `callback` may be null.
    static void loadZandor(LoadCallback callback);
    static void loadZandor(LoadCallback callback, const Service& service);
    static Service serviceFromSettings(const engine::ValueMap& settings);

    // Stores the ad types "1" to "5" that the answer carries; the other types keep what they had.
    static void setJsonData(const nlohmann::json& answer);
    // Replaces the entries of one ad type with the answer's list under that name.
    static void setValue(const std::string& type, const nlohmann::json& answer);

    static int getAdNetwork(const char* type, int index);
    // The chance in percent of the placement, kAbsent when the configuration has no such entry.
    static int getFrequency(const char* type, int index);
    static int getAdTypeCount(const char* type);

    // From the Java side; "" when it cannot tell.
    static std::string getVersionNo();
    static std::string getUniqueId();

    // The request has completed, whatever its outcome.
    static bool isLoaded();

    Zandor(const Zandor&) = delete;
    Zandor& operator=(const Zandor&) = delete;

private:
    struct Entry {
        int adNetworkId = 0;
        int frequency = 0;
    };

    Zandor() = default;

    static void onResponse(const engine::HttpResponse& response, LoadCallback callback);
    // An object with a non-null "status"; anything else is a bad answer.
    static bool hasStatus(const nlohmann::json& answer);
    // A number as an int; any other kind reads as 0.
    static int statusValue(const nlohmann::json& answer);
    static void logStatus(int status, const std::string& body);
    static const Entry* findEntry(const char* type, int index);
    static void finish(LoadCallback callback, int status);

    std::map<std::string, std::vector<Entry>> adSetting_;
    bool isLoad_ = false;

    static std::unique_ptr<Zandor> mZandor;
};
