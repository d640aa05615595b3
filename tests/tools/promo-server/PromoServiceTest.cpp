// The stand-in promotion service answers what the game asks, the way the
// game reads it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/Headless.h"
#include "tools/promo-server/PromoService.h"

namespace {

// These targets carry the full parameter sets. The refusal test repeats each with one parameter
// left out: orient, gameId and version. The last target spells its parameter gameid, the other two
// gameId.
const char* const ADFULL = "/MiniGame/service/getadfull?platform=ANDROID&gameId=47&lang=en&orient=0";
const char* const FREECOIN = "/MiniGame/service/getfreecoin?platform=ANDROID&gameId=65&lang=en";
const char* const SWITCH =
    "/paymentgame/naptien/checkenablepayment?platform=ANDROID&lang=en&gameid=65&version=101";

// Runs the service on a real HTTP server on a free loopback port, in a thread of its own, while
// the test body asks through client_. Each test gets a new, empty root, so the built-in replies
// apply until writeRootFile puts a file there.
class PromoServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = test::makeTempDir();
        service_ = std::make_unique<promo::PromoService>(root_);
        ASSERT_TRUE(service_->install(server_));
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // The port is known only after the bind, so the base URL is set here, before the first
        // request can be served.
        service_->setBaseUrl("http://127.0.0.1:" + std::to_string(port_));
        // listen_after_bind blocks until stop, hence the thread. SetUp then waits for is_running,
        // so that neither a request nor TearDown's stop comes before the server is up.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    }
    void TearDown() override {
        // stop makes listen_after_bind return; without it the join would wait forever. The root
        // goes last, when no request can be reading it.
        server_.stop();
        thread_.join();
        test::removeTree(root_);
    }
    void writeRootFile(const std::string& name, const std::string& content) {
        // The name is appended to root_ as it is, so the separator has to come from root_. Parent
        // directories are made first because ofstream does not create them.
        std::filesystem::create_directories(std::filesystem::path(root_ + name).parent_path());
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the next request.
        std::ofstream(root_ + name, std::ios::binary) << content;
    }
    // GETs `target`; the parsed body when the status is 200.
    bool getJson(const std::string& target, rapidjson::Document& doc) {
        auto res = client_->Get(target.c_str());
        // The result is empty when no reply came at all, so it is tested before its status is
        // read.
        if (!res || res->status != 200) return false;
        doc.Parse(res->body.c_str());
        // Parse copies the strings into doc, which therefore stays valid after the reply is gone.
        return !doc.HasParseError() && doc.IsObject();
    }

