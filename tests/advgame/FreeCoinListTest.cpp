// The free-coin app list: which request a day and the stored flag send, what
// the switch's reply decides, how a list reply replaces the list, and when
// the menu hears of it. Against a loopback service, on a driven clock, in UTC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "AdvGame/PapModel.h"
#include "Menu/MenuScreen.h"
#include "engine/core/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/advgame/PromoFixture.h"

namespace promotest {
namespace {

// Served without the query strings, as hits are counted by path. The switch and the list have base
// addresses of their own in the game, but here one server answers both.
const char* const SWITCH_PATH = "/paymentgame/naptien/checkenablepayment";
const char* const LIST_PATH = "/MiniGame/service/getfreecoin";

// What these tests check depends on the date, so the fixture pins the time zone and the tests set
// the clock. Each check() then runs a whole exchange, and the server's hits, the stored flag and
// `app->listPap` tell what it did.
class FreeCoinListTest : public PromoTest {
protected:
    void SetUp() override {
        // The text is copied at once, because the setenv() below may make the pointer from
        // getenv() invalid.
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? tz : "";
        // An unset TZ and an empty one mean different things to the C library, so the empty text
        // alone could not tell TearDown() which to restore.
        hadTz_ = tz != nullptr;
        // Done before the base set-up, so that whatever it does with local time already happens in
        // UTC. tzset() makes the C library read the variable again.
        setenv("TZ", "UTC", 1);
        tzset();
        PromoTest::SetUp();
    }
    void TearDown() override {
        // The reverse of SetUp(): the game is taken down while UTC still holds, and only then does
        // the old zone return for the tests that follow.
        PromoTest::TearDown();
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // The driven clock at noon of that day.
    static void today(int year, int month, int day) {
        // The braces clear the fields not set below. Years count from 1900 and months from 0, so
        // 10 March 2024 is stored as 124, 2, 10.
        struct tm t {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = 12;
        // timegm() reads the fields as UTC and gives seconds; the clock takes milliseconds. The
        // cast comes before the multiplication so that it is done in 64 bits, as the result is far
        // beyond 32.
        eng::Clock::drive(static_cast<int64_t>(timegm(&t)) * 1000);
    }
    static bool flagStored() {
        // The default of false makes a flag that was never stored read as not set.
        return eng::KeyValueStore::instance().getBool(MyApp::KEY_REQUEST_GET_LIST_PAP.key, false);
    }
    static void storeFlag() {
        eng::KeyValueStore::instance().setBool(MyApp::KEY_REQUEST_GET_LIST_PAP.key, true);
    }

    void serveSwitch(const std::string& body, int status = 200) {
        server.serve(SWITCH_PATH, body, status, "application/json");
    }
    void serveList(const std::string& body, int status = 200) {
        server.serve(LIST_PATH, body, status, "application/json");
    }
    // Keeps the list's order, and gives an empty text for an entry without a name, so one
    // comparison checks count, order and names.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const eng::RefPtr<PapModel>& p : app->listPap) out.push_back(p->name);
        return out;
    }
    void giveList(const std::vector<std::string>& entries) {
        for (const std::string& name : entries) {
            PapModel* p = PapModel::create();
            p->name = name;
            app->listPap.emplace_back(p);
        }
    }
    // One checkShowPap, with every reply it leads to.
    void check() {
        // checkShowPap() only starts a request. idle() then runs until nothing is pending,
        // including the list request that a switch reply may set off, so the hits can be counted
        // afterwards.
        app->checkShowPap();
        EXPECT_TRUE(idle());
    }
    // Recognises the menu's reaction by a line it logs, so rewording that line breaks the test
    // that uses this.
    bool menuToldOfTheList() const { return logged("apps for the strip"); }

private:
    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(FreeCoinListTest, TheRequestsNameThisGameAtTheirBaseAddresses) {
    // One base ends in a slash and the other does not; both addresses must come out with a single
    // slash before the path.
    ASSERT_TRUE(PromoUrls::setPromoBase("http://promo.example:7982"));
    ASSERT_TRUE(PromoUrls::setSwitchBase("https://switch.example/"));
    const std::string lang = eng::deviceLanguageCode();
    // Compared whole, since the two requests differ in details: the switch writes "gameid", puts
    // the language before it and adds a version, while the list writes "gameId" and ends with the
    // language.
    EXPECT_EQ(MyApp::checkShowListPapUrl(),
              "https://switch.example/paymentgame/naptien/checkenablepayment"
              "?platform=ANDROID&lang=" +
                  lang + "&gameid=65&version=101");
    EXPECT_EQ(
        MyApp::getListPapUrl(),
        "http://promo.example:7982/MiniGame/service/getfreecoin?platform=ANDROID&gameId=65&lang=" + lang);
}

// ---- which request goes out -----------------------------------------------------

struct DateCase {
    const char* name;
    int year, month, day;
    bool flagBefore;
    bool asksList;  // else the switch
};
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateRuleTest : public FreeCoinListTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateRuleTest, OneRequestByTheDayOfTheYearAndTheStoredFlag) {
    const DateCase& c = GetParam();
    today(c.year, c.month, c.day);
    if (c.flagBefore) storeFlag();
    // Status 0 keeps the switch from leading to a list request, so a hit on the list can come only
    // from the date or the flag.
    serveSwitch(R"({"status":0})");
    serveList(R"({"list":[]})");
    check();
    EXPECT_EQ(server.hits(LIST_PATH), c.asksList ? 1 : 0);
    EXPECT_EQ(server.hits(SWITCH_PATH), c.asksList ? 0 : 1);
    EXPECT_EQ(flagStored(), c.flagBefore || c.asksList) << "asking for the list stores the flag";
}

// The limit is day 113 of the year, counting 1 January as 1: 31 + 28 + 31 + 23 for 23 April 2018,
// and 31 + 29 + 31 + 22 for 22 April 2020, a leap year. The year must be 2018 or later as well, so
// 1 June 2017 asks the switch although it is day 152. The day starts over each year: 5 January
// 2025 is day 5 and asks the switch again.
INSTANTIATE_TEST_SUITE_P(Days, DateRuleTest,
                         ::testing::Values(DateCase{"TenthOfMarch", 2024, 3, 10, false, false},
                                           DateCase{"TenthOfMarchOnceAskedBefore", 2024, 3, 10, true, true},
                                           DateCase{"FirstOfJune", 2024, 6, 1, false, true},
                                           DateCase{"TheDayBeforeIn2018", 2018, 4, 22, false, false},
                                           DateCase{"TheDayIn2018", 2018, 4, 23, false, true},
                                           DateCase{"TheDayInALeapYear", 2020, 4, 22, false, true},
                                           DateCase{"TheDayBeforeInALeapYear", 2020, 4, 21, false, false},
                                           DateCase{"SummerOf2017", 2017, 6, 1, false, false},
                                           DateCase{"NewYearsEve", 2023, 12, 31, false, true},
                                           DateCase{"EarlyJanuaryOfALaterYear", 2025, 1, 5, false, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct SwitchCase {
    const char* name;
    const char* body;
    int status;
    bool asksList;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchReplyTest : public FreeCoinListTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchReplyTest, OnlyStatusOneAsksForTheList) {
    const SwitchCase& c = GetParam();
    // Day 70 of 2024 with no flag stored, so the check has to go to the switch first.
    today(2024, 3, 10);
    serveSwitch(c.body, c.status);
    serveList(R"({"list":[{"name":"Gem Rush"}]})");
    check();
    EXPECT_EQ(server.hits(SWITCH_PATH), 1);
    EXPECT_EQ(server.hits(LIST_PATH), c.asksList ? 1 : 0);
    EXPECT_EQ(flagStored(), c.asksList);
    EXPECT_EQ(app->listPap.size(), c.asksList ? 1u : 0u);

    // The next check on the same day: the flag skips the switch, or the switch is asked again.
    check();
    // Hits add up over both checks: 1 means that the second went straight to the list, 2 that the
    // switch was asked again.
    EXPECT_EQ(server.hits(SWITCH_PATH), c.asksList ? 1 : 2);
}

// Only the number 1 switches the list on; the text "1" and true do not. The failed reply carries a
// body that would do so, so its status alone has to rule it out.
INSTANTIATE_TEST_SUITE_P(Replies, SwitchReplyTest,
                         ::testing::Values(SwitchCase{"StatusOne", R"({"status":1})", 200, true},
                                           SwitchCase{"StatusZero", R"({"status":0})", 200, false},
                                           SwitchCase{"StatusTwo", R"({"status":2})", 200, false},
                                           SwitchCase{"StatusAsText", R"({"status":"1"})", 200, false},
                                           SwitchCase{"StatusTrue", R"({"status":true})", 200, false},
                                           SwitchCase{"NoStatus", R"({"enable":1})", 200, false},
                                           SwitchCase{"AnArray", R"([{"status":1}])", 200, false},
                                           SwitchCase{"NotJson", "status=1", 200, false},
                                           SwitchCase{"Failed", R"({"status":1})", 500, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---- what a list reply does ------------------------------------------------------

struct ListCase {
    const char* name;
    const char* body;
    int status;
    bool replaced;                      // else the list keeps its two entries
    // Left empty and not looked at where the old list stays.
    std::vector<std::string> expected;  // names, when replaced
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListReplyTest : public FreeCoinListTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListReplyTest, AListReplyReplacesTheListAReplyOfAnotherShapeIsIgnored) {
    const ListCase& c = GetParam();
    // With two entries to begin with, a list emptied by a reply can be told from one left alone.
    giveList({"Old One", "Old Two"});
    // Day 153 of 2024, past the limit, so the list is asked for directly and no switch needs to be
    // served.
    today(2024, 6, 1);
    serveList(c.body, c.status);
    check();
    EXPECT_EQ(server.hits(LIST_PATH), 1);
    if (c.replaced) {
        EXPECT_EQ(names(), c.expected);
    } else {
        EXPECT_EQ(names(), (std::vector<std::string>{"Old One", "Old Two"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ListReplyTest,
    ::testing::Values(
        ListCase{"TwoApps",
                 R"({"list":[{"name":"Gem Rush","linkdown":"https://a","linkpic":"http://p/a.png"},)"
                 R"({"name":"Star Link","linkdown":"https://b","linkpic":"http://p/b.png"}]})",
                 200,
                 true,
                 {"Gem Rush", "Star Link"}},
        ListCase{"AnEmptyList", R"({"list":[]})", 200, true, {}},
        ListCase{"ElementsThatAreNotObjects",
                 R"({"list":[1,"x",null,[],{"name":"Real"}]})",
                 200,
                 true,
                 {"", "", "", "", "Real"}},
        // Half of a surrogate pair in one name costs that name's character, not the list.
        ListCase{"ALoneSurrogateInOneName",
                 R"({"list":[{"name":"Gem \ud800Rush"},{"name":"Star Link"}]})",
                 200,
                 true,
                 {"Gem \xEF\xBF\xBDRush", "Star Link"}},
        ListCase{"ListIsAnObject", R"({"list":{"name":"Gem Rush"}})", 200, false, {}},
        ListCase{"ListIsNull", R"({"list":null})", 200, false, {}},
        ListCase{"NoList", R"({"apps":[]})", 200, false, {}},
        ListCase{"AnArrayAtTheTop", R"([{"list":[]}])", 200, false, {}},
        ListCase{"NotJson", "<html>maintenance</html>", 200, false, {}},
        ListCase{"Failed", R"({"list":[]})", 404, false, {}}, ListCase{"EmptyBody", "", 200, false, {}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(FreeCoinListTest, EntriesTakeTheirTextsOnlyWhenTheyAreTexts) {
    today(2024, 6, 1);
    serveList(R"({"list":[{"name":"Gem Rush","linkdown":"https://store/gem","linkpic":null},)"
              R"({"name":7,"linkdown":{"u":1},"linkpic":"http://p/i.png","extra":true}]})");
    check();
    // ASSERT, because the lines below index both entries. It also shows that an entry with members
    // of the wrong type is kept, with those texts empty.
    ASSERT_EQ(app->listPap.size(), 2u);
    EXPECT_EQ(app->listPap[0]->name, "Gem Rush");
    EXPECT_EQ(app->listPap[0]->linkdown, "https://store/gem");
    EXPECT_EQ(app->listPap[0]->linkpic, "") << "a null icon address reads as none";
    EXPECT_EQ(app->listPap[1]->name, "");
    EXPECT_EQ(app->listPap[1]->linkdown, "");
    EXPECT_EQ(app->listPap[1]->linkpic, "http://p/i.png");
}

TEST_F(FreeCoinListTest, TheMenuHearsOfTheListOnlyWhenItIsTheCurrentScreen) {
    today(2024, 6, 1);
    serveList(R"({"list":[{"name":"Gem Rush"},{"name":"Star Link"}]})");

    pushProbe();  // a game, say
    // The check without the menu comes first, so the log cannot yet hold a line from the menu.
    check();
    EXPECT_EQ(app->listPap.size(), 2u) << "the list fills whatever is on screen";
    EXPECT_FALSE(menuToldOfTheList());

    eng::RefPtr<MenuScreen> menu(MenuScreen::create());
    menu->createAni();
    app->switchScreen(menu.get());
    ASSERT_EQ(app->getCurrentScreen(), menu.get());
    check();
    EXPECT_TRUE(menuToldOfTheList());
    // Two replies of two entries each have come by now; appending would have made 4.
    EXPECT_EQ(app->listPap.size(), 2u) << "replaced, not appended";
}

TEST_F(FreeCoinListTest, TheListHoldsEachAppOnceAndLetsTheReplacedOnesGo) {
    today(2024, 6, 1);
    serveList(R"({"list":[{"name":"Gem Rush"},{"name":"Star Link"}]})");
    check();
    ASSERT_EQ(app->listPap.size(), 2u);
    // Past the frame's end only the list holds its apps.
    for (const eng::RefPtr<PapModel>& p : app->listPap) EXPECT_EQ(p->referenceCount(), 1) << p->name;

    // A second holder keeps the replaced app alive so that it can still be examined. Its count is
    // 2 here, one for the list and one for `old`.
    eng::RefPtr<PapModel> old = app->listPap[0];
    serveList(R"({"list":[{"name":"Moon Drop"}]})");
    check();
    ASSERT_EQ(names(), std::vector<std::string>{"Moon Drop"});
    // A count of 2 would mean that the old list's hold was never given up.
    EXPECT_EQ(old->referenceCount(), 1) << "the replaced list let go of its app, once";
    EXPECT_EQ(app->listPap[0]->referenceCount(), 1);
}

}  // namespace
}  // namespace promotest
