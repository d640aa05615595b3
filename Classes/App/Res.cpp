/*
 * Resolves ids to paths and texts, and loads the two data files behind them. initRes picks the
 * tables for a language and then runs both loaders, so it has to come before texts or picture
 * records are asked for. Each loader walks length-prefixed entries and checks a length before
 * using it; an entry's position in its file is its id. Damaged data is logged and leaves empty
 * texts or null records instead of stopping the program.
 */
#include "App/Res.h"

#include <cstdint>

#include "App/ResFormat.h"
#include "Util/Util.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

using ResFormat::INDEX_FILE;
using ResFormat::RECORD_FIXED_BYTES;
using ResFormat::TEXT_HEADER_BYTES;

// Adds the file's scramble value to each byte modulo 256: a stored 250 with a value of 10 becomes
// 4. The inner cast does the wrapping.
std::string unscramble(const uint8_t* bytes, size_t n, uint8_t add) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(static_cast<uint8_t>(bytes[i] + add));
    return s;
}

}  // namespace

DataResZip* DataResZip::create() { return eng::autoreleased(new DataResZip()); }

Res* Res::getInstance() {
    static Res* instance = new Res();  // lives as long as the process
    return instance;
}

// The language and table pointers are set first because loadString reads both. Language 1 takes
// the Res_vn table and any other value the default one; texts loaded earlier into the other table
// stay there.
void Res::initRes(int language) {
    language_ = language;
    imgTable_ = ResDefault::R_Img;
    soundTable_ = ResDefault::R_Sound;
    stringTable_ = language == 1 ? Res_vn::R_String : ResDefault::R_String;
    loadString();
    loadZip();
}

std::string Res::getSound(int id) const {
    ENG_ASSERT(id >= 0 && id < ResDefault::SOUND_COUNT, "Res::getSound: no such sound id");
    return soundTable_[id];
}

std::string Res::getImg(int id) const {
    ENG_ASSERT(id >= 0 && id < ResDefault::IMG_COUNT, "Res::getImg: no such image id");
    return imgTable_[id];
}

std::string Res::getString(int id) const {
    ENG_ASSERT(id >= 0 && id < ResDefault::STRING_COUNT, "Res::getString: no such text id");
    return stringTable_[id];
}

void Res::loadString() {
    const char* file = language_ == 1 ? ResFormat::TEXT_FILE_VN : ResFormat::TEXT_FILE_EN;
    // A reload shows exactly what the file holds, nothing left from before.
    for (int i = 0; i < ResDefault::STRING_COUNT; ++i) stringTable_[i].clear();

    std::vector<uint8_t> data;
    if (!eng::Files::readAll(file, data, eng::Files::MAX_DATA_BYTES)) {
        eng::logError("Res: cannot read the texts %s; every text stays empty", file);
        return;
    }
    if (data.size() < TEXT_HEADER_BYTES) {
        eng::logError("Res: %s is %zu bytes, too short for its header; every text stays empty", file,
                      data.size());
        return;
    }
    const uint8_t scramble = data[4];
    size_t pos = TEXT_HEADER_BYTES;
    int count = 0;
    while (pos < data.size()) {
        const size_t left = data.size() - pos;
        if (left < 2) {
            eng::logError("Res: %s ends inside the length of text %d; the texts after it stay empty", file,
                          count);
            break;
        }
        const size_t length = static_cast<size_t>(Util::byteToShort(&data[pos]));
        // The check above guarantees two bytes, so left - 2 cannot wrap around. With 12 bytes
        // left, a text may be at most 10 long.
        if (length > left - 2) {
            eng::logError(
                "Res: text %d of %s claims %zu bytes but %zu are left; it and the texts after it "
                "stay empty",
                count, file, length, left - 2);
            break;
        }
        if (count >= ResDefault::STRING_COUNT) {
            eng::logError("Res: %s holds more than %d texts; the extra ones are ignored", file,
                          ResDefault::STRING_COUNT);
            break;
        }
        stringTable_[count++] = unscramble(&data[pos + 2], length, scramble);
        // An empty text still uses up an id and moves on by its two length bytes, so the loop
        // always advances.
        pos += 2 + length;
    }
}

void Res::loadZip() { loadZipFromBinary(); }

void Res::loadZipFromBinary() {
    // Clearing comes before the read, so a failed read leaves no records and getRecord returns
    // null for every id.
    zipRecords_.clear();
    std::vector<uint8_t> data;
    if (!eng::Files::readAll(INDEX_FILE, data, eng::Files::MAX_DATA_BYTES)) {
        eng::logError("Res: cannot read the picture index %s; packed pictures will be missing", INDEX_FILE);
        return;
    }
    // Every read below stays inside the record's own length, and that length
    // inside the file, so a damaged index can lose pictures but never read
    // past its end.
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t index = zipRecords_.size();
        const size_t left = data.size() - pos;
        const uint8_t* p = &data[pos];
        if (left < RECORD_FIXED_BYTES) {
            eng::logError("Res: %s ends inside record %zu (%zu bytes left); the index stops there",
                          INDEX_FILE, index, left);
            break;
        }
        const size_t length = static_cast<size_t>(Util::byteToShort(p));
        // The lower bound keeps the fixed-field reads below inside the record and makes pos
        // advance even when a record is skipped.
        if (length < RECORD_FIXED_BYTES || length > left) {
            eng::logError("Res: record %zu of %s claims %zu bytes (%zu left); the index stops there", index,
                          INDEX_FILE, length, left);
            break;
        }
        const uint8_t scramble = p[2];
        const int type = p[3];
        const size_t nameLength = static_cast<size_t>(Util::byteToShort(p + 4));
        // The second length lies just behind the first name. If it would fall outside the record,
        // the record's whole length stands in, which can never satisfy the sum below.
        const size_t pathLength = 6 + nameLength + 2 <= length
                                      ? static_cast<size_t>(Util::byteToShort(p + 6 + nameLength))
                                      : length;
        if (RECORD_FIXED_BYTES + nameLength + pathLength != length) {
            // Its fields do not add up to its length: trust neither, keep its
            // place and go on at the length, where the next record should start.
            eng::logError(
                "Res: record %zu of %s is inconsistent (length %zu, names %zu + %zu); its picture "
                "will be missing",
                index, INDEX_FILE, length, nameLength, pathLength);
            zipRecords_.push_back(nullptr);
            pos += length;
            continue;
        }
        // The new record is autoreleased; the reference held by zipRecords_ is what keeps it
        // alive.
        DataResZip* r = DataResZip::create();
        r->type = type;
        r->name = unscramble(p + 6, nameLength, scramble);
        r->path = unscramble(p + 8 + nameLength, pathLength, scramble);
        // With names of 5 and 20 bytes the path starts at 13, the offset at 33 and the size at 37,
        // ending at the record length of 41.
        r->offset = Util::byteToInt(p + 8 + nameLength + pathLength);
        r->size = Util::byteToInt(p + 12 + nameLength + pathLength);
        zipRecords_.push_back(r);
        pos += length;
    }
    if (zipRecords_.size() < static_cast<size_t>(ResDefault::IMG_COUNT)) {
        eng::logError("Res: %s has %zu records for %d pictures; the pictures without one will be missing",
                      INDEX_FILE, zipRecords_.size(), ResDefault::IMG_COUNT);
    }
}

// The table keeps ownership, so a returned pointer should not be held across a reload without a
// reference of its own.
DataResZip* Res::getRecord(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= zipRecords_.size()) return nullptr;
    return zipRecords_[static_cast<size_t>(id)].get();
}
