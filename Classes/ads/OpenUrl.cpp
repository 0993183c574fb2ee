/*
 * Opens web and store addresses through the activity, and builds store page addresses from a
 * pattern and a package name. Both paths check their input first: show compares the scheme with a
 * fixed list, and storePageAddress returns an empty string when a check fails. That empty string
 * has no scheme, so show would refuse it too.
 */
#include "ads/OpenUrl.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/java_bridge.h"
#include "platform/java_classes.h"
#include "platform/log.h"
#include "services/TextFormat.h"

namespace {

constexpr const char* kOpenableSchemes[] = {"http", "https", "market"};
// The scheme comes from the caller and can be of any length, so the log gets only its start.
constexpr size_t kLoggedSchemeBytes = 16;

// The scheme in lower case when the address starts with one followed by "://"; empty otherwise.
std::string schemeOf(const std::string& url) {
    const size_t end = url.find("://");
    // An address such as "://host" has nothing before the separator and counts as having no
    // scheme.
    if (end == std::string::npos || end == 0) return {};
    std::string scheme = url.substr(0, end);
    for (char& c : scheme) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return scheme;
}

}  // namespace

// The whole scheme must equal a listed one: " https" with a leading space is refused, and so is
// the empty result of schemeOf.
bool OpenUrl::isOpenable(const std::string& url) {
    const std::string scheme = schemeOf(url);
    return std::any_of(std::begin(kOpenableSchemes), std::end(kOpenableSchemes),
                       [&scheme](const char* allowed) { return scheme == allowed; });
}

void OpenUrl::show(const char* url) {
    // Null is tested first because isOpenable builds a std::string from the pointer.
    if (url == nullptr || !isOpenable(url)) {
        // Only the scheme is told: the rest of an address may carry what the log must not.
        const std::string shown = url == nullptr ? "(null)" : common::TextFormat::truncateUtf8(schemeOf(url), kLoggedSchemeBytes);
        engine::logWarning("OpenUrl: only http, https and store addresses are opened; scheme \"%s\" refused",
                           shown.c_str());
        return;
    }
    engine::JavaBridge::callStaticVoidMethod(engine::kActivityJavaClass, "showOpenUrl", "(Ljava/lang/String;)V",
                                             {url});
}

int OpenUrl::getApiLevel() {
    return engine::JavaBridge::callStaticIntMethod(engine::kActivityJavaClass, "getApiLevel", "()I");
}

bool OpenUrl::isPackageName(const std::string& packageName) {
    // ASCII only, whatever the locale.
    return !packageName.empty() && std::all_of(packageName.begin(), packageName.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    });
}

std::string OpenUrl::storePageAddress(const std::string& pattern, const std::string& packageName) {
    if (!isPackageName(packageName)) {
        engine::logWarning("OpenUrl: the package name is not letters, digits, dots and underscores; no store page");
        return {};
    }
    // The pattern is checked before formatting, so a pattern with the wrong placeholders gives no
    // address rather than a malformed one.
    if (!common::TextFormat::fits(pattern, {packageName})) {
        engine::logWarning("OpenUrl: the store address pattern does not take one package name; no store page");
        return {};
    }
    return common::TextFormat::format(pattern, {packageName});
}
