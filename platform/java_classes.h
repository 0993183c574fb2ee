#pragma once
// The Java classes of the application's Java side and the native methods they call, named once
// so the game's bridges and the platform's stand-ins agree. JNI form uses '/', dotted form '.'.

namespace engine {

inline constexpr const char* kActivityJavaClass = "org/colony/app/AppActivity";
inline constexpr const char* kActivityDottedName = "org.colony.app.AppActivity";
inline constexpr const char* kMetapsJavaClass = "org/colony/app/Metaps";
inline constexpr const char* kMetapsReceiverJavaClass = "org/colony/app/MetapsReceiver";
inline constexpr const char* kZandorJavaClass = "jp/yorv/Zandor/Zandor";
inline constexpr const char* kAppCPluginJavaClass = "jp/appc/cloud/AppCCloudPlugin";

// Native methods the Java side calls into the game.
inline constexpr const char* kNativePostPurchasePointNotification = "postPurchasePointNotification";
inline constexpr const char* kNativePostShareNotification = "postShareNotification";
inline constexpr const char* kNativeSetAppCInitialized = "setAppCInitialized";
inline constexpr const char* kNativeGetRewardPoint = "GetRewardPoint";

}  // namespace engine
