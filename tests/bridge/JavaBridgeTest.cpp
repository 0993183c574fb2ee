/*
 * Exercises the C++ to Java direction of JavaBridge: a call is checked against its class name,
 * signature and arguments, and only a call that passes is journaled, handed to a handler and given
 * the answer set for it. A failed lookup leaves one log line, no journal entry and the default
 * result. The tests read outcomes through CallJournal and the fixture's logLines. Answers,
 * handlers and missing marks are static state, so they last until JavaBridge::reset.
 */
#include <cstdint>
#include <limits>

#include "bridge/BridgeTest.h"
#include "platform/java_classes.h"

using engine::CallJournal;
using engine::JavaArg;
using engine::JavaBridge;
using engine::kActivityJavaClass;
using engine::kZandorJavaClass;

using JavaBridgeTest = BridgeTest;

TEST_F(JavaBridgeTest, EachCallIsRecordedWithClassMethodSignatureAndArguments) {
    // Each J in the signature takes a 64-bit value, which is why the two numbers are spelled
    // int64_t; 1234567890123 would not fit an I.
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "sendRanking", "(Ljava/lang/String;Ljava/lang/String;JJ)V",
                                     {"fecundity", "door_tap", int64_t{1234567890123}, int64_t{-5}});
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "showLocalNotification", "(Ljava/lang/String;II)V",
                                     {"レイドが来ました", 3600, 7});
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "loadIntersAd", "()V");

    const auto calls = CallJournal::calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].service, "java");
    EXPECT_EQ(calls[0].javaClass, kActivityJavaClass);
    EXPECT_EQ(calls[0].method, "sendRanking");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;Ljava/lang/String;JJ)V");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"fecundity", "door_tap", "1234567890123", "-5"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"レイドが来ました", "3600", "7"}));
    EXPECT_TRUE(calls[2].args.empty());
    EXPECT_EQ(CallJournal::countOf("java", "loadIntersAd"), 1u);
    EXPECT_TRUE(logLines.empty());
}

// The journal keeps arguments as text, so each kind needs a form that loses nothing. The lowest
// int64_t keeps all its digits, and 0.1 is written as 0.1, not as a padded or long binary
// expansion.
TEST_F(JavaBridgeTest, ArgumentsOfEveryKindAreWrittenSoTheyReadBack) {
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "mixed", "(Ljava/lang/String;JZDF)V",
                                     {"", int64_t{std::numeric_limits<int64_t>::min()}, true, 0.1, -2.5});
    EXPECT_EQ(CallJournal::lastCallTo("java", "mixed").args,
              (std::vector<std::string>{"", "-9223372036854775808", "true", "0.1", "-2.5"}));
}

TEST_F(JavaBridgeTest, UnsetAnswersAreEmptyAndZeroAndSetOnesAreGiven) {
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kZandorJavaClass, "getVersionNo", "()Ljava/lang/String;"), "");
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kActivityJavaClass, "getApiLevel", "()I"), 0);
    EXPECT_EQ(JavaBridge::callStaticLongMethod(kActivityJavaClass, "getTime", "()J"), 0);

    JavaBridge::setStringAnswer(kZandorJavaClass, "getVersionNo", "1.0.3");
    JavaBridge::setStringAnswer(kZandorJavaClass, "getUniqueId", "端末-42");
    JavaBridge::setIntAnswer(kActivityJavaClass, "getApiLevel", 19);
    // 2^40 is beyond 32 bits on purpose: the long call below must return it whole, while the int
    // call on the same answer must stop at 2147483647 instead of wrapping.
    JavaBridge::setIntAnswer(kActivityJavaClass, "getTime", int64_t{1} << 40);
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kZandorJavaClass, "getVersionNo", "()Ljava/lang/String;"), "1.0.3");
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kZandorJavaClass, "getUniqueId", "()Ljava/lang/String;"), "端末-42");
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kActivityJavaClass, "getApiLevel", "()I"), 19);
    EXPECT_EQ(JavaBridge::callStaticLongMethod(kActivityJavaClass, "getTime", "()J"), int64_t{1} << 40);
    // An answer set for one class is not another class's.
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kActivityJavaClass, "getVersionNo", "()Ljava/lang/String;"), "");
    // An int call clamps what does not fit.
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kActivityJavaClass, "getTime", "()I"), std::numeric_limits<int>::max());
    // countOf matches service and method but not class: two calls went to kZandorJavaClass and one
    // to kActivityJavaClass, which makes three.
    EXPECT_EQ(CallJournal::countOf("java", "getVersionNo"), 3u);
}

