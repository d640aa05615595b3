// The maker's service addresses: which base is taken (command line, then the
// environment, then the local stand-in), which texts are bases at all, and
// query values that cannot change what a request asks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "AdvGame/PromoUrls.h"
#include "engine/core/Log.h"

namespace {

// Base texts run as a table through normalisedBase, which answers with the cleaned base or an
// empty string. The choice test needs a fixture, because a base set by one call stays in force for
// later ones and the environment belongs to the whole process. The encoding test keeps no state
// and needs none.
struct BaseCase {
    const char* text;
    const char* base;  // "" when refused
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BaseCase.
void PrintTo(const BaseCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class BaseTextTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseTextTest, OnlyWebAddressesWithoutQueriesAreBases) {
    EXPECT_EQ(PromoUrls::normalisedBase(GetParam().text), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BaseTextTest,
    ::testing::Values(
        BaseCase{"http://127.0.0.1:7982", "http://127.0.0.1:7982"},
        BaseCase{"http://127.0.0.1:7982/", "http://127.0.0.1:7982"},
        BaseCase{"HTTPS://promo.example.com/api//", "HTTPS://promo.example.com/api"},
        BaseCase{"https://h", "https://h"}, BaseCase{"", ""}, BaseCase{"127.0.0.1:7982", ""},
        BaseCase{"ftp://h/", ""}, BaseCase{"file:///etc/passwd", ""}, BaseCase{"http://", ""},
        BaseCase{"http:///path", ""}, BaseCase{"http://h/?a=1", ""}, BaseCase{"http://h/#x", ""},
        BaseCase{"http://h /x", ""}, BaseCase{"http://h\n/x", ""}, BaseCase{"javascript:alert(1)", ""},
        // The port, when there is one, is a port.
        BaseCase{"http://[::1]:8080/x/", "http://[::1]:8080/x"}, BaseCase{"http://[::1]", "http://[::1]"},
        BaseCase{"http://h:65535", "http://h:65535"}, BaseCase{"http://user@h:1", "http://user@h:1"},
        BaseCase{"http://h:99999", ""}, BaseCase{"http://h:-1", ""}, BaseCase{"http://[::1", ""},
        BaseCase{"http://h:", ""}, BaseCase{"http://h:0", ""}, BaseCase{"http://h:65536", ""},
        BaseCase{"http://h:80x", ""}, BaseCase{"http://[::1]x:80", ""}, BaseCase{"http://[]:80", ""},
        BaseCase{"http://[g::1]:80", ""}, BaseCase{"http://user@:80", ""}, BaseCase{"http://h:8:8", ""},
        BaseCase{"http://h:000080", ""}));

class BaseChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {PromoUrls::ENV_PROMO, PromoUrls::ENV_SWITCH}) {
            const char* v = std::getenv(name);
            // Copied before unsetenv, which may invalidate the pointer from getenv. The flag tells
            // a variable set to nothing from one that was absent.
            saved_.push_back({name, v ? v : "", v != nullptr});
            unsetenv(name);
        }
        PromoUrls::reset();
        eng::setLogSink([this](eng::LogLevel, const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed.
        eng::setLogSink({});
        PromoUrls::reset();
        for (const Saved& s : saved_) {
            if (s.had) {
                setenv(s.name, s.value.c_str(), 1);
            } else {
                unsetenv(s.name);
            }
        }
    }
    struct Saved {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Saved> saved_;
    std::vector<std::string> logs_;
};

TEST_F(BaseChoiceTest, TheCommandLineThenTheEnvironmentThenTheLocalService) {
    EXPECT_EQ(PromoUrls::promoBase(), "http://127.0.0.1:7982");
    EXPECT_EQ(PromoUrls::switchBase(), "http://127.0.0.1:7982");

    // Set after both bases were already read, with no reset between, so an earlier answer must not
    // be cached.
    setenv(PromoUrls::ENV_PROMO, "https://promo.example/", 1);
    setenv(PromoUrls::ENV_SWITCH, "https://switch.example", 1);
    EXPECT_EQ(PromoUrls::promoBase(), "https://promo.example");
    EXPECT_EQ(PromoUrls::switchBase(), "https://switch.example");

    EXPECT_TRUE(PromoUrls::setPromoBase("http://127.0.0.1:9000/"));
    EXPECT_EQ(PromoUrls::promoBase(), "http://127.0.0.1:9000");
    EXPECT_EQ(PromoUrls::switchBase(), "https://switch.example") << "each base is chosen on its own";

    EXPECT_FALSE(PromoUrls::setPromoBase("ftp://elsewhere"));
    EXPECT_EQ(PromoUrls::promoBase(), "http://127.0.0.1:9000") << "a refused choice changes nothing";
    // Empty text is accepted, unlike the ftp address above: it withdraws the choice.
    EXPECT_TRUE(PromoUrls::setPromoBase(""));
    EXPECT_EQ(PromoUrls::promoBase(), "https://promo.example") << "no choice: the environment again";

    // The refused ftp choice reported itself through its return value alone and logged nothing.
    EXPECT_TRUE(logs_.empty());
    // This value has no scheme and carries a query, so the local address is used and one line
    // names the variable.
    setenv(PromoUrls::ENV_SWITCH, "switch.example?x=1", 1);
    EXPECT_EQ(PromoUrls::switchBase(), "http://127.0.0.1:7982");
    // Fatal on failure, since the next line indexes the first entry.
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("ZAFIREL_SWITCH_URL"), std::string::npos) << logs_[0];
}

TEST(QueryValueTest, EverythingButUnreservedCharactersIsPercentEncoded) {
    EXPECT_EQ(PromoUrls::encode("ANDROID"), "ANDROID");
    EXPECT_EQ(PromoUrls::encode("65"), "65");
    EXPECT_EQ(PromoUrls::encode("a-b.c_d~e"), "a-b.c_d~e");
    // Left bare, the & and = would add a second parameter to the request.
    EXPECT_EQ(PromoUrls::encode("en&gameId=1"), "en%26gameId%3D1");
    // The percent sign is escaped too, so text that is already encoded gets encoded again.
    EXPECT_EQ(PromoUrls::encode("a b/c?d#e%"), "a%20b%2Fc%3Fd%23e%25");
    // Encoding goes byte by byte: the two UTF-8 bytes give two escapes, and the newline keeps its
    // leading zero as %0A.
    EXPECT_EQ(PromoUrls::encode("\xc3\xa9\n"), "%C3%A9%0A");
    EXPECT_EQ(PromoUrls::encode(""), "");
}

}  // namespace
