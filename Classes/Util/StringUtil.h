// Two small text routines: splitting at a separator (the ad scheduler's step
// lists, texts from the Java side) and Base64 (names of cached pictures).
// Both keep no state and are safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StringUtil {
public:
    // The pieces between separators, in order, read the way a line reader with
    // a custom delimiter reads: "" gives none, "a,,b" gives a, "", b, and a
    // separator at the very end adds no empty last piece ("2,0," gives 2, 0).
    // Pieces are not trimmed.
    static std::vector<std::string> split(const std::string& text, char separator);
    // Whether `text` begins with `lowerPrefix` in any case (ASCII letters
    // only): the schemes of links and addresses ("http://", "market://").
    static bool startsWithNoCase(const std::string& text, const char* lowerPrefix);
};

// Standard Base64 (RFC 4648, section 4): padded with '=', no line breaks;
// zero bytes are encoded like any other, so the length is explicit.
std::string base64_encode(const unsigned char* bytes, uint32_t length);
