#include "desktop/AtomicFile.h"

#include <vector>

#include "engine/core/Log.h"

eng::ReadResult AtomicFile::read(const std::string& path, std::string& out) {
    // Only a regular file, and only as much as a small file of ours can hold:
    // a FIFO or a device in its place is logged and read as missing.
    std::vector<uint8_t> bytes;
    const eng::ReadResult result = eng::Files::readFile(path, bytes, eng::Files::MAX_DATA_BYTES);
    out.assign(bytes.begin(), bytes.end());
    return result;
}

bool AtomicFile::write(const std::string& path, const std::string& data) {
    return eng::Files::writeAtomic(path, data.data(), data.size());
}

void AtomicFile::keepAside(const std::string& path) {
    if (eng::Files::keepCorruptCopy(path)) {
        eng::logError("%s is damaged; kept as %s.bad and read as empty", path.c_str(), path.c_str());
    } else {
        eng::Files::keepOff(path);
        eng::logError("%s is damaged and could not be moved aside; read as empty and left alone this run",
                      path.c_str());
    }
}
