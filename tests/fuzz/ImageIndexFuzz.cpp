// The packed-image index and a container it points into, whatever their
// bytes. The input is a 16-bit big-endian length n, then n bytes of index,
// then the container "datar/pack.dat" (the seeds' records point into it).
// Beside the resource folder, outside it, lies "outside.dat": a container
// holding a 3 x 5 picture at offset 0.
// Promises:
// - reading the index never reads past it, whatever its lengths claim, and
//   its records never add up to more bytes than it has;
// - every picture id asked for gives no texture, or one of a size the
//   engine accepts, and asking again gives the same answer without
//   reading the container again;
// - a record's container is only ever read inside the resources: no
//   picture comes from "outside.dat", whatever path leads there.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "App/MySprite.h"
#include "App/Res.h"
#include "App/ResFormat.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/OutsidePicture.h"

namespace {

constexpr int MAX_SIDE = 8192;
constexpr long long MAX_PIXELS = 2048LL * 2048;

int fuzzImageIndex(const uint8_t* data, size_t size) {
    static const fuzz::Scratch folder("image-index");
    static const std::string root = folder.dir() + "res/";
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    eng::Files::setResourceRoot(root);
    (void)eng::Engine::instance();  // the null renderer makes the textures

    size_t indexBytes = size >= 2 ? data[0] * 256u + data[1] : 0;
    if (indexBytes > size - (size >= 2 ? 2 : size)) indexBytes = size >= 2 ? size - 2 : 0;
    const uint8_t* index = data + (size >= 2 ? 2 : size);
    const uint8_t* container = index + indexBytes;
    const size_t containerBytes = size - static_cast<size_t>(container - data);
    folder.clear();
    // Stored the way the containers store a picture: its first 16 bytes junk,
    // which a record of type 1 puts back.
    std::vector<uint8_t> outside(std::begin(fuzz::OUTSIDE_PNG), std::end(fuzz::OUTSIDE_PNG));
    std::fill(outside.begin(), outside.begin() + 16, 0);
    folder.write("outside.dat", outside.data(), outside.size());
    folder.write(std::string("res/") + ResFormat::INDEX_FILE, index, indexBytes);
    folder.write("res/datar/pack.dat", container, containerBytes);

    Res* res = Res::getInstance();
    res->loadZip();
    size_t claimed = 0;
    for (const eng::RefPtr<DataResZip>& r : res->records()) {
        // Even a record that was set aside took at least its fixed part.
        claimed += r ? ResFormat::RECORD_FIXED_BYTES + r->name.size() + r->path.size()
                     : ResFormat::RECORD_FIXED_BYTES;
    }
    FUZZ_REQUIRE(claimed <= indexBytes);

    eng::TextureCache& cache = eng::TextureCache::instance();
    cache.removeAll();
    for (int id = 0; id < ResDefault::IMG_COUNT; ++id) {
        eng::Texture* t = MySprite::getTexttureCacle(id);
        if (t) {
            FUZZ_REQUIRE(t->width() > 0 && t->height() > 0);
            FUZZ_REQUIRE(t->width() <= MAX_SIDE && t->height() <= MAX_SIDE);
            FUZZ_REQUIRE(static_cast<long long>(t->width()) * t->height() <= MAX_PIXELS);
            FUZZ_REQUIRE(!(t->width() == fuzz::OUTSIDE_W && t->height() == fuzz::OUTSIDE_H));
        }
        const uint64_t readsBefore = eng::Files::readCount();
        FUZZ_REQUIRE(MySprite::getTexttureCacle(id) == t);
        FUZZ_REQUIRE(eng::Files::readCount() == readsBefore);
    }
    cache.removeAll();
    // What the frame's end would release: the records and textures made here.
    eng::AutoreleasePool::instance().drain();
    return 0;
}

}  // namespace

ZAFIREL_FUZZ_TARGET("image_index", fuzzImageIndex)
