#pragma once
// Store and web addresses opened by the phone, and the platform's API level.

#include <string>

class OpenUrl final {
public:
    // Opens only web addresses (http, https) and store pages (market); anything else, or null,
    // is refused with one log line.
    static void show(const char* url);
    // 0 when the Java side cannot tell.
    static int getApiLevel();

    // Whether show() would open the address.
    static bool isOpenable(const std::string& url);
    // The store page of a package from a pattern with one "%s"; empty (and one log line) when the
    // package name is not letters, digits, dots and underscores, or the pattern does not fit.
    static std::string storePageAddress(const std::string& pattern, const std::string& packageName);
    static bool isPackageName(const std::string& packageName);
};
