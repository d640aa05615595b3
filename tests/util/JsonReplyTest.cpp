// Replies of the promotion service are read only when they have the shape
// the game expects: anything else reads as absent, never as a crash.
#include <gtest/gtest.h>

#include <string>

#include "Util/JsonReply.h"

namespace {

TEST(JsonReply, OnlyAnObjectAtTheTopIsAReply) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    struct Case {
        const char* name;
        const char* text;
        bool reply;
    };
    const Case cases[] = {
        {"object", R"({"status":1})", true},
        {"empty object", "{}", true},
        {"array", R"([{"status":1}])", false},
        {"number", "1", false},
        {"text", R"("status")", false},
        {"null", "null", false},
        {"empty", "", false},
        {"cut short", R"({"status":)", false},
        {"html page", "<html><body>Sign in to the network</body></html>", false},
        {"trailing junk", R"({"status":1} x)", false},
        {"nested far too deep", deep.c_str(), false},
        {"no text at all", nullptr, false},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        EXPECT_EQ(JsonReply::parseObject(c.text, doc), c.reply) << c.name;
    }
}

// Half of a surrogate pair escaped alone (a broken name in one app of a list)
// reads as U+FFFD, as the settings file reads it, and the rest of the reply
// stands; a whole pair, and what only looks like an escape, stay as they are.
TEST(JsonReply, HalfOfASurrogatePairReadsAsTheReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        const char* text;  // the value of "name"
        std::string read;
    };
    const Case cases[] = {
        {"a lone high half", R"(\ud800)", fffd},
        {"a lone low half", R"(a\uDC00b)", "a" + fffd + "b"},
        {"two high halves", R"(\ud800\ud800)", fffd + fffd},
        {"a high half before a letter", R"(\uD800\u0041)", fffd + "A"},
        {"a low half before a high one", R"(\udc00\ud800)", fffd + fffd},
        {"a whole pair", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {"a pair, then a lone high half", R"(\ud83d\ude00\ud83d)", "\xF0\x9F\x98\x80" + fffd},
        {"an escaped backslash, then u", R"(\\ud800)", "\\ud800"},
        {"a lone half after other escapes", R"(\"\n\ud800\t)", "\"\n" + fffd + "\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = std::string(R"({"list":[{"name":")") + c.text +
                                  R"("},{"name":"Gem Rush"}],"status":1,"k\ud800":2})";
        rapidjson::Document doc;
        ASSERT_TRUE(JsonReply::parseObject(reply.c_str(), doc)) << reply;
        const rapidjson::Value* list = JsonReply::array(doc, "list");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Size(), 2u);
        EXPECT_EQ(JsonReply::text((*list)[0], "name"), c.read);
        EXPECT_EQ(JsonReply::text((*list)[1], "name"), "Gem Rush");
        EXPECT_EQ(JsonReply::integer(doc, "status"), 1);
        EXPECT_EQ(JsonReply::integer(doc, ("k" + fffd).c_str()), 2) << "in a key too";
    }
    // A lone low half on its own, which RapidJSON would take as bytes that
    // are no UTF-8, reads the same way.
    rapidjson::Document lows;
    ASSERT_TRUE(JsonReply::parseObject(R"({"name":"a\udc00b\uDFFF"})", lows));
    EXPECT_EQ(JsonReply::text(lows, "name"), "a" + fffd + "b" + fffd);
    // Anything else broken still breaks the reply.
    for (const char* broken : {R"({"name":"\u12G4"})", R"({"name":"\ud800\u12"})", R"({"name":"\x"})"}) {
        rapidjson::Document doc;
        EXPECT_FALSE(JsonReply::parseObject(broken, doc)) << broken;
    }
}

TEST(JsonReply, MembersOfAnotherTypeReadAsAbsent) {
    rapidjson::Document doc;
    ASSERT_TRUE(JsonReply::parseObject(
        R"({"linkmarket":"https://x/app","linkimage":null,"isforce":"1","status":1,"big":4294967296,)"
        R"("half":1.5,"flag":true,"list":{"name":"not a list"},"apps":[1,{"name":"A"}],"name":7})",
        doc));
    EXPECT_EQ(JsonReply::text(doc, "linkmarket"), "https://x/app");
    EXPECT_EQ(JsonReply::text(doc, "linkimage"), "");  // null
    EXPECT_EQ(JsonReply::text(doc, "linkdown"), "");   // missing
    EXPECT_EQ(JsonReply::text(doc, "name"), "");       // a number
    EXPECT_EQ(JsonReply::integer(doc, "status"), 1);
    EXPECT_EQ(JsonReply::integer(doc, "isforce"), 0);  // a text
    EXPECT_EQ(JsonReply::integer(doc, "big"), 0);      // past an int
    EXPECT_EQ(JsonReply::integer(doc, "half"), 0);     // not whole
    EXPECT_EQ(JsonReply::integer(doc, "flag"), 0);
    EXPECT_EQ(JsonReply::integer(doc, "missing", -1), -1);
    EXPECT_EQ(JsonReply::array(doc, "list"), nullptr);  // an object
    EXPECT_EQ(JsonReply::array(doc, "missing"), nullptr);

    const rapidjson::Value* apps = JsonReply::array(doc, "apps");
    ASSERT_NE(apps, nullptr);
    ASSERT_EQ(apps->Size(), 2u);
    // An element that is not an object has only empty members.
    EXPECT_EQ(JsonReply::text((*apps)[0], "name"), "");
    EXPECT_EQ(JsonReply::integer((*apps)[0], "name", 3), 3);
    EXPECT_EQ(JsonReply::text((*apps)[1], "name"), "A");
}

}  // namespace
