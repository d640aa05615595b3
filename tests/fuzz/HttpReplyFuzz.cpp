// A web server's reply to the plain HTTP client, whatever its bytes, and
// any text as an address or a redirect's Location. The input's first byte
// picks how the network cuts the rest (pieces of 1 to 16 bytes, or whole),
// the second whether the server closes the connection after it. Promises:
// - the reply reads the same however it is cut;
// - a body never grows past its cap, and a failed reply keeps none and
//   says why;
// - an address the client takes has a host, a port of 1 to 65535, a
//   request target that starts with '/', and nothing in them that could end
//   the request's line or a header early; where a redirect leads from it is
//   an address with a scheme, or nothing.
#include <algorithm>
#include <string>

#include "engine/platform/HttpReply.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr size_t CAP = 256;

eng::HttpReplyParser readCut(const char* data, size_t size, size_t piece, bool close) {
    eng::HttpReplyParser p(CAP);
    const size_t step = piece == 0 ? std::max<size_t>(size, 1) : piece;
    for (size_t at = 0; at < size; at += step) p.feed(data + at, std::min(step, size - at));
    if (close) p.end();
    return p;
}

bool lineSafe(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f;
    });
}

int httpReply(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t piece = data[0] % 17;  // 0: whole
    const bool close = data[1] & 1;
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const size_t n = size - 2;

    const eng::HttpReplyParser whole = readCut(bytes, n, 0, close);
    const eng::HttpReplyParser cut = readCut(bytes, n, piece, close);
    FUZZ_REQUIRE(whole.state() == cut.state());
    FUZZ_REQUIRE(whole.status() == cut.status());
    FUZZ_REQUIRE(whole.body() == cut.body());
    FUZZ_REQUIRE(whole.location() == cut.location());
    FUZZ_REQUIRE(whole.body().size() <= CAP);
    if (whole.state() == eng::HttpReplyParser::State::Failed) {
        FUZZ_REQUIRE(whole.body().empty());
        FUZZ_REQUIRE(!whole.error().empty());
    } else {
        FUZZ_REQUIRE(whole.error().empty());
    }
    if (whole.headersDone()) FUZZ_REQUIRE(whole.status() >= 200 && whole.status() <= 999);

    const std::string text(bytes, n);
    eng::HttpUrl u;
    if (eng::parseHttpUrl(text, u)) {
        FUZZ_REQUIRE(!u.host.empty());
        FUZZ_REQUIRE(u.port >= 1 && u.port <= 65535);
        FUZZ_REQUIRE(!u.target.empty() && u.target[0] == '/');
        FUZZ_REQUIRE(lineSafe(u.target) && lineSafe(u.hostHeader));
        const std::string next = eng::resolveLocation(text, whole.location());
        FUZZ_REQUIRE(next.empty() || next.find(':') != std::string::npos);
    }
    const std::string led = eng::resolveLocation("http://example.com/a/b?c", text);
    FUZZ_REQUIRE(led.empty() || led.find(':') != std::string::npos);
    return 0;
}

}  // namespace

ZAFIREL_FUZZ_TARGET("http_replies", httpReply)
