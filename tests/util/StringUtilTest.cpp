// Splitting step lists and naming cache files: the reader's rules on empty
// pieces, and Base64 against the standard's own examples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Util/StringUtil.h"

namespace {

using Pieces = std::vector<std::string>;

// A separator closes the piece before it, and text after the last one counts only when it is not
// empty. So "2,0," gives two pieces, "," gives one empty piece and "" gives none. Spaces are kept.
TEST(StringUtilSplit, FollowsTheLineReaderRules) {
    struct Case {
        std::string text;
        char separator;
        Pieces expected;
    };
    const Case cases[] = {
        {"2,0,1,3", ',', {"2", "0", "1", "3"}},
        {"", ',', {}},
        {"a,,b", ',', {"a", "", "b"}},
        {"2,0,", ',', {"2", "0"}},
        {",a", ',', {"", "a"}},
        {",", ',', {""}},
        {",,", ',', {"", ""}},
        {"no separator", ',', {"no separator"}},
        {" a , b ", ',', {" a ", " b "}},
        {"1;-1;2", ';', {"1", "-1", "2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtil::split(c.text, c.separator), c.expected) << c.text;
}

// Lengths cover each remainder modulo three: one byte left over ends in "==", two in "=", none
// unpadded. The bytes ff fe split into 63, 63 and 56, giving "//4=".
TEST(StringUtilBase64, EncodesTheStandardVectors) {
    // RFC 4648, section 10, and the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"a", "YQ=="},
        {std::string("\0\0\0", 3), "AAAA"},
        {std::string("\xff\xfe", 2), "//4="},
    };
    for (const auto& [in, out] : cases) {
        // The size is passed explicitly, so zero bytes are encoded instead of ending the input.
        EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>(in.data()), uint32_t(in.size())), out)
            << out;
    }
}

}  // namespace