    std::string root_;
    std::unique_ptr<promo::PromoService> service_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(PromoServiceTest, BuiltInRepliesHoldWhatTheGameReads) {
    const std::string base = service_->baseUrl();
    rapidjson::Document ad;
    ASSERT_TRUE(getJson(ADFULL, ad));
    ASSERT_TRUE(ad["linkmarket"].IsString());
    ASSERT_TRUE(ad["linkimage"].IsString());
    EXPECT_EQ(std::string(ad["linkimage"].GetString()).rfind(base + "/", 0), 0u) << "points back here";
    EXPECT_EQ(ad["isforce"].GetInt(), 0);

    rapidjson::Document coins;
    ASSERT_TRUE(getJson(FREECOIN, coins));
    ASSERT_TRUE(coins["list"].IsArray());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GT(coins["list"].Size(), 0u);
    for (const auto& app : coins["list"].GetArray()) {
        for (const char* member : {"name", "linkdown", "linkpic"}) {
            // HasMember comes first because rapidjson's operator[] asserts on a member that does
            // not exist.
            ASSERT_TRUE(app.HasMember(member) && app[member].IsString()) << member;
        }
    }

    rapidjson::Document sw;
    ASSERT_TRUE(getJson(SWITCH, sw));
    EXPECT_EQ(sw["status"].GetInt(), 1);
}

TEST_F(PromoServiceTest, ReplyFilesOverrideAndPointAtPicturesServedHere) {
    // The file is named after the last segment of the request path. It is written after install
    // and still takes effect, ${BASE} becomes the service's base URL, and a JSON null reaches the
    // client as null.
    writeRootFile("getadfull.json", R"({"linkmarket":null,"linkimage":"${BASE}/pics/full.png","isforce":1})");
    writeRootFile("checkenablepayment.json", R"({"status":0})");
    writeRootFile("pics/full.png", "picture bytes");

    rapidjson::Document ad;
    ASSERT_TRUE(getJson(ADFULL, ad));
    EXPECT_TRUE(ad["linkmarket"].IsNull());
    EXPECT_EQ(ad["isforce"].GetInt(), 1);
    const std::string image = ad["linkimage"].GetString();
    ASSERT_EQ(image, service_->baseUrl() + "/pics/full.png");
    // Fetches the path that linkimage named, which shows that the link in the reply leads to a
    // file under the root.
    auto picture = client_->Get("/pics/full.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body, "picture bytes");

    rapidjson::Document sw;
    ASSERT_TRUE(getJson(SWITCH, sw));
    EXPECT_EQ(sw["status"].GetInt(), 0);
}

// The web build's page and the service on one origin: the page's files come
// first, the root's pictures and the replies still answer.
TEST(PromoServicePage, ThePageIsServedAtTheTopBesideTheServiceAndThePictures) {
    const std::string root = test::makeTempDir();
    const std::string page = test::makeTempDir();
    std::ofstream(page + "/index.html") << "<!doctype html>page";
    // shared.png is in both directories with different content, so the reply tells which one was
    // searched first; adfull.png is only in the root and shows the fall-through.
    std::ofstream(page + "/shared.png") << "page's";
    std::ofstream(root + "/shared.png") << "root's";
    std::ofstream(root + "/adfull.png") << "picture";
    promo::PromoService service(root, page);
    httplib::Server server;
    ASSERT_TRUE(service.install(server));
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    httplib::Client client("127.0.0.1", port);
    const struct {
        const char* target;
        const char* body;  // null: a JSON reply of the service
    } cases[] = {
        {"/", "<!doctype html>page"}, {"/index.html", "<!doctype html>page"},
        {"/shared.png", "page's"},    {"/adfull.png", "picture"},
        {FREECOIN, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto res = client.Get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        if (c.body) {
            EXPECT_EQ(res->body, c.body);
            // This covers adfull.png too, so files from the root carry the header as well as the
            // page's own.
            EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
        } else {
            rapidjson::Document doc;
            doc.Parse(res->body.c_str());
            EXPECT_TRUE(doc.IsObject());
        }
    }
    // index.html does exist in the page directory, so dropping the ".." and serving it would give
    // 200; the path has to be refused instead.
    auto outside = client.Get("/../index.html");
    ASSERT_TRUE(outside);
    EXPECT_GE(outside->status, 400);
    server.stop();
    thread.join();
    test::removeTree(root);
    test::removeTree(page);
}

TEST_F(PromoServiceTest, RequestsMissingAParameterOrLeavingTheRootAreRefused) {
    // The first three lack one required parameter each. The last two climb out of the root, once
    // with plain dots and once with %2e, the percent-encoded dot.
    const char* const cases[] = {
        "/MiniGame/service/getadfull?platform=ANDROID&gameId=47&lang=en",
        "/MiniGame/service/getfreecoin?platform=ANDROID&lang=en",
        "/paymentgame/naptien/checkenablepayment?platform=ANDROID&lang=en&gameid=65",
        "/../../../../etc/passwd",
        "/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
    };
    for (const char* target : cases) {
        SCOPED_TRACE(target);
        auto res = client_->Get(target);
        ASSERT_TRUE(res);
        EXPECT_GE(res->status, 400);
        // /etc/passwd normally has a line starting with "root:", so finding that in the body would
        // mean the file was served, whatever the status.
        EXPECT_EQ(res->body.find("root:"), std::string::npos);
    }
}

}  // namespace
