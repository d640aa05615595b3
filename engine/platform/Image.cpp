#include "engine/platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Pictures come from the package and from the network: a few bytes can
// claim a picture of gigabytes. No side the game shows is longer than this,
constexpr int MAX_SIDE = 8192;
// and no picture has more pixels than this: the largest of the game's own is
// a 720 x 1200 background (864 000 pixels), a promotion picture fills at most
// a phone screen (1080 x 1920 is 2 073 600); 2048 x 2048 leaves room above
// both and holds a decoded picture to 16 MB.
constexpr int64_t MAX_PIXELS = int64_t(2048) * 2048;

bool withinCaps(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE && w * h <= MAX_PIXELS;
}

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

enum class Format { Unknown, Png, Jpeg };

const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

Format formatOf(const uint8_t* data, size_t size) {
    if (size >= 8 && std::memcmp(data, PNG_SIGNATURE, 8) == 0) return Format::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

// The size a PNG or JPEG header announces, before anything is decoded.
// False when the bytes are neither (or the header cannot be found).
bool announcedSize(const uint8_t* data, size_t size, int& w, int& h) {
    if (size >= 24 && std::memcmp(data, PNG_SIGNATURE, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        w = static_cast<int>(std::min<uint32_t>(bigEndian32(data + 16), 0x7fffffff));
        h = static_cast<int>(std::min<uint32_t>(bigEndian32(data + 20), 0x7fffffff));
        return true;
    }
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        size_t i = 2;
        while (i + 4 <= size) {
            if (data[i] != 0xFF) return false;
            const uint8_t marker = data[i + 1];
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            const size_t length = (size_t(data[i + 2]) << 8) | data[i + 3];
            // Start of frame: every SOFn except DHT (C4), JPG (C8) and DAC (CC).
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                if (i + 9 > size) return false;
                h = (data[i + 5] << 8) | data[i + 6];
                w = (data[i + 7] << 8) | data[i + 8];
                return true;
            }
            if (length < 2) return false;
            i += 2 + length;
        }
    }
    return false;
}

// Whether the PNG's chunks, from the signature to IEND, all lie inside the
// bytes. SDL_image's reader does not stop at the end of its data: a chunk
// that claims more than there is (a damaged tIME of 1.7 GB) was skipped a
// kilobyte at a time past the end, and the decode ran for hours.
bool pngChunksInside(const uint8_t* data, size_t size) {
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = bigEndian32(data + at);
        if (length > 0x7fffffffu || length > size - at - 12) return false;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += 12 + length;
        if (end) return true;
    }
    return false;
}

}  // namespace

bool decodeImage(const uint8_t* data, size_t size, DecodedImage& out, const std::string& what) {
    out = DecodedImage();
    const char* name = what.empty() ? "(bytes)" : what.c_str();
    if (!data || size == 0) {
        logError("Image: %s is empty", name);
        return false;
    }
    // Only the two formats the game ships: SDL_image would also take a BMP
    // or a TGA, whose header may claim any size before it is checked.
    const Format format = formatOf(data, size);
    if (format == Format::Unknown) {
        logError("Image: %s is not a picture the game reads (neither PNG nor JPEG); not decoded", name);
        return false;
    }
    int aw = 0, ah = 0;
    if (!announcedSize(data, size, aw, ah)) {
        logError("Image: %s is not a picture we can read: no size in its header", name);
        return false;
    }
    if (!withinCaps(aw, ah)) {
        logError("Image: %s claims %d x %d pixels, more than the game can show; not decoded", name, aw, ah);
        return false;
    }
    if (format == Format::Png && !pngChunksInside(data, size)) {
        logError("Image: %s is not a picture we can read: cut short or damaged (a chunk runs past its end)",
                 name);
        return false;
    }
    const auto began = std::chrono::steady_clock::now();
    static std::once_flag started;
    std::call_once(started, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });

    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(std::min<size_t>(size, 0x7fffffff)));
    SDL_Surface* loaded = nullptr;
    if (rw) {
        loaded = format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        SDL_RWclose(rw);
    }
    if (!loaded) {
        logError("Image: %s is not a picture we can read: %s", name, IMG_GetError());
        return false;
    }
    if (!withinCaps(loaded->w, loaded->h)) {
        logError("Image: %s is %d x %d pixels; not used", name, loaded->w, loaded->h);
        SDL_FreeSurface(loaded);
        return false;
    }
    // The decoder's pixels go straight into the picture's, converted on the
    // way (a picture with its own alpha is only copied): no surface between
    // them. A palette or a colour key needs SDL's surface conversion, which
    // turns them into alpha.
    const bool direct =
        !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && SDL_HasColorKey(loaded) == SDL_FALSE;
    SDL_Surface* source = direct ? loaded : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!source) {
        logError("Image: %s could not be converted: %s", name, SDL_GetError());
        SDL_FreeSurface(loaded);
        return false;
    }
    const int row = source->w * 4;
    out.rgba.resize(static_cast<size_t>(row) * static_cast<size_t>(source->h));
    SDL_LockSurface(source);
    const bool converted =
        SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels, source->pitch,
                          SDL_PIXELFORMAT_RGBA32, out.rgba.data(), row) == 0;
    SDL_UnlockSurface(source);
    out.width = source->w;
    out.height = source->h;
    if (source != loaded) SDL_FreeSurface(source);
    SDL_FreeSurface(loaded);
    if (!converted) {
        logError("Image: %s could not be converted: %s", name, SDL_GetError());
        out = DecodedImage();
        return false;
    }
    logDebug("Image: %s decoded, %d x %d, %.1f ms", name, out.width, out.height,
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    return true;
}

}  // namespace eng
