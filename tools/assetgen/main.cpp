// assetgen --out DIR: draws, synthesizes, copies and packs every asset of the
// game into DIR. The output is the same, byte for byte, on every run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "App/ResFormat.h"
#include "App/ResIds.h"
#include "App/ResTables.h"
#include "Bundle.h"
#include "Encode.h"
#include "Mp3.h"
#include "Output.h"
#include "Pack.h"
#include "Particles.h"
#include "Pictures.h"
#include "Sounds.h"
#include "Synth.h"
#include "Texts.h"
#include "Wav.h"

namespace {

using namespace assetgen;

constexpr int JPEG_QUALITY = 88;
// Scramble values of the two text files.
constexpr uint8_t TEXT_SCRAMBLE_EN = 0x4D;
constexpr uint8_t TEXT_SCRAMBLE_VN = 0xC3;

// A font copied byte for byte from an absolute path on the build machine to a path below the
// output folder. Each source must exist there, or the run fails.
struct FontCopy {
    const char* from;
    const char* to;
};
const FontCopy FONTS[] = {
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", ResId::FONT_ARIAL},
    {"/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf", ResId::FONT_COLOSSALIS},
};

// The first error of any job; later ones add nothing the first did not say.
class Errors {
public:
    // Sound and picture threads call this at the same time, hence the lock. An empty string would
    // not register as an error, since any() tests for text.
    void add(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (first_.empty()) first_ = what;
    }
    bool any() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !first_.empty();
    }
    // Returns a copy, so the caller holds no reference to the string once the lock is released.
    std::string first() {
        std::lock_guard<std::mutex> lock(mutex_);
        return first_;
    }

private:
    std::mutex mutex_;
    std::string first_;
};

// Runs jobs[0..n) on `threads` threads (the caller's among them).
void runParallel(size_t n, unsigned threads, const std::function<void(size_t)>& job) {
    // Every fetch-and-increment hands out a different index, so each job runs once and a thread
    // takes new work as soon as it is free. Jobs run in no fixed order and must write only to
    // their own slots.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < n; i = next++) job(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The workers use next and job by reference, so they must all end before this function
    // returns. After the joins the caller can read the results without locking.
    for (std::thread& t : pool) t.join();
}

// hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1.
unsigned threadCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

// The length test comes first because s.size() - n would wrap round for a string shorter than the
// suffix. The comparison is case-sensitive.
bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The extension in the game's sound table selects the format: ".wav" is stored as PCM, anything
// else becomes MP3. A failure goes to errors with the path in front, as this runs on a worker
// thread.
void encodeSound(int id, std::vector<uint8_t>& out, Errors& errors) {
    const std::string path = ResDefault::R_Sound[id];
    SoundAsset sound = makeSound(id, path);
    if (endsWith(path, ".wav")) {
        out = encodeWav(sound.pcm, SAMPLE_RATE, sound.channels);
        return;
    }
    std::string error;
    if (!encodeMp3(sound.pcm, SAMPLE_RATE, sound.channels, sound.kbps, out, error))
        errors.add(path + ": " + error);
}

void encodePicture(const Picture& pic, EncodedPicture& out, Errors& errors) {
    out.path = pic.path;
    // The encoders get a bare pointer plus a size, so the buffer must match exactly: 90 x 90 needs
    // 32400 bytes. Widening before the multiplication keeps large sizes from overflowing int.
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.rgba.size() != static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4) {
        errors.add(pic.path + ": the drawing's pixels do not match its size");
        return;
    }
    std::string error;
    bool ok;
    if (endsWith(pic.path, ".jpg")) {
        out.type = ResFormat::TYPE_JPEG;
        ok = encodeJpeg(pic.rgba.data(), pic.width, pic.height, JPEG_QUALITY, out.bytes, error);
    } else {
        out.type = ResFormat::TYPE_PNG;
        ok = encodePng(pic.rgba.data(), pic.width, pic.height, out.bytes, error);
    }
    if (!ok) errors.add(pic.path + ": " + error);
}

// Hands the status back so that main can return it directly: 0 for --help, 2 for bad arguments. A
// run that fails later returns 1.
int usage(FILE* to, int status) {
    std::fprintf(to,
                 "usage: assetgen --out DIR\n"
                 "Writes every picture, sound, font, particle file and packed data file\n"
                 "of the game into DIR.\n");
    return status;
}

}  // namespace

