#include "Util/JsonReply.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace JsonReply {

namespace {

// The value of the four hex digits at text[at], or -1.
int hex4(const char* text, size_t at, size_t size) {
    return at > size ? -1 : eng::utf8::hex4(text + at, size - at);
}

bool isHigh(int v) { return v >= 0xD800 && v <= 0xDBFF; }
bool isLow(int v) { return v >= 0xDC00 && v <= 0xDFFF; }

// `text` with every \u escape of half a surrogate pair that has no other
// half beside it written as \uFFFD, as the settings' reader reads one; the
// rest byte for byte. `count` says how many were.
std::string withWholePairs(const char* text, size_t size, int& count) {
    std::string out;
    out.reserve(size);
    bool inString = false;
    count = 0;
    for (size_t i = 0; i < size;) {
        const char c = text[i];
        if (!inString) {
            inString = c == '"';
            out += c;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            out += c;
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= size) {
            out += c;
            ++i;
            continue;
        }
        if (text[i + 1] != 'u') {  // a two-character escape, kept whole
            out.append(text + i, 2);
            i += 2;
            continue;
        }
        const int v = hex4(text, i + 2, size);
        if (isHigh(v) && i + 7 < size && text[i + 6] == '\\' && text[i + 7] == 'u' &&
            isLow(hex4(text, i + 8, size))) {
            out.append(text + i, 12);  // a whole pair
            i += 12;
        } else if (isHigh(v) || isLow(v)) {
            out += "\\uFFFD";
            ++count;
            i += 6;
        } else {
            out.append(text + i, 2);  // the digits follow as they are
            i += 2;
        }
    }
    return out;
}

}  // namespace

bool parseObject(const char* text, rapidjson::Document& doc) {
    if (!text) return false;
    // Half of a pair in one text must not cost the whole reply (a whole list
    // for one app's name), nor pass as bytes that are no UTF-8 (RapidJSON
    // refuses a lone high half but takes a lone low one as it is): each
    // reads as the settings' reader reads it.
    int halves = 0;
    const std::string mended = withWholePairs(text, std::strlen(text), halves);
    if (halves == 0) {
        doc.Parse<rapidjson::kParseIterativeFlag>(text);
    } else {
        doc.Parse<rapidjson::kParseIterativeFlag>(mended.c_str(), mended.size());
        if (!doc.HasParseError())
            eng::logInfo("JsonReply: %d %s of a surrogate pair in the reply read as U+FFFD", halves,
                         halves == 1 ? "half" : "halves");
    }
    return !doc.HasParseError() && doc.IsObject();
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string text(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsString()) return std::string();
    // The explicit length keeps a text that contains a zero character whole.
    return std::string(v->GetString(), v->GetStringLength());
}

int integer(const rapidjson::Value& object, const char* name, int absent) {
    const rapidjson::Value* v = member(object, name);
    // 3.0 and 3000000000 both fail IsInt and give `absent`.
    return v && v->IsInt() ? v->GetInt() : absent;
}

const rapidjson::Value* array(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsArray() ? v : nullptr;
}

}  // namespace JsonReply
