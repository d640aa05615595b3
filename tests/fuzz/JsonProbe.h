// RapidJSON's own strict reader as a second opinion on a text, without
// building a document (and without recursion): for the targets whose input
// the game reads as JSON.
#pragma once

#include <rapidjson/reader.h>

namespace fuzz {

// Notes whether the text's first value is an object.
struct RootProbe : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RootProbe> {
    bool sawFirst = false;
    bool object = false;
    bool Default() {
        sawFirst = true;
        return true;
    }
    bool StartObject() {
        if (!sawFirst) object = true;
        sawFirst = true;
        return true;
    }
};

}  // namespace fuzz
