// The stand-in promotion service as the game will meet it: replies read the
// way the game reads them, pointing back at the server, and every picture
// they name served from the folder the build draws, as a picture the engine
// decodes. Then the program itself: started with its defaults, answering,
// and stopping cleanly.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Util/JsonReply.h"
#include "engine/platform/Image.h"
#include "tools/promo-server/PromoService.h"

extern char** environ;

namespace {

const char* const ADFULL = "/MiniGame/service/getadfull?platform=ANDROID&gameId=47&lang=en&orient=0";
const char* const FREECOIN = "/MiniGame/service/getfreecoin?platform=ANDROID&gameId=65&lang=en";
const char* const SWITCH =
    "/paymentgame/naptien/checkenablepayment?platform=ANDROID&lang=en&gameid=65&version=101";

// GETs `target` and parses it as the game would; false unless 200 and a reply.
bool getReply(httplib::Client& client, const char* target, rapidjson::Document& doc) {
    auto res = client.Get(target);
    return res && res->status == 200 && JsonReply::parseObject(res->body.c_str(), doc);
}

// GETs a picture by its full address on `base`; its size when it decodes.
bool getPicture(httplib::Client& client, const std::string& base, const std::string& url, int& w, int& h) {
    if (url.rfind(base + "/", 0) != 0) return false;  // must point back here
    auto res = client.Get(url.substr(base.size()).c_str());
    if (!res || res->status != 200) return false;
    eng::DecodedImage image;
    if (!eng::decodeImage(reinterpret_cast<const uint8_t*>(res->body.data()), res->body.size(), image, url))
        return false;
    w = image.width;
    h = image.height;
    return true;
}

TEST(PromoServer, RepliesNameFiveAppsAndAPromotedGameWhosePicturesAreServed) {
    httplib::Server server;
    promo::PromoService service(PROMO_DIR);
    ASSERT_TRUE(service.install(server));
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    service.setBaseUrl("http://127.0.0.1:" + std::to_string(port));
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    httplib::Client client("127.0.0.1", port);
    const std::string base = service.baseUrl();

    rapidjson::Document ad;
    ASSERT_TRUE(getReply(client, ADFULL, ad));
    EXPECT_EQ(JsonReply::text(ad, "linkmarket").rfind("https://", 0), 0u);
    EXPECT_EQ(JsonReply::integer(ad, "isforce", -1), 0);
    int w = 0, h = 0;
    EXPECT_TRUE(getPicture(client, base, JsonReply::text(ad, "linkimage"), w, h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1200);

    rapidjson::Document coins;
    ASSERT_TRUE(getReply(client, FREECOIN, coins));
    const rapidjson::Value* list = JsonReply::array(coins, "list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 5u);
    std::vector<std::string> names;
    for (const rapidjson::Value& app : list->GetArray()) {
        const std::string name = JsonReply::text(app, "name");
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(JsonReply::text(app, "linkdown").rfind("https://", 0), 0u);
        ASSERT_TRUE(getPicture(client, base, JsonReply::text(app, "linkpic"), w, h));
        EXPECT_EQ(w, h) << "an app icon is square";
        EXPECT_GE(w, 110) << "big enough for the menu's 110 x 110 box";
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "five different apps";

    rapidjson::Document sw;
    ASSERT_TRUE(getReply(client, SWITCH, sw));
    EXPECT_EQ(JsonReply::integer(sw, "status"), 1);

    server.stop();
    thread.join();
}

// The program, run as a child with its output on a pipe.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The first line it writes, waiting up to five seconds.
    std::string firstLine() {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (read(out_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }
    // Stops it with `signal` and returns its exit status (-1 if it did not end by itself).
    int stop(int signal) {
        if (pid_ <= 0) return -1;
        if (signal) kill(pid_, signal);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST(PromoServer, TheProgramServesItsOwnFolderAndStopsOnASignal) {
    // Port 0: the default port may be taken by a demo running beside the tests.
    Child server({PROMO_SERVER_PATH, "--port", "0"});
    const std::string line = server.firstLine();
    const std::string prefix = "listening on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int port = std::stoi(line.substr(prefix.size()));
    httplib::Client client("127.0.0.1", port);
    rapidjson::Document ad;
    ASSERT_TRUE(getReply(client, ADFULL, ad));
    int w = 0, h = 0;
    EXPECT_TRUE(getPicture(client, "http://127.0.0.1:" + std::to_string(port),
                           JsonReply::text(ad, "linkimage"), w, h));
    EXPECT_EQ(server.stop(SIGTERM), 0);

    // It will not serve past the loopback interface.
    Child open({PROMO_SERVER_PATH, "--port", "0", "--bind", "0.0.0.0"});
    EXPECT_EQ(open.stop(0), 2);
}

}  // namespace
