#include "engine/platform/HttpReply.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace eng {

namespace {

// Only `s` is lowered, so `prefix` must be given in lower case or its capitals never match.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

std::string trimmed(const std::string& s) {
    // Text of blanks alone brings `a` up to `b`, which gives an empty string.
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

std::string lowered(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for a negative char, and bytes
    // from 0x80 up are negative where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

// The scheme of an absolute address ("http" of "http://..."), empty when
// `s` has none.
std::string schemeOf(const std::string& s) {
    size_t i = 0;
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return {};
    while (i < s.size() &&
           (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
        ++i;
    // The run of scheme characters must stop at a ':'. "page.html" runs to the end and "a/b:c"
    // stops at '/', so both count as relative.
    if (i >= s.size() || s[i] != ':') return {};
    return lowered(s.substr(0, i));
}

// The path with its "." and ".." segments worked out, as a server reads it.
std::string withoutDotSegments(const std::string& path) {
    // Segments are kept as a stack that ".." pops: "/a/b/../c" keeps a and b, drops b, adds c and
    // gives "/a/c". A ".." with nothing left to pop is ignored, so the path can't climb above the
    // root.
    std::vector<std::string> kept;
    size_t i = 0;
    bool endsInDir = false;
    // The bound is <= so that a path ending in '/' yields one last empty segment, which is kept
    // and restores the slash: "/a/" stays "/a/".
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string seg = path.substr(i, j - i);
        endsInDir = false;
        if (seg == "..") {
            if (!kept.empty()) kept.pop_back();
            endsInDir = true;
        } else if (seg == ".") {
            endsInDir = true;
        } else if (!seg.empty() || j == path.size()) {
            kept.push_back(seg);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& seg : kept) out += "/" + seg;
    // A path ending in "." or ".." names a directory, so "/a/b/.." becomes "/a/" and not "/a".
    if (out.empty() || endsInDir) out += "/";
    return out;
}

}  // namespace

bool parseHttpUrl(const std::string& url, HttpUrl& out) {
    if (!startsWithNoCase(url, "http://")) return false;
    // Host and target are later copied out unchanged, so a space, CR or LF let through here would
    // end up inside the request line or the Host header.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    const size_t start = 7;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    const std::string authority = url.substr(start, end - start);
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    // Filled on the side and copied to `out` at the very end, so a refused address leaves the
    // caller's `out` as it was.
    HttpUrl u;
    std::string rest;  // after the host: empty or ":port"
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        u.host = authority.substr(1, close - 1);
        in6_addr probe{};
        if (u.host.empty() || inet_pton(AF_INET6, u.host.c_str(), &probe) != 1) return false;
        rest = authority.substr(close + 1);
    } else {
        const size_t colon = authority.find(':');
        u.host = authority.substr(0, colon);
        if (colon != std::string::npos) rest = authority.substr(colon);
        if (u.host.empty() || !std::all_of(u.host.begin(), u.host.end(), isHostChar)) return false;
    }
    if (!rest.empty()) {
        // A ':' and one to five digits. Five digits reach at most 99999, so the sum below can't
        // overflow before the range check.
        if (rest[0] != ':' || rest.size() < 2 || rest.size() > 6) return false;
        long port = 0;
        for (size_t i = 1; i < rest.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
            port = port * 10 + (rest[i] - '0');
        }
        if (port < 1 || port > 65535) return false;
        u.port = static_cast<int>(port);
    }
    std::string target = url.substr(end);
    const size_t hash = target.find('#');
    if (hash != std::string::npos) target.resize(hash);
    if (target.empty() || target[0] != '/') target.insert(0, "/");
    u.target = target;
    // A ':' can only come from the bracketed branch, as isHostChar() refuses it in names. The
    // header needs the brackets back to tell the address from the port.
    const bool v6 = u.host.find(':') != std::string::npos;
    u.hostHeader = v6 ? "[" + u.host + "]" : u.host;
    if (u.port != 80) u.hostHeader += ":" + std::to_string(u.port);
    out = u;
    return true;
}

std::string resolveLocation(const std::string& base, const std::string& location) {
    const std::string loc = trimmed(location);
    if (loc.empty()) return {};
    // Returned whatever its scheme, so the result may be something parseHttpUrl() refuses.
    if (!schemeOf(loc).empty()) return loc;
    const std::string scheme = schemeOf(base);
    if (scheme.empty() || base.compare(scheme.size(), 3, "://") != 0) return {};
    if (loc.compare(0, 2, "//") == 0) return scheme + ":" + loc;
    const size_t authorityStart = scheme.size() + 3;
    size_t pathStart = base.find_first_of("/?#", authorityStart);
    if (pathStart == std::string::npos) pathStart = base.size();
    const std::string origin = base.substr(0, pathStart);
    std::string path = base.substr(pathStart);
    // With no query or fragment find_first_of() gives npos, and the minimum then keeps the whole
    // path.
    path.resize(std::min(path.size(), path.find_first_of("?#")));
    if (path.empty()) path = "/";
    std::string joined;
    if (loc[0] == '/') {
        joined = loc;
    } else if (loc[0] == '?') {
        joined = path + loc;
    } else {
        // Everything after the base's last slash is replaced: "/a/b" with "c" gives "/a/c".
        joined = path.substr(0, path.rfind('/') + 1) + loc;
    }
    // The dot segments of the path are worked out; the query stays as it is.
    const size_t query = joined.find_first_of("?#");
    std::string tail;
    if (query != std::string::npos) {
        tail = joined.substr(query);
        joined.resize(query);
    }
    return origin + withoutDotSegments(joined) + tail;
}

void HttpReplyParser::fail(const std::string& why) {
    // The first failure wins, so a later one can't overwrite the reason already given.
    if (state_ == State::Failed) return;
    state_ = State::Failed;
    error_ = why;
    body_.clear();
    // clear() alone keeps the allocation; a failed reply should not hold on to a large body.
    body_.shrink_to_fit();
}

// Relies on the callers appending to pending_ no further than the first '\n', so looking at its
// last byte is enough to know whether the line is complete. False means either "more bytes needed"
// or "failed"; state_ tells which.
bool HttpReplyParser::takeLine(std::string& line, size_t limit, const char* what) {
    // Tested before the line is complete, so a line that never ends can't grow pending_ without
    // bound.
    if (pending_.size() > limit) {
        fail(std::string(what) + " longer than " + std::to_string(limit) + " bytes");
        return false;
    }
    if (pending_.empty() || pending_.back() != '\n') return false;
    pending_.pop_back();
    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    line.swap(pending_);
    pending_.clear();
    return true;
}

void HttpReplyParser::feed(const char* data, size_t size) {
    // One call may cross several states, for instance the last header and the start of the body in
    // the same piece. Each turn consumes `used` bytes and looks at the state again; bytes after
    // Done or Failed are dropped.
    while (size > 0 && (state_ == State::Headers || state_ == State::Body)) {
        size_t used = 0;
        if (state_ == State::Headers) {
            const void* nl = std::memchr(data, '\n', size);
            used = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) + 1 : size;
            if (std::memchr(data, '\0', used)) {
                fail("a NUL byte in the reply's headers");
                return;
            }
            // A running total over the status line, the headers and any interim replies. It is not
            // reset between them, so an endless row of 1xx replies fails too.
            headerBytes_ += used;
            if (headerBytes_ > MAX_HEADER_BYTES) {
                fail("reply headers longer than " + std::to_string(MAX_HEADER_BYTES) + " bytes");
                return;
            }
            pending_.append(data, used);
            std::string line;
            if (takeLine(line, MAX_HEADER_BYTES, "a header line") && !headerLine(line)) return;
        } else if (mode_ == BodyMode::Chunked) {
            used = feedChunked(data, size);
        } else {
            // The minimum is taken in 64 bits before narrowing, so a length beyond size_t isn't
            // cut. Bytes past the stated length are left unread.
            used = mode_ == BodyMode::Length ? static_cast<size_t>(std::min<uint64_t>(left_, size)) : size;
            if (!takeBody(data, used)) return;
            if (mode_ == BodyMode::Length) {
                left_ -= used;
                if (left_ == 0) state_ = State::Done;
            }
        }
        data += used;
        size -= used;
    }
}

void HttpReplyParser::end() {
    if (state_ == State::Headers) {
        fail(statusSeen_ ? "the reply ended in its headers"
                         : "the server closed the connection without a reply");
    } else if (state_ == State::Body) {
        // Only a body without a length or chunks may end with the connection. With either of
        // those, the close came too early, as a complete body would already be Done.
        if (mode_ == BodyMode::ToClose)
            state_ = State::Done;
        else
            fail("the reply ended before its body did");
    }
}

// Takes the lines in order: a status line first, then headers up to an empty line, which starts
// the body or, after an interim reply, the wait for the next status line.
bool HttpReplyParser::headerLine(const std::string& line) {
    if (!statusSeen_) {
        // "HTTP/1.x NNN reason"
        const bool shaped = line.size() >= 12 && line.compare(0, 7, "HTTP/1.") == 0 &&
                            std::isdigit(static_cast<unsigned char>(line[7])) && line[8] == ' ' &&
                            std::isdigit(static_cast<unsigned char>(line[9])) &&
                            std::isdigit(static_cast<unsigned char>(line[10])) &&
                            std::isdigit(static_cast<unsigned char>(line[11])) &&
                            (line.size() == 12 || line[12] == ' ');
        if (!shaped) {
            fail("not an HTTP/1.x reply");
            return false;
        }
        status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
        if (status_ < 100) {
            status_ = 0;
            fail("not an HTTP/1.x reply");
            return false;
        }
        statusSeen_ = true;
        return true;
    }
    if (line.empty()) {
        // Must come before the test for interim replies, which would otherwise pass 101 over and
        // wait for another HTTP reply.
        if (status_ == 101) {
            fail("the server switched protocols");
            return false;
        }
        if (status_ < 200) {
            // An interim reply: the real one follows.
            statusSeen_ = false;
            // What an interim reply said must not leak into the final one: a leftover length could
            // clash with the real Content-Length or give a body the wrong size.
            location_.clear();
            lengthSeen_ = chunked_ = false;
            return true;
        }
        startBody();
        // startBody() fails at once when the announced length is over the cap.
        return state_ != State::Failed;
    }
    // A folded line continues the header above it, which says nothing we read.
    if (line[0] == ' ' || line[0] == '\t') return true;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return true;
    const std::string name = lowered(trimmed(line.substr(0, colon)));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "content-length") {
        uint64_t n = 0;
        bool ok = !value.empty();
        for (char c : value) {
            // Keeps n * 10 + 9 within 64 bits, so the value can't wrap round to a small length.
            // Signs, spaces and lists such as "5, 5" are refused as well.
            if (!std::isdigit(static_cast<unsigned char>(c)) || n > (UINT64_MAX - 9) / 10) {
                ok = false;
                break;
            }
            n = n * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!ok) {
            fail("a Content-Length that is not a length: " + value.substr(0, 40));
            return false;
        }
        // The same length repeated is harmless and accepted; only a differing one leaves the
        // body's end in doubt.
        if (lengthSeen_ && n != length_) {
            fail("two different Content-Lengths");
            return false;
        }
        lengthSeen_ = true;
        length_ = n;
    } else if (name == "transfer-encoding") {
        const std::string v = lowered(value);
        size_t i = 0;
        // The value is a comma-separated list: "gzip, chunked" is looked at as "gzip" and then
        // "chunked".
        while (i < v.size()) {
            size_t j = v.find(',', i);
            if (j == std::string::npos) j = v.size();
            if (trimmed(v.substr(i, j - i)) == "chunked") chunked_ = true;
            i = j + 1;
        }
    } else if (name == "location") {
        if (location_.empty()) location_ = value;
    }
    return true;
}

// Chooses how the body's end is found. The order counts: the status rules out a body first, then
// chunks, then a length, and only then the connection's end.
void HttpReplyParser::startBody() {
    headersSeen_ = true;
    state_ = State::Body;
    if (status_ == 204 || status_ == 304) {
        mode_ = BodyMode::None;
        state_ = State::Done;
    } else if (chunked_) {
        // Chunks say their own sizes, whatever a Content-Length says.
        mode_ = BodyMode::Chunked;
        chunk_ = ChunkStep::Size;
    } else if (lengthSeen_) {
        mode_ = BodyMode::Length;
        left_ = length_;
        // Refused on the announcement alone, before any of the body is received.
        if (length_ > cap_) {
            overCap_ = true;
            fail("body larger than " + std::to_string(cap_) + " bytes");
        } else if (length_ == 0) {
            // Finished here because no further bytes need come; left in Body, the reply would be
            // failed by end().
            state_ = State::Done;
        }
    } else {
        mode_ = BodyMode::ToClose;
    }
}

bool HttpReplyParser::takeBody(const char* data, size_t size) {
    // For a body read to the connection's end this is the only check against the cap. It also
    // keeps body_.size() <= cap_, which the subtraction in feedChunked() depends on.
    if (body_.size() + size > cap_) {
        overCap_ = true;
        fail("body larger than " + std::to_string(cap_) + " bytes");
        return false;
    }
    body_.insert(body_.end(), data, data + size);
    return true;
}

// Does one step and returns the bytes it consumed, also after a failure; feed() sees that in
// state_. The steps go Size, Data, DataEnd and back to Size, until a size of 0 leads to Trailer.
size_t HttpReplyParser::feedChunked(const char* data, size_t size) {
    if (chunk_ == ChunkStep::Data) {
        const size_t used = static_cast<size_t>(std::min<uint64_t>(left_, size));
        if (!takeBody(data, used)) return used;
        left_ -= used;
        if (left_ == 0) chunk_ = ChunkStep::DataEnd;
        return used;
    }
    // The other steps read lines: the size, the end of a chunk's data, the trailers.
    const void* nl = std::memchr(data, '\n', size);
    const size_t used = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) + 1 : size;
    pending_.append(data, used);
    std::string line;
    const size_t limit = chunk_ == ChunkStep::Trailer ? MAX_HEADER_BYTES : MAX_CHUNK_LINE;
    if (!takeLine(line, limit, chunk_ == ChunkStep::Trailer ? "a trailer line" : "a chunk's size line"))
        return used;
    if (chunk_ == ChunkStep::Size) {
        uint64_t n = 0;
        size_t digits = 0;
        while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits]))) {
            // Leaves room for one more hex digit: n * 16 + 15 still fits in 64 bits.
            if (n > (UINT64_MAX >> 4)) {
                fail("a chunk size too large to be true");
                return used;
            }
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[digits])));
            // "1A" gives 1, then 1 * 16 + 10 = 26.
            n = n * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
            ++digits;
        }
        const std::string after = trimmed(line.substr(digits));
        // After the size only blanks or an extension starting with ';' may follow, and the
        // extension is ignored: "1A;x=1" is 26 bytes, while "12 34" fails.
        if (digits == 0 || (!after.empty() && after[0] != ';')) {
            fail("a chunk without a size");
            return used;
        }
        // Size 0 marks the last chunk. Trailer lines after it are read and dropped until an empty
        // one ends the reply.
        if (n == 0) {
            chunk_ = ChunkStep::Trailer;
        } else if (n > cap_ - body_.size()) {
            // Compared by subtraction, since adding a huge chunk size to the body's size could
            // wrap; the chunk is refused before its data arrives.
            overCap_ = true;
            fail("body larger than " + std::to_string(cap_) + " bytes");
        } else {
            left_ = n;
            chunk_ = ChunkStep::Data;
        }
    } else if (chunk_ == ChunkStep::DataEnd) {
        // The data must be followed directly by a line end, so any text before that means the
        // chunk ran on.
        if (!line.empty())
            fail("a chunk longer than its size said");
        else
            chunk_ = ChunkStep::Size;
    } else if (line.empty()) {
        state_ = State::Done;  // the last trailer
    }
    return used;
}

}  // namespace eng
