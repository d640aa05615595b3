// The plain HTTP client's readers of outside input: the address asked for,
// where a redirect leads, and the server's reply however it is cut into
// pieces by the network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/HttpReply.h"

namespace {

using eng::HttpReplyParser;
using State = HttpReplyParser::State;

// Each row is one address, and the refused ones give only the first two fields, so the language
// fills the rest with null and 0. The accepted rows pin down what is kept and what is dropped: the
// host keeps its letter case, a missing port becomes 80, and 65536 is refused as one past the
// largest port.
TEST(HttpUrl, OnlyAddressesThisClientReadsItselfAreTaken) {
    struct Case {
        const char* url;
        bool taken;
        // An IPv6 host is stored without its brackets, "::1" for "[::1]", while hostHeader keeps
        // them.
        const char* host;
        int port;
        const char* target;
        const char* hostHeader;
    };
    const Case cases[] = {
        {"http://example.com", true, "example.com", 80, "/", "example.com"},
        {"HTTP://Example.com:8080/a/b?c=d#frag", true, "Example.com", 8080, "/a/b?c=d", "Example.com:8080"},
        {"http://127.0.0.1:7982/MiniGame/service?x=1", true, "127.0.0.1", 7982, "/MiniGame/service?x=1",
         "127.0.0.1:7982"},
        {"http://[::1]:81/p", true, "::1", 81, "/p", "[::1]:81"},
        {"http://host?q", true, "host", 80, "/?q", "host"},
        {"https://example.com/", false},
        {"ftp://example.com/", false},
        {"http://user:pw@example.com/", false},
        {"http://example.com:0/", false},
        {"http://example.com:65536/", false},
        {"http://example.com:80a/", false},
        {"http://example.com:/", false},
        {"http:///path", false},
        {"http://exa mple.com/", false},
        {"http://example.com/a b", false},
        {"http://example.com/\r\nX-Injected: 1", false},
        {"http://ex_ample.com/", false},
        {"http://[not-v6]/", false},
        {"http://[::1/", false},
        {"http://caf\xc3\xa9.fr/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        eng::HttpUrl u;
        ASSERT_EQ(eng::parseHttpUrl(c.url, u), c.taken);
        // Refused rows have null for host, target and hostHeader, and a std::string must not be
        // compared with a null pointer.
        if (!c.taken) continue;
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.target, c.target);
        EXPECT_EQ(u.hostHeader, c.hostHeader);
    }
}

TEST(HttpUrl, ARedirectsLocationIsReadAgainstTheAddressItCameFrom) {
    struct Case {
        const char* base;
        const char* location;
        // Empty when there is nowhere to go, because the location is empty or the base cannot be
        // read as an address.
        const char* leadsTo;
    };
    // A relative location replaces what follows the last slash of the base path, then dot segments
    // are folded: "/x/y/" with "./z/../w" becomes "/x/y/z/../w" and then "/x/y/w". Going up stops
    // at the root, so "../../../z" from "/x" is "/z". A location that is only a query keeps the
    // base path whole.
    const Case cases[] = {
        {"http://a.com/x/y", "https://b.com/z", "https://b.com/z"},
        {"http://a.com/x/y", "//b.com/z", "http://b.com/z"},
        {"http://a.com:81/x/y?q", "/z?w", "http://a.com:81/z?w"},
        {"http://a.com/x/y", "z", "http://a.com/x/z"},
        {"http://a.com/x/y", "../z", "http://a.com/z"},
        {"http://a.com/x/y/", "./z/../w", "http://a.com/x/y/w"},
        {"http://a.com/x", "../../../z", "http://a.com/z"},
        {"http://a.com/x/y", "?p=1", "http://a.com/x/y?p=1"},
        {"http://a.com", "z", "http://a.com/z"},
        {"http://a.com/x/y", "  /padded  ", "http://a.com/padded"},
        {"http://a.com/x/y", "file:///etc/passwd", "file:///etc/passwd"},
        {"http://a.com/x/y", "", ""},
        {"not an address", "/z", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.location);
        EXPECT_EQ(eng::resolveLocation(c.base, c.location), c.leadsTo);
    }
}

// One scripted reply and what the parser must report once all of it has been fed.
struct Reply {
    const char* name;
    std::string bytes;
    bool closeAtEnd;  // the server closes the connection after the bytes
    State state;
    // Stays 0 when the status line could not be read. A failure after that line still reports the
    // status, such as 200 for a body cut short.
    long status;
    // Empty for each failed reply, even when some of the body had arrived: "short" out of ten
    // promised bytes is not handed out.
    std::string body;
    const char* error;  // part of the failure's reason
};

std::vector<Reply> replies() {
    // The size rows sit right at the 64 byte cap: 65 is refused as a length and as a body read to
    // the close, and a chunk of hex 40 (64 bytes) fills the cap so that the next chunk of one byte
    // breaks it. The row with a NUL passes its length of 27, because a string built from the bare
    // literal would stop at the NUL. The endless rows never end their line, so the parser has to
    // give up by count.
    return {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false, State::Done, 200, "hello",
         ""},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n5\r\nhello\r\n1;name=v\r\n!\r\n0\r\n"
         "Trailer: x\r\n\r\n",
         false, State::Done, 200, "hello!", ""},
        {"chunked wins over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         false, State::Done, 200, "ok", ""},
        {"to the close", "HTTP/1.0 200 OK\r\nX-Note: folded\r\n  on\r\n\r\nuntil close", true, State::Done,
         200, "until close", ""},
        {"bare line ends", "HTTP/1.1 404 Not Found\nContent-Length: 4\n\nnope", false, State::Done, 404,
         "nope", ""},
        {"interim replies passed over",
         "HTTP/1.1 100 Continue\r\nLocation: /no\r\n\r\nHTTP/1.1 103 Early\r\n\r\nHTTP/1.1 200 OK\r\n"
         "Content-Length: 2\r\n\r\nok",
         false, State::Done, 200, "ok", ""},
        {"no body", "HTTP/1.1 204 No Content\r\nContent-Length: 7\r\n\r\n", false, State::Done, 204, "", ""},
        {"status without reason", "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n", false, State::Done, 200, "",
         ""},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length:  2 \r\n\r\nok", false,
         State::Done, 200, "ok", ""},
        {"cut in the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", true, State::Failed, 200,
         "", "ended before its body"},
        {"cut in the headers", "HTTP/1.1 200 OK\r\nContent-Le", true, State::Failed, 200, "",
         "in its headers"},
        {"nothing at all", "", true, State::Failed, 0, "", "without a reply"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", false,
         State::Failed, 200, "", "two different"},
        {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, State::Failed, 200, "",
         "not a length"},
        {"a length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", false,
         State::Failed, 200, "", "not a length"},
        {"a length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n", false, State::Failed, 200,
         "", "larger than 64"},
        {"a body over the cap to the close", "HTTP/1.1 200 OK\r\n\r\n" + std::string(65, 'x'), true,
         State::Failed, 200, "", "larger than 64"},
        {"chunks over the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'x') +
             "\r\n1\r\nx\r\n0\r\n\r\n",
         false, State::Failed, 200, "", "larger than 64"},
        {"a chunk size past 64 bits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1ffffffffffffffff\r\n", false, State::Failed,
         200, "", "too large"},
        {"a chunk without a size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         State::Failed, 200, "", "without a size"},
        {"a chunk longer than it said", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n",
         false, State::Failed, 200, "", "longer than its size"},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
         State::Failed, 200, "", "ended before"},
        {"not http", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, State::Failed, 0, "", "not an HTTP/1.x reply"},
        {"http/2 preface", "HTTP/2 200\r\n\r\n", false, State::Failed, 0, "", "not an HTTP/1.x reply"},
        {"a status of letters", "HTTP/1.1 2x0 OK\r\n\r\n", false, State::Failed, 0, "",
         "not an HTTP/1.x reply"},
        {"a NUL in the headers", std::string("HTTP/1.1 200 OK\r\nX: a\0b\r\n\r\n", 27), false, State::Failed,
         200, "", "NUL"},
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n", false,
         State::Failed, 101, "", "switched protocols"},
        {"endless headers", "HTTP/1.1 200 OK\r\n" + std::string(HttpReplyParser::MAX_HEADER_BYTES, 'h'),
         false, State::Failed, 200, "", "longer than"},
        {"an endless chunk size line",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" +
             std::string(HttpReplyParser::MAX_CHUNK_LINE, 'e'),
         false, State::Failed, 200, "", "longer than"},
    };
}

