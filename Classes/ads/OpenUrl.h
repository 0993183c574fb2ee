#pragma once
// Store and web addresses opened by the phone, and the platform's API level.

class OpenUrl final {
public:
    static void show(const char* url);
    // 0 when the Java side cannot tell.
    static int getApiLevel();
};