// A missing mark outranks an answer already set for the same method, so the defaults come back
// although "abc" and 21 are stored.
TEST_F(JavaBridgeTest, AMissingMethodDoesNothingButOneLogLineAndGivesTheDefault) {
    JavaBridge::setStringAnswer(kZandorJavaClass, "getUniqueId", "abc");
    JavaBridge::setIntAnswer(kActivityJavaClass, "getApiLevel", 21);
    JavaBridge::setMethodMissing(kZandorJavaClass, "getUniqueId");
    JavaBridge::setMethodMissing(kActivityJavaClass, "getApiLevel");
    JavaBridge::setMethodMissing(kActivityJavaClass, "trackView");

    // Asking with hasStaticMethod writes no log line; the first failed call below still brings the
    // count to exactly one.
    EXPECT_FALSE(JavaBridge::hasStaticMethod(kZandorJavaClass, "getUniqueId", "()Ljava/lang/String;"));
    EXPECT_TRUE(JavaBridge::hasStaticMethod(kZandorJavaClass, "getVersionNo", "()Ljava/lang/String;"));

    EXPECT_EQ(JavaBridge::callStaticStringMethod(kZandorJavaClass, "getUniqueId", "()Ljava/lang/String;"), "");
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kActivityJavaClass, "getApiLevel", "()I"), 0);
    EXPECT_EQ(logLines.size(), 2u);
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "trackView", "(Ljava/lang/String;)V", {"プレイ中"});
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_NE(logLines[2].find("trackView"), std::string::npos);
    EXPECT_EQ(logLines[2].find("プレイ中"), std::string::npos) << "arguments are never logged";
    // Calls whose lookup failed never reach the journal, so its counts cover only calls that went
    // through.
    EXPECT_TRUE(CallJournal::calls().empty());

    // Passing false lifts the mark again, and the same call is then recorded as usual.
    JavaBridge::setMethodMissing(kActivityJavaClass, "trackView", false);
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "trackView", "(Ljava/lang/String;)V", {"プレイ中"});
    EXPECT_EQ(CallJournal::countOf("java", "trackView"), 1u);
}

TEST_F(JavaBridgeTest, ACallThatDoesNotFitItsSignatureFailsTheLookup) {
    // One bad call: what names the case in a failure message, and the other fields are handed to
    // callStaticVoidMethod unchanged.
    struct Case {
        const char* what;
        const char* javaClass;
        const char* signature;
        std::vector<JavaArg> args;
    };
    const Case cases[] = {
        {"dotted class name", "org.colony.app.AppActivity", "()V", {}},
        {"empty signature", kActivityJavaClass, "", {}},
        {"no closing parenthesis", kActivityJavaClass, "(I", {1}},
        {"unknown type code", kActivityJavaClass, "(Q)V", {1}},
        {"unterminated class", kActivityJavaClass, "(Ljava/lang/String)V", {"x"}},
        {"text after the result", kActivityJavaClass, "()VV", {}},
        {"void call with a result", kActivityJavaClass, "()I", {}},
        {"too few arguments", kActivityJavaClass, "(Ljava/lang/String;II)V", {"text", 1}},
        {"too many arguments", kActivityJavaClass, "(I)V", {1, 2}},
        {"text where a long goes", kActivityJavaClass, "(J)V", {"5"}},
        {"an int beyond 32 bits", kActivityJavaClass, "(I)V", {int64_t{1} << 33}},
        {"a bool where an int goes", kActivityJavaClass, "(I)V", {true}},
        {"a number where text goes", kActivityJavaClass, "(Ljava/lang/String;)V", {3}},
        {"an object other than text", kActivityJavaClass, "(Landroid/app/Activity;)V", {"x"}},
        {"an array", kActivityJavaClass, "([I)V", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so the check below means one line per bad call and not a running
        // total.
        logLines.clear();
        JavaBridge::callStaticVoidMethod(c.javaClass, "method", c.signature, c.args);
        EXPECT_EQ(logLines.size(), 1u);
    }
    EXPECT_TRUE(CallJournal::calls().empty());

    logLines.clear();
    // The result type must match the kind of call too: a string call on a signature returning I,
    // and an int call on one returning a String, both fail and give their defaults.
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kActivityJavaClass, "getApiLevel", "()I"), "");
    EXPECT_EQ(JavaBridge::callStaticIntMethod(kActivityJavaClass, "getVersionNo", "()Ljava/lang/String;"), 0);
    EXPECT_EQ(logLines.size(), 2u);
    // A signature that cannot be parsed makes the method count as absent, even though nothing
    // marked it missing.
    EXPECT_FALSE(JavaBridge::hasStaticMethod(kActivityJavaClass, "method", "(Q)V"));
}

