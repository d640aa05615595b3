/*
 * Makes a uniquely named directory whose slash-ended path prefixes each file written, and deletes
 * it with its contents on destruction.
 */
#include "tests/fuzz/FuzzScratch.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/fuzz/FuzzTarget.h"

namespace fuzz {

Scratch::Scratch(const char* tag) {
    std::string shm = std::string("/dev/shm/zafirel-fuzz-") + tag + "-XXXXXX";
    std::string tmp = std::string("/tmp/zafirel-fuzz-") + tag + "-XXXXXX";
    // mkdtemp fills in the X's in place and returns that same buffer, so `made` must be copied
    // while the strings live.
    const char* made = mkdtemp(shm.data());
    if (!made) made = mkdtemp(tmp.data());
    FUZZ_REQUIRE(made != nullptr);
    dir_ = std::string(made) + "/";
}

Scratch::~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void Scratch::write(const std::string& name, const void* data, size_t size) const {
    const std::filesystem::path path = dir_ + name;
    std::error_code ec;
    // A failure here surfaces below: the stream cannot open, so good() is false.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_REQUIRE(out.good());
}

void Scratch::clear() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzz
