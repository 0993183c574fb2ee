// The bridges to the Java side: every game call reaches one static Java method with the class,
// name, JNI signature and arguments the Java side declares, and a missing method is harmless.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/Adfurikun.h"
#include "ads/AppShare.h"
#include "ads/GoogleAnalytics.h"
#include "ads/LobiInterface.h"
#include "ads/LocalNotification.h"
#include "ads/Metaps.h"
#include "ads/OpenUrl.h"
#include "ads/Review.h"
#include "platform/java_classes.h"
#include "platform/store.h"
#include "support/AdsSession.h"
#include "support/LogCapture.h"

namespace {

using engine::CallJournal;
using engine::JavaBridge;
using engine::PlatformCall;

// One bridge call and the exact Java call it must produce. The same rows serve the test with the
// methods present and the one with them missing.
struct JavaCallCase {
    const char* name;
    // std::function takes both plain functions and lambdas; the lambdas bind arguments and discard
    // results such as the text of getVersionNo.
    std::function<void()> call;
    std::string javaClass;
    std::string method;
    // JNI form: parameter types in parentheses, then the return type. For example
    // "(Ljava/lang/String;II)V" takes a String and two ints and returns nothing.
    std::string signature;
    // The journal records arguments as text whatever their Java type, so the int 3600 is expected
    // as "3600".
    std::vector<std::string> args;
};

const std::string kActivity = engine::kActivityJavaClass;
const std::string kZandor = engine::kZandorJavaClass;
// Signature of a method taking one String and returning nothing.
constexpr const char* kString1 = "(Ljava/lang/String;)V";

// Some rows pin a conversion as well as a target: share kind 0 becomes "twitter.android" and 1
// "facebook.katana", the event value 42 never reaches Java, and null share text arrives as "". The
// two ranking rows expect zeros, so they need a store without saved scores.
std::vector<JavaCallCase> javaCallCases() {
    return {
        {"loadInterstitial", Adfurikun::loadInterstitial, kActivity, "loadIntersAd", "()V", {}},
        {"showInterstitial", Adfurikun::showInterstitial, kActivity, "showIntersAd", "()V", {}},
        {"loadBannerAd", Adfurikun::loadBannerAd, kActivity, "loadBannerAd", "()V", {}},
        {"showBannerAd", Adfurikun::showBannerAd, kActivity, "showBannerAd", "()V", {}},
        {"hideBannerAd", Adfurikun::hideBannerAd, kActivity, "hideBannerAd", "()V", {}},
        {"loadIconAd", Adfurikun::loadIconAd, kActivity, "loadIconAd", "()V", {}},
        {"showIconAd", Adfurikun::showIconAd, kActivity, "showIconAd", "()V", {}},
        {"hideIconAd", Adfurikun::hideIconAd, kActivity, "hideIconAd", "()V", {}},
        {"showWall", Adfurikun::showWall, kActivity, "showWall", "()V", {}},
        {"offerWall", Metaps::offerWall, engine::kMetapsJavaClass, "goMetapsOfferWall", "()V", {}},
        {"getVersionNo", [] { Zandor::getVersionNo(); }, kZandor, "getVersionNo", "()Ljava/lang/String;", {}},
        {"getUniqueId", [] { Zandor::getUniqueId(); }, kZandor, "getUniqueId", "()Ljava/lang/String;", {}},
        {"shareTwitter", [] { ext::AppShare::showShareDialog("遊んでます #colony", 0); }, kActivity,
         "showShareDialogJava", "(Ljava/lang/String;Ljava/lang/String;)V", {"遊んでます #colony", "twitter.android"}},
        {"shareFacebook", [] { ext::AppShare::showShareDialog("text", 1); }, kActivity, "showShareDialogJava",
         "(Ljava/lang/String;Ljava/lang/String;)V", {"text", "facebook.katana"}},
        {"trackView", [] { ext::GoogleAnalytics::trackView("プレイ中"); }, kActivity, "trackView", kString1,
         {"プレイ中"}},
        {"trackEvent", [] { ext::GoogleAnalytics::trackEvent("RESULT", "release", "class01", 0); }, kActivity,
         "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"RESULT", "release", "class01"}},
        {"trackEventDropsValue", [] { ext::GoogleAnalytics::trackEvent("RESULT", "a", "b", 42); }, kActivity,
         "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"RESULT", "a", "b"}},
        {"presentRanking", LobiInterface::presentRanking, kActivity, "presentRanking", "()V", {}},
        {"sendRankingEmptyStore", LobiInterface::sendRanking, kActivity, "sendRanking",
         "(Ljava/lang/String;Ljava/lang/String;JJ)V", {"fecundity", "door_tap", "0", "0"}},
        {"sendReincarnationRanking", LobiInterface::sendReincarnationRanking, kActivity, "sendReincarnationRanking",
         "(Ljava/lang/String;J)V", {"reincarnation", "0"}},
        {"showLocalNotification", [] { LocalNotification::show("魔物が来ます", 3600, 2); }, kActivity,
         "showLocalNotification", "(Ljava/lang/String;II)V", {"魔物が来ます", "3600", "2"}},
        {"cancelLocalNotification", [] { LocalNotification::cancel(555); }, kActivity, "cancelLocalNotification",
         "(I)V", {"555"}},
        {"showOpenUrl", [] { OpenUrl::show("https://example.com/store?id=a&b=c"); }, kActivity, "showOpenUrl",
         kString1, {"https://example.com/store?id=a&b=c"}},
        {"getApiLevel", [] { OpenUrl::getApiLevel(); }, kActivity, "getApiLevel", "()I", {}},
        {"reviewPopup", ext::Review::popupShow, kActivity, "ReviewGoogleReview", "()V", {}},
        {"nullTextIsEmpty", [] { ext::AppShare::showShareDialog(nullptr, 0); }, kActivity, "showShareDialogJava",
         "(Ljava/lang/String;Ljava/lang/String;)V", {"", "twitter.android"}},
    };
}

class JavaBridges : public testing_support::AdsSession {};

TEST_F(JavaBridges, EachCallReachesItsJavaMethodOnce) {
    for (const auto& c : javaCallCases()) {
        SCOPED_TRACE(c.name);
        // Several rows use the same Java method, so each must start from an empty journal for the
        // count of one to hold.
        CallJournal::clear();
        c.call();
        const auto calls = CallJournal::calls();
        ASSERT_EQ(calls.size(), 1u);
        const PlatformCall& call = calls.front();
        EXPECT_EQ(call.service, "java");
        EXPECT_EQ(call.javaClass, c.javaClass);
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.signature);
        // Compares the whole list, so order and number of arguments count along with their values.
        EXPECT_EQ(call.args, c.args);
    }
}

TEST_F(JavaBridges, AMissingMethodCallsNothingAndGivesTheDefault) {
    for (const auto& c : javaCallCases()) {
        SCOPED_TRACE(c.name);
        // The mark is not undone within the test. Rows sharing a method mark it again harmlessly,
        // and the checks after the loop depend on the marks still being in place.
        JavaBridge::setMethodMissing(c.javaClass, c.method);
        CallJournal::clear();
        c.call();
        EXPECT_EQ(CallJournal::calls().size(), 0u);
    }
    // Answers are configured for methods already marked missing, to show that the missing mark
    // wins: the results stay "" and 0, not "1.2.0" and 33.
    JavaBridge::setStringAnswer(kZandor, "getVersionNo", "1.2.0");
    JavaBridge::setIntAnswer(kActivity, "getApiLevel", 33);
    EXPECT_EQ(Zandor::getVersionNo(), "");
    EXPECT_EQ(Zandor::getUniqueId(), "");
    EXPECT_EQ(OpenUrl::getApiLevel(), 0);
}

// The defaults have to be read first, because once an answer is set the same calls return it.
TEST_F(JavaBridges, ResultsComeFromTheJavaSide) {
    EXPECT_EQ(Zandor::getVersionNo(), "") << "nothing configured: empty text";
    EXPECT_EQ(OpenUrl::getApiLevel(), 0);
    JavaBridge::setStringAnswer(kZandor, "getVersionNo", "1.2.0");
    JavaBridge::setStringAnswer(kZandor, "getUniqueId", "a1b2-c3");
    JavaBridge::setIntAnswer(kActivity, "getApiLevel", 33);
    EXPECT_EQ(Zandor::getVersionNo(), "1.2.0");
    EXPECT_EQ(Zandor::getUniqueId(), "a1b2-c3");
    EXPECT_EQ(OpenUrl::getApiLevel(), 33);
}

// Kinds 0 and 1 are the ones that open a sheet; 2 and -1 are the nearest values on either side.
TEST_F(JavaBridges, AnUnknownShareKindOpensNoSheet) {
    ext::AppShare::showShareDialog("text", 2);
    ext::AppShare::showShareDialog("text", -1);
    EXPECT_EQ(CallJournal::countOf("java", "showShareDialogJava"), 0u);
}

TEST_F(JavaBridges, OnlyWebAndStoreAddressesAreOpened) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=jp.example.colony", true},
        {"http://example.com/", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=jp.example.colony", true},
        {nullptr, false},
        {"", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"file:///data/data/jp.example.colony/shared_prefs", false},
        {"content://sms/inbox", false},
        {"tel:0120000000", false},
        {"http:/example.com", false},
        {" https://example.com", false},
        {"://example.com", false},
        {"example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url != nullptr ? c.url : "(null)");
        CallJournal::clear();
        // Created anew for each address, so the count of one below belongs to this address and not
        // to an earlier refusal.
        LogCapture log;
        OpenUrl::show(c.url);
        const auto calls = CallJournal::callsTo("java", "showOpenUrl");
        ASSERT_EQ(calls.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(calls.front().args, std::vector<std::string>{c.url});
        } else {
            // A refusal has to leave exactly one log message, for null and empty addresses too.
            EXPECT_EQ(log.countContaining("OpenUrl: only http, https and store addresses are opened"), 1u);
        }
    }
}

// A fitting pattern holds exactly one %s and no other conversion. In the package name, letters,
// digits, dots and underscores pass; an empty name, a space, '&', '/', non-ASCII text or an
// embedded zero byte gives an empty address.
TEST_F(JavaBridges, TheStorePageIsBuiltOnlyFromAPlainPackageNameAndAFittingPattern) {
    const std::string pattern = "https://play.google.com/store/apps/details?id=%s";
    const struct {
        std::string pattern;
        // A std::string and not a C string, because one row contains a zero byte. Its explicit
        // length 17 is 10 for "jp.example", 1 for the zero and 6 for "colony"; read as a C string
        // it would shrink to the acceptable "jp.example".
        std::string packageName;
        std::string address;  // empty: refused
    } cases[] = {
        {pattern, "jp.example.colony", "https://play.google.com/store/apps/details?id=jp.example.colony"},
        {pattern, "jp.Example_2.colony9", "https://play.google.com/store/apps/details?id=jp.Example_2.colony9"},
        {"market://details?id=%s", "jp.example.colony", "market://details?id=jp.example.colony"},
        {pattern, "", ""},
        {pattern, "jp.example.colony&referrer=evil", ""},
        {pattern, "jp.example/../colony", ""},
        {pattern, "jp.example colony", ""},
        {pattern, "jp.例え.colony", ""},
        {pattern, std::string("jp.example\0colony", 17), ""},
        {"https://example.com/%s/%s", "jp.example.colony", ""},
        {"https://example.com/%d", "jp.example.colony", ""},
        {"https://example.com/%n", "jp.example.colony", ""},
        {"https://example.com/", "jp.example.colony", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " / " + c.packageName);
        EXPECT_EQ(OpenUrl::storePageAddress(c.pattern, c.packageName), c.address);
    }
    // A pattern that builds some other kind of address is still not opened.
    CallJournal::clear();
    // The pointer from c_str() belongs to a temporary that lives until the end of this statement,
    // so it is valid during show but must not be kept beyond it.
    OpenUrl::show(OpenUrl::storePageAddress("javascript:go('%s')", "jp.example.colony").c_str());
    EXPECT_EQ(CallJournal::countOf("java", "showOpenUrl"), 0u);
}

struct RankingCase {
    // Scores are given as the text put in the store, which allows values no number type could
    // hold, as well as text that is no number.
    const char* fecundity;
    const char* taps;
    std::string expectedFecundity;
    std::string expectedTaps;
};

// The empty store's scores (0 and 0) are in the table above.
TEST_F(JavaBridges, SendRankingScoresTheStoredRateAndTaps) {
    // The rate is multiplied by ten and cut to a whole number: 123.456789 gives 1234.56789 and so
    // 1234, while 0.09 gives 0.9 and so 0. Taps are sent unscaled. Values too large for a signed
    // 64-bit integer stop at its maximum, and text that does not parse counts as 0.
    const RankingCase cases[] = {
        {"123.456789", "99", "1234", "99"},  // one decimal kept, truncated
        {"0.09", "0", "0", "0"},
        {"5000000000.5", "12345678901", "50000000005", "12345678901"},  // beyond 32 bits
        {"1e300", "99999999999999999999999", "9223372036854775807", "9223372036854775807"},  // saturates
        {"abc", "x12", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fecundity);
        // Every round overwrites both keys, so no score from the previous case remains in the
        // store.
        game->store().setStringForKey("fecundity", c.fecundity);
        game->store().setStringForKey("tap_count", c.taps);
        // Without this, a round that sent nothing could be judged by the previous round's call.
        CallJournal::clear();
        LobiInterface::sendRanking();
        EXPECT_EQ(CallJournal::lastCallTo("java", "sendRanking").args,
                  (std::vector<std::string>{"fecundity", "door_tap", c.expectedFecundity, c.expectedTaps}));
    }
}

TEST_F(JavaBridges, SendReincarnationRankingSendsTheStoredCount) {
    // Stored as an integer, unlike the rate and taps, which are stored as text. The count is sent
    // as it is, 3 becoming "3", without the factor of ten used for the rate.
    game->store().setIntegerForKey("reincarnation", 3);
    LobiInterface::sendReincarnationRanking();
    EXPECT_EQ(CallJournal::lastCallTo("java", "sendReincarnationRanking").args,
              (std::vector<std::string>{"reincarnation", "3"}));
}

}  // namespace