// The handler sees the arguments as JavaArg values and turns them into text for comparison. It
// fires for its own class and method pair only, so otherMethod leaves seen alone.
TEST_F(JavaBridgeTest, AStaticMethodHandlerRunsOnEachCallAfterItIsRecordedAndNotOnAFailedLookup) {
    std::vector<std::vector<std::string>> seen;
    JavaBridge::onStaticMethodCalled(kActivityJavaClass, "showShareDialogJava", [&](const std::vector<JavaArg>& args) {
        // The call is already in the journal when the handler runs.
        EXPECT_EQ(CallJournal::countOf("java", "showShareDialogJava"), seen.size() + 1);
        std::vector<std::string> texts;
        for (const auto& arg : args) texts.push_back(arg.toString());
        seen.push_back(texts);
    });
    const char* signature = "(Ljava/lang/String;Ljava/lang/String;)V";
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "showShareDialogJava", signature, {"a", "twitter.android"});
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "showShareDialogJava", "(I)V", {"not an int"});
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "otherMethod", signature, {"b", "c"});
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "showShareDialogJava", signature, {"d", "facebook.android"});
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"a", "twitter.android"}, {"d", "facebook.android"}}));

    // Handlers go with the reset as well, so the next call finds none and seen stays at two
    // entries.
    JavaBridge::reset();
    JavaBridge::callStaticVoidMethod(kActivityJavaClass, "showShareDialogJava", signature, {"e", "f"});
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(JavaBridgeTest, ResetForgetsAnswersAndMissingMarks) {
    JavaBridge::setStringAnswer(kZandorJavaClass, "getVersionNo", "9");
    JavaBridge::setMethodMissing(kActivityJavaClass, "getApiLevel");
    // One stored answer and one missing mark are in place here; after the reset the method answers
    // with empty text and the other one exists again.
    JavaBridge::reset();
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kZandorJavaClass, "getVersionNo", "()Ljava/lang/String;"), "");
    EXPECT_TRUE(JavaBridge::hasStaticMethod(kActivityJavaClass, "getApiLevel", "()I"));
}

// A reader that cannot convert gives zero, false or empty text instead of failing. Doubles are cut
// toward zero, so -2.9 reads as -2 and not -3, and 1e300 saturates at the int64_t maximum. Text is
// never parsed: "12" reads as 0 and "true" as false. In the other direction text() does not format
// numbers, so 7 gives "".
TEST_F(JavaBridgeTest, JavaArgReadersConvertBetweenKinds) {
    EXPECT_EQ(JavaArg(true).integer(), 1);
    EXPECT_TRUE(JavaArg(int64_t{2}).boolean());
    EXPECT_EQ(JavaArg(1e300).integer(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(JavaArg(-2.9).integer(), -2);
    EXPECT_EQ(JavaArg("12").integer(), 0);
    EXPECT_FALSE(JavaArg("true").boolean());
    EXPECT_EQ(JavaArg(static_cast<const char*>(nullptr)).text(), "");
    EXPECT_EQ(JavaArg(7).text(), "");
    // An index past the end yields an argument that reads as false, so a handler can ask for an
    // optional argument without checking the size first.
    EXPECT_EQ(engine::javaArgAt({}, 3).boolean(), false);
    EXPECT_EQ(engine::javaArgAt({JavaArg(5)}, 0).integer(), 5);
}
