#include "Zandor/Zandor.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/http.h"
#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/json_reader.h"
#include "platform/log.h"
#include "services/SafeNumber.h"
#include "services/SettingsTable.h"
#include "services/TextFormat.h"

namespace {

using nlohmann::json;

constexpr const char* kAdTypes[] = {"1", "2", "3", "4", "5"};
// Longer bodies are cut in the log; a printed-back value is shown only for bodies this short,
// which also bounds the nesting that printing walks through.
constexpr size_t kLoggedBodyBytes = 4096;
// Hundreds of times a full configuration; a larger answer fails as it arrives, and the
// configuration in hand (or the settings' frequencies) stays.
constexpr size_t kMaxAnswerBytes = size_t{1} << 20;

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Entry values are decimal texts read by their leading digits; any other kind reads as 0.
int decimalMember(const json& entry, const char* name) {
    if (!entry.is_object()) return 0;
    const auto it = entry.find(name);
    if (it == entry.end() || !it->is_string()) return 0;
    return clampToInt(common::SafeNumber::parseInt64(it->get_ref<const std::string&>()));
}

std::string printedBack(const json& value, size_t bodyBytes) {
    if (bodyBytes > kLoggedBodyBytes) return "(" + std::to_string(bodyBytes) + " bytes)";
    try {
        return value.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "(unprintable)";
    }
}

// The whole body or nothing: the parser takes a zero byte for the end of its input, and JSON
// text never holds one, so a body with one is no answer rather than the text before it.
json parseWhole(const std::string& body) {
    if (body.find('\0') != std::string::npos) {
        engine::logWarning("Zandor: the answer holds a zero byte at %zu of %zu bytes", body.find('\0'), body.size());
        return nullptr;
    }
    std::string problem;
    json answer = engine::JsonReader::parse(body, problem);
    // Moved out, never copied: copying walks the nesting, however deep the answer is.
    if (answer.is_discarded()) answer = nullptr;
    return answer;
}

std::string loggedBody(const std::string& body) { return common::TextFormat::truncateUtf8(body, kLoggedBodyBytes); }

// The device's id in a log line: only its last few characters, enough to tell devices apart.
std::string maskedId(const std::string& id) {
    constexpr size_t kShown = 4;
    constexpr size_t kShortest = 8;  // a shorter id is masked whole
    const bool plain = std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f; });
    if (!plain || id.size() < kShortest) return std::string(id.size() < kShortest ? kShortest : id.size(), '*');
    return std::string(id.size() - kShown, '*') + id.substr(id.size() - kShown);
}

// The endpoint as it may be logged: a user and password written into it are left out.
std::string withoutCredentials(const std::string& endpoint) {
    const size_t scheme = endpoint.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t hostEnd = endpoint.find_first_of("/?#", hostStart);
    const size_t at = endpoint.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < hostStart) return endpoint;
    return endpoint.substr(0, hostStart) + endpoint.substr(at + 1);
}

std::string withoutTrailingSlash(std::string endpoint) {
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    return endpoint;
}

}  // namespace

std::unique_ptr<Zandor> Zandor::mZandor;

Zandor* Zandor::getInstance() {
    if (!mZandor) mZandor.reset(new Zandor());
    return mZandor.get();
}

void Zandor::destroyInstance() { mZandor.reset(); }

std::string Zandor::getVersionNo() {
    return engine::JavaBridge::callStaticStringMethod(engine::kZandorJavaClass, "getVersionNo", "()Ljava/lang/String;");
}

std::string Zandor::getUniqueId() {
    return engine::JavaBridge::callStaticStringMethod(engine::kZandorJavaClass, "getUniqueId", "()Ljava/lang/String;");
}

bool Zandor::isLoaded() { return getInstance()->isLoad_; }

Zandor::Service Zandor::serviceFromSettings(const engine::ValueMap& settings) {
    const auto app = settings.find("app");
    const engine::Value& section = app != settings.end() ? app->second : engine::Value();
    Service service;
    service.endpoint = section.at("AD_CONFIG_ENDPOINT").asString();
    service.user = section.at("AD_CONFIG_USER").asString();
    service.password = section.at("AD_CONFIG_PASSWORD").asString();
    return service;
}

void Zandor::loadZandor(LoadCallback callback) {
    loadZandor(callback, serviceFromSettings(common::SettingsTable::shared()->table()));
}

void Zandor::loadZandor(LoadCallback callback, const Service& service) {
    getInstance();
    const std::string versionNo = getVersionNo();
    engine::logInfo("Zandor:VersionNo:%s", versionNo.c_str());
    const std::string uniqueId = getUniqueId();

    engine::HttpRequest request;
    request.url = withoutTrailingSlash(service.endpoint) + kRequestPath;
    request.query = {{"unique_id", uniqueId}, {"platform_id", std::to_string(kPlatformId)}, {"version_no", versionNo}};
    request.headers = {kRequestHeader};
    request.user = service.user;
    request.password = service.password;
    request.connectTimeoutSeconds = service.connectTimeoutSeconds;
    request.totalTimeoutSeconds = service.totalTimeoutSeconds;
    request.tag = "Zandor";
    request.maxBodyBytes = kMaxAnswerBytes;

    const uint64_t id = engine::HttpClient::getInstance().send(
        request, [callback](const engine::HttpResponse& response) { onResponse(response, callback); });
    // The URL as a reader would type it, without the credentials (they travel apart from it) and
    // with the device's id masked.
    const std::string shownUrl = withoutCredentials(request.url) + "?unique_id=" + maskedId(uniqueId) +
                                 "&platform_id=" + std::to_string(kPlatformId) + "&version_no=" + versionNo;
    engine::logInfo("Zandor.requestURL:%s", shownUrl.c_str());
    if (id == 0) {
        // The client is shutting down and will never answer: the caller still hears once.
        engine::logWarning("Zandor load failure");
        finish(callback, kStatusLoadFailure);
    }
}

