// A game closed while its first download is starting ends cleanly.
//
// libcurl is opened and started on the HTTP worker, with the TLS library it
// brings; a process that ends in the middle of that start must not have the
// TLS library torn down under the worker's feet. This suite links nothing
// that loads the TLS library itself (the other HTTP tests' server does), so
// the first request here is what starts it, as in the game.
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
    for (int delayMs = 0; delayMs <= 60; delayMs += 3) {
        EXPECT_EXIT(
            {
                HttpClient::instance().get("http://127.0.0.1:1/", [](const HttpResponse&) {});
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << "ended " << delayMs << " ms after the request";
    }
}

}  // namespace
