#include "desktop/DeviceId.h"

#include <random>

#include "desktop/AtomicFile.h"
#include "engine/core/Log.h"

bool DeviceId::isWellFormed(const std::string& id) {
    if (id.size() != LENGTH) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string DeviceId::get(const std::string& folder) {
    const std::string path = folder + FILE_NAME;
    std::string kept;
    const eng::ReadResult read = AtomicFile::read(path, kept);
    if (read == eng::ReadResult::Ok) {
        while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
        if (isWellFormed(kept)) return kept;
    }
    if (read == eng::ReadResult::Ok || read == eng::ReadResult::TooLarge) AtomicFile::keepAside(path);
    // From the system's entropy, not the game's generator: a seeded run must
    // not give every installation the same id.
    std::random_device entropy;
    static const char HEX[] = "0123456789abcdef";
    std::string id;
    while (id.size() < LENGTH) {
        const unsigned int bits = entropy();
        for (int shift = 0; shift < 32 && id.size() < LENGTH; shift += 4) id += HEX[(bits >> shift) & 15];
    }
    // An id out of reach may be whole: it is never replaced, and the new one
    // holds for this run only.
    if (read == eng::ReadResult::Failed) {
        eng::logError("device id: %s cannot be read; a new id holds for this run only", path.c_str());
        return id;
    }
    if (!AtomicFile::write(path, id + "\n")) eng::logError("device id: kept for this run only");
    eng::logInfo("device id: a new one was made");
    return id;
}
