// HTTP GET against a real server on the loopback interface, each case on
// both paths: plain http:// over the engine's own sockets, and libcurl,
// which reads every address when the plain path is switched off (as it reads
// https:// ones in the game).
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AppName.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PlainHttp.h"
#include "tests/support/Headless.h"

namespace {

using eng::HttpClient;
using eng::HttpResponse;
using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// TearDown writes these three values back into the one shared client, because time-outs or a cap
// set by one test would otherwise carry over into the next.
constexpr long DEFAULT_CONNECT_MS = 15000;
constexpr long DEFAULT_READ_MS = 30000;
constexpr size_t DEFAULT_CAP = 16u * 1024u * 1024u;
const char* const HELLO = "hello zafirel";

// A small web server on 127.0.0.1 and a free port, with a path for every case.
class LoopbackServer {
public:
    LoopbackServer() {
        // The count goes up on a server thread while the test thread polls it, so it is atomic. It
        // shows that a request reached the server, whether or not the client has reported anything
        // yet.
        server_.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
            ++served_;
            res.set_content(HELLO, "text/plain");
        });
        server_.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/plain");
        });
        // The target is a bare path, so the client has to resolve it against the address it asked.
        server_.Get("/redirect",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        // n redirects, then the page.
        server_.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The number in the path counts down with each redirect: /hops/2 leads to /hops/1,
            // then /hops/0, which answers with the page after two redirects.
            const int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content(HELLO, "text/plain");
            } else {
                res.set_redirect("/hops/" + std::to_string(left - 1));
            }
        });
        server_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.get_param_value("n")), 'z'),
                            "application/octet-stream");
        });
        // Says nothing until released (or 10 s pass).
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // The wait gives up the mutex, so several requests can sit here together and release()
            // can get in. Once released_ is set the predicate holds at once, and later /stall
            // requests are answered without a wait.
            std::unique_lock<std::mutex> lock(mutex_);
            ++stalled_;
            cv_.notify_all();
            cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        // Slow but never silent: a byte every 100 ms for a second.
        server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again and again, with the number of bytes written so far. Ten
            // calls send one byte each, and the eleventh, with sent at 10, ends the reply
            // properly.
            res.set_chunked_content_provider("text/plain", [](size_t sent, httplib::DataSink& sink) {
                if (sent >= 10) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(milliseconds(100));
                return sink.write("t", 1);
            });
        });
        // A reply that never ends: a byte every 100 ms, for as long as anyone reads.
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // Returning false breaks the reply off. That happens when the write fails or after
            // 1000 bytes, roughly 100 seconds, so the handler ends even with a reader that stays
            // on.
            res.set_chunked_content_provider("text/plain", [](size_t sent, httplib::DataSink& sink) {
                std::this_thread::sleep_for(milliseconds(100));
                return sent < 1000 && sink.write("e", 1);
            });
        });
        // Binding comes before the thread starts, so the port is known by the time url() can be
        // called. Listening blocks, hence the thread, and the constructor returns once the server
        // is running.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(milliseconds(1));
    }

    ~LoopbackServer() {
        // Handlers still waiting in /stall are let go first. Otherwise the join would have to sit
        // out the rest of their 10 seconds.
        release();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int served() const { return served_; }

    // Waits until a request sits in /stall.
    bool waitForStall(int count = 1) {
        // The count is of all requests that have reached /stall so far and does not go down when
        // they leave. A request that got there before this call is counted too, and after 5
        // seconds without enough of them the answer is false.
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return stalled_ >= count; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> served_{0};
    // Guards stalled_ and released_, which the server's threads and the test thread share; cv_
    // signals a change to either.
    std::mutex mutex_;
    std::condition_variable cv_;
    int stalled_ = 0;
    bool released_ = false;
};

// What one request's callback saw.
struct Outcome {
    bool called = false;
    // Kept beside the flag so that a callback run twice for one request shows up.
    int calls = 0;
    HttpResponse response;
    std::thread::id thread;
};

// The parameter: true for the plain path, false for libcurl.
class HttpClientTest : public test::HeadlessTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The path is chosen before the test sends its first request; TearDown switches the plain
        // path back on for whatever runs next.
        eng::PlainHttp::setEnabled(GetParam());
        // Lines may be logged from other threads than the test's, so the list is locked here and
        // in logged(). The sink holds a pointer to this fixture and is therefore taken out again
        // in TearDown.
        eng::setLogSink([this](eng::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        });
    }
    void TearDown() override {
        // Before the engine resets: nothing of this test may complete later.
        HttpClient::instance().shutdown();
        HttpClient::instance().setTimeouts(DEFAULT_CONNECT_MS, DEFAULT_READ_MS, HttpClient::DEFAULT_TOTAL_MS);
        HttpClient::instance().setMaxBodyBytes(DEFAULT_CAP);
        eng::setLogSink({});
        eng::PlainHttp::setEnabled(true);
        HeadlessTest::TearDown();
    }

    // The callback keeps a reference to out, so out must outlive the request. It needs no lock
    // because completions run in the thread that steps the frames, which is also the one that
    // reads the fields.
    void request(const std::string& url, Outcome& out) {
        HttpClient::instance().get(url, [&out](const HttpResponse& r) {
            out.called = true;
            ++out.calls;
            out.response = r;
            out.thread = std::this_thread::get_id();
        });
    }

    // Steps frames, in real time, until pred() holds or `limit` has passed.
    template <class Pred>
    bool stepFor(Pred pred, milliseconds limit = milliseconds(10000)) {
        // The condition is tested before each frame, so one that holds already costs no frame. It
        // is tested once more at the end, so success in the very last frame still counts.
        const auto end = SteadyClock::now() + limit;
        while (!pred() && SteadyClock::now() < end) {
            step();
            std::this_thread::sleep_for(milliseconds(1));
        }
        return pred();
    }

    Outcome fetch(const std::string& url) {
        Outcome out;
        request(url, out);
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(stepFor([&] { return out.called; })) << url;
        return out;
    }

    bool logged(const std::string& part) {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const std::string& line : log_) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    LoopbackServer server_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

