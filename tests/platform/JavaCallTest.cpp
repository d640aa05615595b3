// The one call interface to the Java side: what a missing method logs for
// each of the game's calls, how the desktop registry finds a handler, which
// links leave the game, and the UTF-8 / UTF-16 conversion texts cross with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdvGame/AdvHelper.h"
#include "Platform/DesktopJava.h"
#include "Platform/DeviceHelper.h"
#include "Platform/FIRHelper.h"
#include "Platform/GameHelper.h"
#include "Platform/JavaMethods.h"
#include "Platform/Utf16.h"
#include "engine/core/Log.h"
#include "tests/platform/JavaRecorder.h"
#include "tests/support/Headless.h"

namespace {

// Exercises the calls from the game to Java without a real Java behind them. A test either
// installs no backend, registers handlers in a local registry, or lets a recorder note every call,
// and then checks the result, the handlers' output or the log. The fixture sends log lines into
// `logs`, so a test clears it, makes a call and reads the last line. The backend is one shared
// setting held as a plain pointer, so whoever installs a local registry has to take it out before
// that registry dies. The signature and text conversion tests need no backend.
class JavaCallTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::setLogSink([this](eng::LogLevel, const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        // The sink captured this fixture, so it is replaced here; left in place, a later log line
        // would be pushed into a destroyed vector.
        eng::setLogSink({});
        HeadlessTest::TearDown();
    }
    std::vector<std::string> logs;
};

TEST_F(JavaCallTest, AMissingMethodIsLoggedByItsNameAndSkipped) {
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    // The logged name is the Java method's, which can differ from the C++ one: shareApp logs
    // "share", submitScore logs "submitScoreGG" and showFull logs "showAdFull". The texts are
    // compared whole, so a change of wording in the log has to be made here too.
    const Case cases[] = {
        {[] { EXPECT_EQ(DeviceHelper::getDeviceId(), ""); }, "Can't not find static method getDeviceId"},
        {[] { GameHelper::openWeb("https://example.com/"); }, "Can't not find static method openWeb"},
        {[] { GameHelper::shareApp("Quenzel"); }, "Can't not find static method share"},
        {[] { GameHelper::submitScore(120, "zafirel_timing"); },
         "Can't not find static method submitScoreGG"},
        {[] { GameHelper::showLeaderBoard("zafirel_timing"); },
         "Can't not find static method showLeaderBoard"},
        {[] { FIRHelper::getIdxShowAds(); }, "Can't not find static method getIdxShowAds"},
        {[] { AdvHelper::showBanner(1, nullptr); }, "Can't not find static method showBanner"},
        {[] { AdvHelper::hideBanner(); }, "Can't not find static method hideBanner"},
        {[] { AdvHelper::showFull(nullptr, false); }, "Can't not find static method showAdFull"},
    };
    for (const Case& c : cases) {
        // A line left by the case before must not satisfy this one.
        logs.clear();
        c.call();
        // This one asserts rather than expects, because back() on an empty vector is undefined.
        ASSERT_FALSE(logs.empty()) << c.line;
        EXPECT_EQ(logs.back(), c.line);
    }
}

TEST_F(JavaCallTest, TheDesktopRegistryFindsAHandlerByClassNameAndSignature) {
    DesktopJava java;
    std::vector<std::string> seen;
    java.add(JavaMethods::OPEN_WEB,
             [&](const JavaCall::Args& a, std::string*) { seen.push_back(std::get<std::string>(a.at(0))); });
    java.add(JavaMethods::GET_DEVICE_ID, [](const JavaCall::Args&, std::string* out) { *out = "abc"; });
    // The backend is a pointer to a local, so calls go to `java` only until the reset at the end
    // of this test.
    JavaCall::setBackend(&java);

    EXPECT_EQ(JavaCall::callVoid(JavaMethods::OPEN_WEB, {std::string("https://a/")}),
              JavaCall::Result::Called);
    EXPECT_EQ(seen, std::vector<std::string>{"https://a/"});
    std::string id;
    EXPECT_EQ(JavaCall::callString(JavaMethods::GET_DEVICE_ID, {}, id), JavaCall::Result::Called);
    EXPECT_EQ(id, "abc");

    // The same name under another signature or class is another method.
    constexpr JavaCall::Method OTHER_SIGNATURE{JavaMethods::GAME_CLASS, "openWeb", "(I)V", "openWeb"};
    constexpr JavaCall::Method OTHER_CLASS{JavaMethods::GG_CLASS, "openWeb", "(Ljava/lang/String;)V",
                                           "openWeb"};
    // The arguments fit each signature, an int for (I)V and a string for the other, so NotFound
    // can only come from the lookup and not from a mismatch of arguments.
    EXPECT_EQ(JavaCall::callVoid(OTHER_SIGNATURE, {1}), JavaCall::Result::NotFound);
    EXPECT_EQ(JavaCall::callVoid(OTHER_CLASS, {std::string("x")}), JavaCall::Result::NotFound);
    EXPECT_EQ(seen.size(), 1u);
    java.remove(JavaMethods::GET_DEVICE_ID);
    EXPECT_EQ(JavaCall::callString(JavaMethods::GET_DEVICE_ID, {}, id), JavaCall::Result::NotFound);
    // `id` still held "abc" from the earlier call, so this shows that a failed string call empties
    // its output instead of leaving the old answer.
    EXPECT_EQ(id, "");
    // Only EXPECT checks stand above, so a failing one still reaches this line and no pointer to
    // the dead registry remains.
    JavaCall::setBackend(nullptr);
}

TEST_F(JavaCallTest, SignaturesGiveTheArgumentKinds) {
    struct Case {
        const char* signature;
        bool ok;
        const char* args;
        char ret;
    };
    const Case cases[] = {
        {"()V", true, "", 'V'},
        {"(IZ)V", true, "IZ", 'V'},
        {"(ILjava/lang/String;)V", true, "IS", 'V'},
        {"()Ljava/lang/String;", true, "", 'S'},
        {"(J)V", false, "", 0},                   // no 64-bit arguments here
        {"(Ljava/lang/Object;)V", false, "", 0},  // nor objects
        {"(I)I", false, "", 0},
        {"(I", false, "", 0},
        {"I)V", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string kinds;
        char ret = 0;
        EXPECT_EQ(JavaCall::parseSignature(c.signature, kinds, ret), c.ok) << c.signature;
        // Outputs are compared only for accepted signatures; the empty string and 0 in the refused
        // rows are fillers.
        if (c.ok) {
            EXPECT_EQ(kinds, c.args) << c.signature;
            EXPECT_EQ(ret, c.ret) << c.signature;
        }
    }
    // A method added to the list with a kind of argument the parser doesn't know fails here by
    // name, before the game ever calls it.
    for (const JavaCall::Method& m : JavaMethods::ALL) {
        std::string kinds;
        char ret = 0;
        EXPECT_TRUE(JavaCall::parseSignature(m.signature, kinds, ret)) << m.name;
    }
}

TEST_F(JavaCallTest, OnlyHttpHttpsAndStoreLinksLeaveTheGame) {
    // The recorder answers to every listed method, so an empty record means the link was stopped
    // on the C++ side and not that openWeb was missing.
    test::JavaRecorder java;
    struct Case {
        const char* link;
        bool forwarded;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.games.zafirel", true},
        {"http://example.com/", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"market://details?id=com.games.zafirel", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {" https://example.com/", false},
        {"httpx://example.com/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        logs.clear();
        GameHelper::openWeb(c.link);
        // take() also empties the record, so each case sees only its own call. The link must
        // arrive unchanged, capitals included.
        EXPECT_EQ(java.take(), c.forwarded ? "openWeb(" + std::string(c.link) + ")" : "") << c.link;
        if (!c.forwarded) {
            ASSERT_FALSE(logs.empty()) << c.link;
            EXPECT_NE(logs.back().find("not opening"), std::string::npos) << c.link;
        }
    }
}

// Each byte of a broken sequence becomes its own U+FFFD, not one for the whole sequence: the
// cut-off pair E2 82 gives two, and the four bytes past Unicode give four. The good bytes around
// them survive, as the "z" after the lone 80 shows.
TEST_F(JavaCallTest, TextsCrossAsUtf16AndBrokenBytesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        std::string back;  // utf8 after the round trip
    };
    const std::string FFFD = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"ascii", "Quenzel", u"Quenzel", "Quenzel"},
        {"two bytes", "caf\xC3\xA9", u"caf\u00e9", "caf\xC3\xA9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20ac", "\xE2\x82\xAC"},
        {"four bytes", "\xF0\x9F\x98\x80!", u"\U0001F600!", "\xF0\x9F\x98\x80!"},
        {"a lone continuation byte", "a\x80z", u"a\ufffdz", "a" + FFFD + "z"},
        {"cut short", "a\xE2\x82", u"a\ufffd\ufffd", "a" + FFFD + FFFD},
        {"overlong", "\xC0\xAF", u"\ufffd\ufffd", FFFD + FFFD},
        {"an encoded surrogate", "\xED\xA0\x80", u"\ufffd\ufffd\ufffd", FFFD + FFFD + FFFD},
        {"past Unicode", "\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd", FFFD + FFFD + FFFD + FFFD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16::fromUtf8(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(Utf16::toUtf8(Utf16::fromUtf8(c.utf8)), c.back) << c.name;
    }
    // A lone surrogate from Java is not text either.
    const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00};
    // The array has no terminator, so its length is passed. 0xD83D is followed by 'b' instead of a
    // low half, and 0xDE00 has no high half before it; each becomes one replacement and 'b' is
    // kept.
    EXPECT_EQ(Utf16::toUtf8(lone, 4), "a" + FFFD + "b" + FFFD);
}

}  // namespace
