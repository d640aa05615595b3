/*
 * Reads members out of a parsed reply. The typed readers all look a name up through member(),
 * whose null covers both a non-object and a missing name, so each needs one null test before its
 * type test.
 */
#include "Util/JsonReply.h"

namespace JsonReply {

bool parseObject(const char* text, rapidjson::Document& doc) {
    if (!text) return false;
    doc.Parse<rapidjson::kParseIterativeFlag>(text);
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
