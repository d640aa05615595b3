// The text file of the resources, whatever its bytes, in both languages.
// Promises:
// - loading never reads past the file, whatever its lengths claim;
// - the table then holds exactly what the file's layout says, read here
//   afresh from it: a 4-byte tag, the scramble byte, then records of a
//   16-bit big-endian length and that many scrambled bytes, at most one per
//   entry; a record that runs past the end, and every one after it, leaves
//   its entry empty;
// - a reload shows only what the new file holds: an empty file empties the
//   whole table.
#include <string>
#include <vector>

#include "App/Res.h"
#include "App/ResFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// The texts the layout gives, read without the game's loader.
std::vector<std::string> expectedTexts(const std::string& file) {
    std::vector<std::string> texts(ResDefault::STRING_COUNT);
    if (file.size() < 5) return texts;
    const unsigned char add = static_cast<unsigned char>(file[4]);
    size_t at = 5;
    for (int k = 0; k < ResDefault::STRING_COUNT && at + 2 <= file.size(); ++k) {
        const size_t n =
            static_cast<unsigned char>(file[at]) * 256u + static_cast<unsigned char>(file[at + 1]);
        if (n > file.size() - at - 2) break;
        for (size_t i = 0; i < n; ++i)
            texts[k] += static_cast<char>(static_cast<unsigned char>(file[at + 2 + i]) + add);
        at += 2 + n;
    }
    return texts;
}

void requireTable(const std::vector<std::string>& want) {
    Res* res = Res::getInstance();
    for (int k = 0; k < ResDefault::STRING_COUNT; ++k) FUZZ_REQUIRE(res->getString(k) == want[k]);
}

int fuzzTexts(const uint8_t* data, size_t size) {
    static const fuzz::Scratch folder("texts");
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    // Set on every input: other targets in the same replay have roots of their own.
    eng::Files::setResourceRoot(folder.dir());
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> want = expectedTexts(file);
    const std::vector<std::string> none(ResDefault::STRING_COUNT);
    Res* res = Res::getInstance();
    for (int language : {0, 1}) {
        const char* name = language == 1 ? ResFormat::TEXT_FILE_VN : ResFormat::TEXT_FILE_EN;
        folder.write(name, file);
        res->initRes(language);
        requireTable(want);
        folder.write(name, "");
        res->loadString();
        requireTable(none);
    }
    eng::AutoreleasePool::instance().drain();
    return 0;
}

}  // namespace

ZAFIREL_FUZZ_TARGET("texts", fuzzTexts)
