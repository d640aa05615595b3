// UTF-8 as outside text meets it: one decoder that never stops on broken
// bytes, and the encoder back. The settings file and the texts that cross
// into Java both go through these.
#pragma once

#include <cstddef>
#include <string>

namespace eng::utf8 {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The code point at s[i], moving i past it. A broken sequence (a stray or
// missing continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, a cut end) gives U+FFFD and moves i by one byte.
char32_t decode(const std::string& s, size_t& i);
// Appends `cp` (at most U+10FFFF) as UTF-8.
void append(std::string& out, char32_t cp);
// `s` as valid UTF-8: each byte that is not text becomes U+FFFD. `changed`
// (when given) says whether any did.
std::string valid(const std::string& s, bool* changed = nullptr);
// The first `count` characters of `s` (as decode() reads them), whole.
std::string prefix(const std::string& s, size_t count);
// The value of the four hexadecimal digits at `p` (of which `left` bytes may
// be read) as a JSON \uXXXX escape spells them; -1 when they are not four.
int hex4(const char* p, size_t left);

}  // namespace eng::utf8
