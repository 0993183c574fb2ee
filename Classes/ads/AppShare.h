#pragma once
// The phone's share sheet for Twitter and Facebook; its end comes back as "postShareNotification".

namespace ext {

class AppShare final {
public:
    enum Kind { kTwitter = 0, kFacebook = 1 };

    static void showShareDialog(const char* text, int kind);

private:
    static void showShareDialogJni(const char* text, const char* targetPackage);
};

}  // namespace ext