// Body cap for all the parsers here. The table's "larger than 64" texts and its 65 byte bodies
// depend on this number.
constexpr size_t CAP = 64;

// Feeds the reply in pieces of `piece` bytes (0: whole), then the close when
// the server closes.
HttpReplyParser readInPieces(const Reply& r, size_t piece) {
    HttpReplyParser p(CAP);
    // For an empty reply taken whole the step is 0, which is harmless because the loop below then
    // has nothing to run over.
    const size_t step = piece == 0 ? r.bytes.size() : piece;
    // Feeding goes on after the parser is done or has failed, so bytes past the end, like EXTRA
    // after "hello", must not change the outcome. The last piece is shortened to what is left.
    for (size_t at = 0; at < r.bytes.size(); at += step)
        p.feed(r.bytes.data() + at, std::min(step, r.bytes.size() - at));
    // Also called on a parser that has already failed, whose first reason must stand.
    if (r.closeAtEnd) p.end();
    return p;
}

TEST(HttpReplyParser, EveryReplyReadsTheSameHoweverTheNetworkCutsIt) {
    for (const Reply& r : replies()) {
        SCOPED_TRACE(r.name);
        // Pieces of one byte split each CR from its LF and each number between its digits. The
        // whole reply in one call tests the opposite, headers and body arriving together.
        for (size_t piece : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            const HttpReplyParser p = readInPieces(r, piece);
            ASSERT_EQ(p.state(), r.state) << p.error();
            EXPECT_EQ(p.status(), r.status);
            EXPECT_EQ(std::string(p.body().begin(), p.body().end()), r.body);
            // An empty expected text is found at position 0, so successful rows ask nothing of
            // error().
            EXPECT_NE(p.error().find(r.error), std::string::npos) << p.error();
        }
    }
}

TEST(HttpReplyParser, ARedirectSaysWhereAndNothingAfterTheEndIsRead) {
    HttpReplyParser p(CAP);
    const std::string reply =
        "HTTP/1.1 302 Found\r\nLocation: /first\r\nLocation: /second\r\nContent-Length: 3\r\n\r\nabc";
    // Holds back the three body bytes, so this call ends exactly on the blank line after the
    // headers.
    p.feed(reply.data(), reply.size() - 3);
    EXPECT_TRUE(p.headersDone()) << "a redirect can be followed before its body";
    EXPECT_EQ(p.status(), 302);
    // With two Location headers the first one counts.
    EXPECT_EQ(p.location(), "/first");
    // Three of these six bytes complete the promised length, and the rest must be dropped.
    p.feed("abcdef", 6);
    EXPECT_EQ(p.state(), State::Done);
    EXPECT_EQ(std::string(p.body().begin(), p.body().end()), "abc");
    p.end();
    EXPECT_EQ(p.state(), State::Done) << "the close after the end changes nothing";
}

}  // namespace
