// A game closed while its first download is starting ends cleanly.
//
// libcurl is opened and started on the HTTP worker, with the TLS library it
// brings, for the first https:// address; a process that ends in the middle
// of that start must not have the TLS library torn down under the worker's
// feet. Plain http:// addresses never load it. This suite links nothing that
// loads the TLS library itself (the other HTTP tests' server does), so the
// first request here is what starts it, as in the game.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/platform/HttpClient.h"

namespace {

using eng::HttpClient;
using eng::HttpResponse;

// Each round is a fresh process, which ends a little further into the start
// (the start takes some tens of milliseconds in a sanitizer build).
TEST(HttpClientExit, AProcessEndingAsItsFirstRequestStartsExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* url : {"https://127.0.0.1:1/", "http://127.0.0.1:1/"}) {
        for (int delayMs = 0; delayMs <= 60; delayMs += 3) {
            EXPECT_EXIT(
                {
                    HttpClient::instance().get(url, [](const HttpResponse&) {});
                    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    std::exit(0);
                },
                ::testing::ExitedWithCode(0), "")
                << url << " ended " << delayMs << " ms after the request";
        }
    }
}

bool libcurlLoaded() {
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"}) {
        if (void* lib = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(lib);
            return true;
        }
    }
    return false;
}

// In a process of its own, so that no other test's libcurl is there already.
TEST(HttpClientExit, APlainRequestLoadsNoLibcurl) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HttpClient::instance().get("http://127.0.0.1:1/", [](const HttpResponse&) {});
            for (int i = 0; i < 500 && HttpClient::instance().runningCount() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int i = 0; i < 2000 && HttpClient::instance().runningCount() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::exit(libcurlLoaded() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            HttpClient::instance().get("https://127.0.0.1:1/", [](const HttpResponse&) {});
            for (int i = 0; i < 2000 && !libcurlLoaded(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::exit(libcurlLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "an https request loads it (the check sees a loaded library)";
}

}  // namespace