// Everything is produced in memory first, and files are written only when no step has reported an
// error.
int main(int argc, char** argv) {
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        // A trailing --out with no value does not match here and is reported as an unknown
        // argument. If --out is repeated, the last one wins.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            return usage(stdout, 0);
        } else {
            std::fprintf(stderr, "assetgen: unknown argument %s\n", argv[i]);
            return usage(stderr, 2);
        }
    }
    if (outDir.empty()) return usage(stderr, 2);
    const auto started = std::chrono::steady_clock::now();
    Errors errors;

    // Sounds on their own threads while the pictures are drawn; the long
    // background tune first, so it is not the one everything waits for.
    std::vector<int> soundOrder;
    soundOrder.push_back(ResId::SOUND_BG);
    for (int id = 0; id < ResDefault::SOUND_COUNT; ++id)
        if (id != ResId::SOUND_BG) soundOrder.push_back(id);
    // Sized before the thread starts, so each job fills its own element and the vector never
    // reallocates under it.
    std::vector<std::vector<uint8_t>> soundFiles(ResDefault::SOUND_COUNT);
    // The thread uses soundOrder, soundFiles and errors by reference. No return may come between
    // here and the join, because destroying a joinable std::thread ends the program.
    std::thread soundJob([&] {
        runParallel(soundOrder.size(), std::max(1u, threadCount() / 2),
                    [&](size_t i) { encodeSound(soundOrder[i], soundFiles[soundOrder[i]], errors); });
    });

    std::vector<Picture> drawn = drawAllPictures();
    std::map<std::string, const Picture*> byPath;
    // The map points into drawn, which must not be resized or moved from until encoding is done.
    for (const Picture& p : drawn) byPath[p.path] = &p;
    // Indexed by image id, like toEncode. An id with no path keeps a null pointer there and a
    // default entry here.
    std::vector<EncodedPicture> pictures(ResDefault::IMG_COUNT);
    std::vector<const Picture*> toEncode(ResDefault::IMG_COUNT, nullptr);
    for (int id = 0; id < ResDefault::IMG_COUNT; ++id) {
        const std::string path = ResDefault::R_Img[id];
        if (path.empty()) continue;  // an id without a picture
        auto found = byPath.find(path);
        if (found == byPath.end()) {
            errors.add(path + ": no drawing for this picture (image id " + std::to_string(id) + ")");
            continue;
        }
        toEncode[id] = found->second;
    }
    std::vector<uint8_t> sunPng;
    // One index past the last image id stands for the particle dot, so it is encoded in the same
    // pool as the pictures.
    runParallel(toEncode.size() + 1, threadCount(), [&](size_t i) {
        if (i == toEncode.size()) {
            std::string error;
            if (!encodePng(sunDot().data(), SUN_DOT_SIZE, SUN_DOT_SIZE, sunPng, error))
                errors.add(std::string("Particles/") + SUN_TEXTURE + ": " + error);
        } else if (toEncode[i]) {
            encodePicture(*toEncode[i], pictures[i], errors);
        }
    });
    // soundFiles may be read, and errors is complete for the sounds, only after this join.
    soundJob.join();

    std::vector<BundleFile> files;
    std::string error;
    // Bundling is skipped after any earlier error, since some pictures might then have no encoded
    // bytes.
    if (!errors.any() && !bundlePictures(pictures, files, error)) errors.add(error);
    std::vector<uint8_t> textsEn, textsVn;
    if (!packTexts(englishTexts(), TEXT_SCRAMBLE_EN, textsEn, error) ||
        !packTexts(vietnameseTexts(), TEXT_SCRAMBLE_VN, textsVn, error))
        errors.add("texts: " + error);
    for (const FontCopy& font : FONTS) {
        std::vector<uint8_t> bytes;
        // An empty font file counts as unreadable. The loop goes on after a failure, but only the
        // first error is printed.
        if (!readFile(font.from, bytes) || bytes.empty()) {
            errors.add(std::string("cannot read the font ") + font.from);
            continue;
        }
        files.push_back({font.to, std::move(bytes)});
    }
    // The last check before DIR is touched: a failed drawing, encoding or font leaves the earlier
    // output as it was.
    if (errors.any()) {
        std::fprintf(stderr, "assetgen: %s\n", errors.first().c_str());
        return 1;
    }

    files.push_back({ResFormat::TEXT_FILE_EN, std::move(textsEn)});
    files.push_back({ResFormat::TEXT_FILE_VN, std::move(textsVn)});
    for (int id = 0; id < ResDefault::SOUND_COUNT; ++id)
        files.push_back({ResDefault::R_Sound[id], std::move(soundFiles[id])});
    const std::string plist = smallSunPlist();
    files.push_back({"Particles/SmallSun.plist", std::vector<uint8_t>(plist.begin(), plist.end())});
    files.push_back({std::string("Particles/") + SUN_TEXTURE, std::move(sunPng)});

    Output out(outDir);
    out.removeLeftovers();
    for (const BundleFile& f : files) {
        // Stops at the first failed write. Files already written in this run stay in place.
        if (!out.write(f.path, f.bytes)) {
            std::fprintf(stderr, "assetgen: %s\n", out.error().c_str());
            return 1;
        }
    }
    // The elapsed time goes only to the console, so it does not affect the generated files.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %d files, %.1f MB into %s in %.1f s\n", out.files(),
                static_cast<double>(out.bytes()) / 1e6, outDir.c_str(), seconds);
    return 0;
}
