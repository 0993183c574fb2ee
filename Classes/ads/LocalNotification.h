#pragma once
// Local notifications scheduled on the phone: the daily reminder and the raid warnings, by tag.

class LocalNotification final {
public:
    // Shows `text` after `seconds` from now under `tag`, replacing a pending one of the same tag.
    static void show(const char* text, int seconds, int tag);
    static void cancel(int tag);
};
