// Reading the promotion service's JSON replies. A reply is untrusted: it is
// parsed without recursion (a deeply nested text cannot exhaust the stack),
// its top level must be an object, and every member is checked for its type
// before it is read, so a member of another type reads as absent.
//
//   rapidjson::Document doc;
//   if (!JsonReply::parseObject(text, doc)) return;  // not a reply: ignored
//   std::string link = JsonReply::text(doc, "linkmarket");
//   int force = JsonReply::integer(doc, "isforce");
//   if (const rapidjson::Value* list = JsonReply::array(doc, "list")) ...
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace JsonReply {

// False when `text` is null, is not JSON, or its top level is not an object.
// A \u escape of half a surrogate pair without its other half reads as
// U+FFFD, as in the settings file, and the rest of the reply stands.
bool parseObject(const char* text, rapidjson::Document& doc);

// The member `name` of `object` when `object` is an object and has it;
// null otherwise.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name);

// A text member; "" when missing, null or not a text.
std::string text(const rapidjson::Value& object, const char* name);
// An integer member (fits an int); `absent` when missing or of another type.
int integer(const rapidjson::Value& object, const char* name, int absent = 0);
// An array member; null when missing or not an array.
const rapidjson::Value* array(const rapidjson::Value& object, const char* name);

}  // namespace JsonReply
