/*
 * Turns the XML of an emitter plist into a flat map from key to raw text, then answers lookups
 * from that map. Loading reads the bytes and hands them to the parser, which replaces whatever an
 * earlier call left. Text becomes a number only when asked for, so a malformed value shows up at
 * lookup, with the source name kept from parsing in the log line.
 */
#include "engine/scene/ParticlePlist.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace eng {

bool ParticlePlist::load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!Files::readAll(path, bytes, Files::MAX_DATA_BYTES)) {
        logError("Particles: cannot read %s", path.c_str());
        what_ = path;
        // A reused reader must not go on answering with the values of the file before.
        values_.clear();
        return false;
    }
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path);
}

bool ParticlePlist::parse(const char* data, size_t size, const std::string& what) {
    what_ = what;
    values_.clear();
    tinyxml2::XMLDocument doc;
    // An empty input never reaches Parse, so doc has no error to report and the log says "empty"
    // instead.
    if (size == 0 || doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        logError("Particles: %s is not readable XML (%s)", what.c_str(),
                 size == 0 ? "empty" : doc.ErrorStr());
        return false;
    }
    // Normally <plist><dict>, but a bare <dict> root is accepted too.
    const tinyxml2::XMLElement* dict = doc.FirstChildElement("plist");
    dict = dict ? dict->FirstChildElement("dict") : doc.FirstChildElement("dict");
    if (!dict) {
        logError("Particles: %s has no top-level <dict>", what.c_str());
        return false;
    }
    const tinyxml2::XMLElement* e = dict->FirstChildElement();
    // Siblings are taken in pairs. A stray element or a missing value moves the walk on by one, so
    // <key>a</key><key>b</key><real>2</real> logs a and still stores b as "2".
    while (e) {
        if (std::strcmp(e->Name(), "key") != 0) {
            logError("Particles: %s: stray <%s> where a <key> belongs, skipped", what.c_str(), e->Name());
            e = e->NextSiblingElement();
            continue;
        }
        std::string key = e->GetText() ? e->GetText() : "";
        const tinyxml2::XMLElement* value = e->NextSiblingElement();
        if (!value) {
            logError("Particles: %s: key \"%s\" has no value", what.c_str(), key.c_str());
            break;
        }
        const char* type = value->Name();
        if (std::strcmp(type, "real") == 0 || std::strcmp(type, "integer") == 0 ||
            std::strcmp(type, "string") == 0) {
            // GetText gives null for an empty element; the key is then stored with "", so has()
            // still finds it. A repeated key keeps its last value.
            values_[key] = value->GetText() ? value->GetText() : "";
        } else if (std::strcmp(type, "true") == 0) {
            // Stored as digits so that number() can read a flag.
            values_[key] = "1";
        } else if (std::strcmp(type, "false") == 0) {
            values_[key] = "0";
        } else if (std::strcmp(type, "key") == 0) {
            // A key straight after a key: the first one had no value.
            logError("Particles: %s: key \"%s\" has no value", what.c_str(), key.c_str());
            e = value;
            continue;
        } else {
            logDebug("Particles: %s: <%s> under \"%s\" is not used", what.c_str(), type, key.c_str());
        }
        e = value->NextSiblingElement();
    }
    return true;
}

float ParticlePlist::number(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const char* s = it->second.c_str();
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so an old ERANGE would reject a good
    // value.
    errno = 0;
    float v = std::strtof(s, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    // "12 " passes; "12px", "1e50" and "nan" give the fallback.
    if (end == s || (end && *end != '\0') || errno == ERANGE || !std::isfinite(v)) {
        logError("Particles: %s: \"%s\" under \"%s\" is not a number, using %g", what_.c_str(), s,
                 key.c_str(), static_cast<double>(fallback));
        return fallback;
    }
    return v;
}

std::string ParticlePlist::text(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

std::vector<std::string> ParticlePlist::missing(const std::vector<std::string>& wanted) const {
    std::vector<std::string> out;
    for (const std::string& k : wanted)
        if (!has(k)) out.push_back(k);
    return out;
}

}  // namespace eng
