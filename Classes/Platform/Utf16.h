// UTF-8 <-> UTF-16 for texts that cross into Java. JNI's own "UTF" calls
// speak modified UTF-8, which has no 4-byte sequences (a store link or an app
// name may hold emoji), so texts cross as UTF-16 and are converted here.
// Broken input never stops a conversion: each bad sequence, and each lone
// surrogate, becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>

namespace Utf16 {

std::u16string fromUtf8(const std::string& text);
std::string toUtf8(const char16_t* units, size_t count);
inline std::string toUtf8(const std::u16string& text) { return toUtf8(text.data(), text.size()); }

}  // namespace Utf16
