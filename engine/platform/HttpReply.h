// The pieces of a plain HTTP/1.1 GET that read outside input: the address
// asked for (and where a redirect points), and the server's reply, read as
// it arrives in pieces of any size. No sockets here (PlainHttp.h has them),
// so that every byte a server could send can be tried on them alone.
//
// The reply is read as a careful client must: a status line of HTTP/1.x,
// headers up to MAX_HEADER_BYTES, interim 1xx replies passed over, then a
// body by chunks, by its Content-Length, or up to the end of the
// connection; a body past its cap, a broken chunk, a length given twice
// differently or a reply cut short fails, and says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// An http:// address split for a request over a socket.
struct HttpUrl {
    std::string host;  // a name, or an address (IPv6 without its brackets)
    int port = 80;
    std::string target;      // the path and query sent in the request line ("/" at the least)
    std::string hostHeader;  // the Host header's value ("name" or "name:port")
};

// True when `url` is an http:// address this client reads itself: no user
// or password, a host of letters, digits, '.', '-' (or an IPv6 address in
// brackets), a port of 1 to 65535, and nothing but visible ASCII. The
// fragment is dropped, as a browser does. Anything else is left to libcurl.
bool parseHttpUrl(const std::string& url, HttpUrl& out);

// Where a redirect's Location leads from `base` (an absolute http or https
// address): an absolute address as it is, "//host/..." on the same scheme,
// "/path" on the same host, anything else beside the base's path. Empty
// when it cannot be worked out.
std::string resolveLocation(const std::string& base, const std::string& location);

class HttpReplyParser {
public:
    // Headers larger than this fail the reply (libcurl's limit too).
    static constexpr size_t MAX_HEADER_BYTES = 100u * 1024u;
    // A chunk-size line longer than this fails the reply.
    static constexpr size_t MAX_CHUNK_LINE = 4096;

    enum class State { Headers, Body, Done, Failed };

    explicit HttpReplyParser(size_t bodyCap) : cap_(bodyCap) {}

    // Bytes as they came from the server; nothing after Done or Failed is read.
    void feed(const char* data, size_t size);
    // The server closed the connection: a body read to the end is done now,
    // anything else unfinished has failed.
    void end();

    State state() const { return state_; }
    // The final reply's headers are read (its status and Location are known).
    bool headersDone() const { return headersSeen_; }
    long status() const { return status_; }
    // The first Location header of the final reply, empty when none.
    const std::string& location() const { return location_; }
    std::vector<uint8_t>& body() { return body_; }
    const std::vector<uint8_t>& body() const { return body_; }
    // Why it failed (empty otherwise).
    const std::string& error() const { return error_; }
    bool overCap() const { return overCap_; }

private:
    enum class BodyMode { None, Length, Chunked, ToClose };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    void fail(const std::string& why);
    // One header line (without its line end); false when the reply failed.
    bool headerLine(const std::string& line);
    void startBody();
    bool takeBody(const char* data, size_t size);
    // A complete line out of `pending_` (line end stripped); false when none yet.
    bool takeLine(std::string& line, size_t limit, const char* what);
    size_t feedChunked(const char* data, size_t size);

    size_t cap_;
    State state_ = State::Headers;
    bool statusSeen_ = false;
    bool headersSeen_ = false;
    long status_ = 0;
    size_t headerBytes_ = 0;
    std::string pending_;  // a line not yet complete
    std::string location_;
    bool lengthSeen_ = false;
    uint64_t length_ = 0;
    bool chunked_ = false;
    BodyMode mode_ = BodyMode::None;
    uint64_t left_ = 0;  // bytes of the body or of the chunk still to come
    ChunkStep chunk_ = ChunkStep::Size;
    std::vector<uint8_t> body_;
    std::string error_;
    bool overCap_ = false;
};

}  // namespace eng
