#include "desktop/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

bool AtomicFile::read(const std::string& path, std::string& out) {
    // Only a regular file, and only as much as a small file of ours can hold:
    // a FIFO or a device in its place is logged and read as missing.
    std::vector<uint8_t> bytes;
    if (eng::Files::readFile(path, bytes, eng::Files::MAX_DATA_BYTES) != eng::ReadResult::Ok) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool AtomicFile::write(const std::string& path, const std::string& data) {
    return eng::Files::writeAtomic(path, data.data(), data.size());
}

void AtomicFile::keepAside(const std::string& path) {
    const std::string aside = path + ".bad";
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        eng::logError("%s is damaged; kept as %s and read as empty", path.c_str(), aside.c_str());
    } else {
        eng::logError("%s is damaged and read as empty (%s)", path.c_str(), std::strerror(errno));
    }
}