void Zandor::onResponse(const engine::HttpResponse& response, LoadCallback callback) {
    if (!response.succeeded) {
        engine::logWarning("Zandor load failure");
        finish(callback, kStatusLoadFailure);
        return;
    }
    const std::string& body = response.body;
    engine::logInfo("Zandor:json data\n%s", loggedBody(body).c_str());
    json answer = parseWhole(body);
    engine::logInfo("Zandor:parse json\n%s", printedBack(answer, body.size()).c_str());

    if (!hasStatus(answer)) {
        engine::logWarning("Zandor:jsonのパースor取得に失敗しました");
        engine::logInfo("Zandor load success");
        finish(callback, kStatusBadAnswer);
        return;
    }
    const int status = statusValue(answer);
    if (status == 201) {
        engine::logInfo("Zandor:parse json\n%s", printedBack(answer, body.size()).c_str());
        setJsonData(answer);
    }
    logStatus(status, body);
    engine::logInfo("Zandor load success");
    finish(callback, status);
}

bool Zandor::hasStatus(const json& answer) {
    if (!answer.is_object()) return false;
    const auto it = answer.find("status");
    return it != answer.end() && !it->is_null();
}

int Zandor::statusValue(const json& answer) {
    const json& status = answer.at("status");
    if (status.is_number_integer()) return clampToInt(status.get<int64_t>());
    if (status.is_number_unsigned()) return clampToInt(static_cast<int64_t>(std::min<uint64_t>(status.get<uint64_t>(), std::numeric_limits<int64_t>::max())));
    if (status.is_number_float()) return common::SafeNumber::toInt(status.get<double>());
    return 0;  // a text, a bool, a list or a dictionary carries no number
}

void Zandor::logStatus(int status, const std::string& body) {
    switch (status) {
        case 200: engine::logInfo("Zandor:新規バージョンを追加しました"); break;
        case 201: break;
        case 401: engine::logWarning("Zandor:アプリが登録されていません"); break;
        case 402: engine::logWarning("Zandor:パラメーターが足りません"); break;
        case 403: engine::logWarning("Zandor:広告設定がありません"); break;
        case 404: engine::logWarning("Zandor:新規バージョンの保存に失敗しました"); break;
        case 405: engine::logWarning("Zandor:バージョンの保存に失敗しました"); break;
        default: engine::logWarning("Zandor:json data:%s", loggedBody(body).c_str()); break;
    }
}

void Zandor::finish(LoadCallback callback, int status) {
    if (callback != nullptr) callback(status);
    getInstance()->isLoad_ = true;
}

void Zandor::setJsonData(const json& answer) {
    if (!answer.is_object()) return;
    for (const char* type : kAdTypes) {
        const auto it = answer.find(type);
        if (it != answer.end() && !it->is_null()) setValue(type, answer);
    }
}

void Zandor::setValue(const std::string& type, const json& answer) {
    std::vector<Entry> entries;
    const json* list = nullptr;
    if (answer.is_object()) {
        const auto it = answer.find(type);
        if (it != answer.end() && it->is_array()) list = &*it;
    }
    if (list != nullptr) {
        // The list ends at its first null element, as the service's older clients read it.
        for (const json& element : *list) {
            if (element.is_null()) break;
            entries.push_back(Entry{decimalMember(element, "ad_network_id"), decimalMember(element, "frequency")});
        }
    }
    getInstance()->adSetting_[type] = std::move(entries);
}

const Zandor::Entry* Zandor::findEntry(const char* type, int index) {
    if (type == nullptr || index < 0) return nullptr;
    const auto& table = getInstance()->adSetting_;
    const auto it = table.find(type);
    if (it == table.end() || static_cast<size_t>(index) >= it->second.size()) return nullptr;
    return &it->second[static_cast<size_t>(index)];
}

int Zandor::getAdNetwork(const char* type, int index) {
    const Entry* entry = findEntry(type, index);
    return entry != nullptr ? entry->adNetworkId : kAbsent;
}

int Zandor::getFrequency(const char* type, int index) {
    const Entry* entry = findEntry(type, index);
    return entry != nullptr ? entry->frequency : kAbsent;
}

int Zandor::getAdTypeCount(const char* type) {
    if (type == nullptr) return 0;
    const auto& table = getInstance()->adSetting_;
    const auto it = table.find(type);
    return it != table.end() ? static_cast<int>(it->second.size()) : 0;
}
