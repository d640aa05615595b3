/*
 * Writes whole files below a root folder and reads files back into memory. A write makes the
 * parent folders, fills a temporary file whose name ends in .part and the process id, then renames
 * it over the real one; the counters grow only after the rename. The clean-up looks for names of
 * that same shape, so the two must change together, and it belongs before the first write.
 */
#include "Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace assetgen {

Output::Output(std::string root) : root_(std::move(root)) {
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

bool Output::write(const std::string& relPath, const std::vector<uint8_t>& bytes) {
    const std::string full = root_ + relPath;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    if (ec) {
        error_ = "cannot make the folder of " + full + ": " + ec.message();
        return false;
    }
    const std::string temp = full + ".part" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error_ = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes the last buffered bytes, so a full disk may show up only here; the result
    // must count before the rename.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), full.c_str()) != 0) {
        error_ = "cannot write " + full + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    ++files_;
    bytes_ += bytes.size();
    return true;
}

void Output::removeLeftovers() {
    std::error_code ec;
    if (!std::filesystem::is_directory(root_, ec)) return;
    // Paths are gathered first and deleted after the walk, so the folders do not change under the
    // iterator.
    std::vector<std::filesystem::path> stale;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t mark = name.rfind(".part");
        // Digits must follow the mark: a.png.part123 is taken, while a.png.part and a.part1x stay.
        if (mark == std::string::npos || mark + 5 == name.size()) continue;
        if (name.find_first_not_of("0123456789", mark + 5) == std::string::npos) stale.push_back(it->path());
    }
    for (const auto& path : stale) std::filesystem::remove(path, ec);
}

bool Output::write(const std::string& relPath, const std::string& text) {
    return write(relPath, std::vector<uint8_t>(text.begin(), text.end()));
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) out.insert(out.end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace assetgen