std::string text(const HttpResponse& r) { return std::string(r.body.begin(), r.body.end()); }

TEST_P(HttpClientTest, RepliesGiveStatusBodyAndSuccessOnlyFor200) {
    struct Case {
        const char* path;
        bool succeeded;
        long status;
        const char* body;
    };
    // A 404 or 500 is a failure but keeps its status and body, while an empty body with 200 is a
    // success. The redirect reports the status of the page it led to, not its own.
    const Case cases[] = {
        {"/ok", true, 200, HELLO},
        {"/empty", true, 200, ""},
        {"/missing", false, 404, "not here"},
        {"/broken", false, 500, "oops"},
        {"/redirect", true, 200, HELLO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome out = fetch(server_.url(c.path));
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.response.succeeded, c.succeeded);
        EXPECT_EQ(out.response.status, c.status);
        EXPECT_EQ(text(out.response), c.body);
        // The error text is empty exactly when the request succeeded, so an HTTP error status has
        // to come with a text as well.
        EXPECT_EQ(out.response.error.empty(), c.succeeded) << out.response.error;
    }
}

// The engine has no name of its own: requests carry the one the program gave.
TEST_P(HttpClientTest, RequestsCarryTheApplicationsTitleAsUserAgent) {
    eng::setAppName("Probe Game", "probe");
    // The server echoes the header as the body, so the comparison covers the whole header: nothing
    // may be added to the title.
    EXPECT_EQ(text(fetch(server_.url("/agent")).response), "Probe Game");
}

// Addresses come from remote replies: only the web's schemes are fetched, and
// a chain of redirects ends.
TEST_P(HttpClientTest, RedirectsStayOnTheWebAndStopAfterFive) {
    struct Case {
        std::string url;
        bool succeeded;
    };
    // /hops/5 takes five redirects to reach the page and is the longest chain allowed; /hops/6
    // needs a sixth. The file address is tried both as a redirect's target and directly, since
    // each could be checked in a different place.
    const Case cases[] = {
        {server_.url("/hops/5"), true},
        {server_.url("/hops/6"), false},
        {server_.url("/to-file"), false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Outcome out = fetch(c.url);
        EXPECT_EQ(out.response.succeeded, c.succeeded) << out.response.error;
        // Looks for text from the password file itself, so a leaked body is caught even if the
        // request is reported as failed.
        EXPECT_EQ(text(out.response).find("root:"), std::string::npos);
        if (c.succeeded) {
            EXPECT_EQ(text(out.response), HELLO);
        }
    }
}

TEST_P(HttpClientTest, RefusedConnectionFailsWithoutStatus) {
    // A bound socket that never listens: connecting to it is refused, and no
    // other program can take the port meanwhile.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still zero here, which lets the system pick a free one; getsockname then
    // reads back which it was.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/ok";

    const Outcome out = fetch(url);
    // Closed after the fetch, since the open socket is what keeps the port reserved.
    close(sock);
    EXPECT_FALSE(out.response.succeeded);
    // No reply arrived, so there is no HTTP status to give and the field stays 0.
    EXPECT_EQ(out.response.status, 0);
    EXPECT_TRUE(out.response.body.empty());
    EXPECT_TRUE(logged(url)) << "a failed request leaves a log line";
}

TEST_P(HttpClientTest, SilenceLongerThanTheReadTimeoutFails) {
    // Connecting may take 2000 ms, silence 300 ms. The server holds /stall for up to 10 seconds,
    // so an end within the 3 seconds checked below cannot come from its late reply.
    HttpClient::instance().setTimeouts(2000, 300);
    const auto start = SteadyClock::now();
    const Outcome out = fetch(server_.url("/stall"));
    EXPECT_FALSE(out.response.succeeded);
    EXPECT_THAT(out.response.error, ::testing::HasSubstr("time-out"));
    EXPECT_LT(SteadyClock::now() - start, milliseconds(3000)) << "the time-out did not fire";
}

TEST_P(HttpClientTest, SlowButSteadyReplyIsNotATimeout) {
    // The whole reply takes a second, far over the read time-out, but no gap
    // between bytes is.
    HttpClient::instance().setTimeouts(2000, 400);
    const Outcome out = fetch(server_.url("/trickle"));
    EXPECT_TRUE(out.response.succeeded) << out.response.error;
    // All ten bytes must be there: a reply cut short and passed off as complete would fail here.
    EXPECT_EQ(text(out.response), "tttttttttt");
}

TEST_P(HttpClientTest, AReplyThatNeverEndsMeetsTheOverallDeadline) {
    // Never silent for the read time-out, so only the deadline ends it.
    HttpClient::instance().setTimeouts(2000, 400, 1000);
    const auto start = SteadyClock::now();
    const Outcome out = fetch(server_.url("/endless"));
    const auto took = SteadyClock::now() - start;
    EXPECT_FALSE(out.response.succeeded);
    // The longer wording matters: a plain "time-out" would also match the error for silence.
    EXPECT_THAT(out.response.error, ::testing::HasSubstr("overall time-out"));
    EXPECT_GE(took, milliseconds(1000));
    EXPECT_LT(took, milliseconds(3000)) << "the deadline did not end it";
    // About ten bytes can arrive before the deadline, so 30 leaves room. Either an empty body or
    // the part received so far is accepted.
    EXPECT_TRUE(out.response.body.empty() || out.response.body.size() < 30u);
}

TEST_P(HttpClientTest, ASlowReplyHoldsUpNoOtherRequest) {
    Outcome slow, quick, later;
    request(server_.url("/stall"), slow);
    // The slow request must be at the server before the quick one is sent; otherwise the quick one
    // might simply have gone first and proved nothing.
    ASSERT_TRUE(server_.waitForStall());
    request(server_.url("/ok"), quick);
    // The limit of 5 seconds is shorter than the 10 the server can stall, so the quick reply
    // cannot have waited for the slow one to finish.
    ASSERT_TRUE(stepFor([&] { return quick.called; }, milliseconds(5000)));
    EXPECT_TRUE(quick.response.succeeded);
    EXPECT_FALSE(slow.called) << "still waiting for its reply";
    // Sent from another thread while the slow one waits: out at once too.
    std::thread other([&] { request(server_.url("/ok"), later); });
    other.join();
    ASSERT_TRUE(stepFor([&] { return later.called; }, milliseconds(5000)));
    EXPECT_TRUE(later.response.succeeded);
    server_.release();
    ASSERT_TRUE(stepFor([&] { return slow.called; }));
    EXPECT_EQ(text(slow.response), "late");
}

TEST_P(HttpClientTest, BodyOverTheCapFailsAndLogs) {
    // The cap is inclusive: a body of exactly 1000 bytes passes and 1001 fails. What was read of
    // the larger one is not handed over.
    HttpClient::instance().setMaxBodyBytes(1000);
    const Outcome atCap = fetch(server_.url("/bytes?n=1000"));
    EXPECT_TRUE(atCap.response.succeeded) << atCap.response.error;
    EXPECT_EQ(atCap.response.body.size(), 1000u);

    const Outcome over = fetch(server_.url("/bytes?n=1001"));
    EXPECT_FALSE(over.response.succeeded);
    EXPECT_TRUE(over.response.body.empty());
    EXPECT_TRUE(logged("larger than 1000 bytes"));
}

TEST_P(HttpClientTest, CompletionsRunOnTheFrameThreadOnlyWhenFramesStep) {
    Outcome fromMain, fromWorker;
    request(server_.url("/ok"), fromMain);
    std::thread other([&] { request(server_.url("/ok"), fromWorker); });
    other.join();

    // Both are served, but without a frame nobody hears of it.
    const auto end = SteadyClock::now() + milliseconds(5000);
    while (server_.served() < 2 && SteadyClock::now() < end) std::this_thread::sleep_for(milliseconds(1));
    ASSERT_EQ(server_.served(), 2);
    // The server counts a request before its reply is sent, so the client gets a moment to receive
    // both. Without this pause, a missing callback could just mean a reply still on its way.
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_FALSE(fromMain.called);
    EXPECT_FALSE(fromWorker.called);

    ASSERT_TRUE(stepFor([&] { return fromMain.called && fromWorker.called; }));
    // Both callbacks run in the thread that steps frames, even for the request sent from another
    // thread.
    EXPECT_EQ(fromMain.thread, std::this_thread::get_id());
    EXPECT_EQ(fromWorker.thread, std::this_thread::get_id());
    EXPECT_TRUE(fromWorker.response.succeeded);
}

TEST_P(HttpClientTest, ManyThreadsEachRequestCompletesOnce) {
    constexpr int THREADS = 4, EACH = 5;
    // Sized in full beforehand, because the callbacks hold references into it and growing the
    // vector would move its elements.
    std::vector<Outcome> outs(THREADS * EACH);
    std::vector<std::thread> senders;
    for (int t = 0; t < THREADS; ++t) {
        // t is copied because the loop goes on changing it. Each sender fills slots of its own:
        // with four threads of five requests, thread 3 uses 15 to 19.
        senders.emplace_back([&, t] {
            for (int i = 0; i < EACH; ++i) request(server_.url("/ok"), outs[t * EACH + i]);
        });
    }
    for (std::thread& s : senders) s.join();
    ASSERT_TRUE(stepFor([&] {
        for (const Outcome& o : outs) {
            if (!o.called) return false;
        }
        return true;
    }));
    // A few more frames give a second completion of the same request the chance to show in the
    // counts.
    step(3);
    for (const Outcome& o : outs) {
        EXPECT_EQ(o.calls, 1);
        EXPECT_TRUE(o.response.succeeded);
    }
}

TEST_P(HttpClientTest, ShutdownWhileRequestsHangReturnsPromptly) {
    // As many hanging as run at once, and one more waiting its turn.
    std::vector<Outcome> outs(HttpClient::MAX_AT_ONCE + 1);
    for (Outcome& o : outs) request(server_.url("/stall"), o);
    // Waits for one fewer than were sent: the last request is held back by the client and does not
    // reach the server while the others hang.
    ASSERT_TRUE(server_.waitForStall(static_cast<int>(HttpClient::MAX_AT_ONCE)));
    EXPECT_EQ(HttpClient::instance().runningCount(), HttpClient::MAX_AT_ONCE);

    const auto start = SteadyClock::now();
    HttpClient::instance().shutdown();
    // The stalled replies could take up to 10 seconds, so returning within one shows that shutdown
    // does not wait for them.
    EXPECT_LT(SteadyClock::now() - start, milliseconds(1000));

    // Every one still hears back, as a failure.
    ASSERT_TRUE(stepFor(
        [&] { return std::all_of(outs.begin(), outs.end(), [](const Outcome& o) { return o.called; }); },
        milliseconds(1000)));
    for (const Outcome& o : outs) {
        EXPECT_EQ(o.calls, 1);
        EXPECT_FALSE(o.response.succeeded);
        // The request that was still waiting its turn is reported in the same way as those that
        // were under way.
        EXPECT_THAT(o.response.error, ::testing::HasSubstr("cancelled"));
    }

    // The client starts again on the next request.
    server_.release();
    EXPECT_TRUE(fetch(server_.url("/ok")).response.succeeded);
}

// Runs each test of the suite twice, with the path's name at the end of the test's name, so a
// failure tells which of the two broke.
INSTANTIATE_TEST_SUITE_P(Paths, HttpClientTest, ::testing::Values(true, false),
                         [](const auto& tp) { return std::string(tp.param ? "Plain" : "Libcurl"); });

}  // namespace
