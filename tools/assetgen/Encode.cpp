/*
 * Turns RGBA rows into PNG or JPEG bytes held in memory. encodePng and encodeJpeg check the size
 * and own the pixel and output buffers, then hand raw pointers to writePng and writeJpeg, which
 * drive the libraries. On an error the library's callback copies its message into a struct of the
 * caller and jumps back into the writer, which frees the library's state and returns false; the
 * public function then puts the message into `error`.
 */
#include "Encode.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace assetgen {

namespace {

// libpng and libjpeg report errors by longjmp; the functions that call them
// keep only plain locals, and everything with a destructor lives in the caller.

struct PngSink {
    std::vector<uint8_t>* out;  // not owned: the caller's buffer
    char message[200];
};

// Called many times for one picture, so it appends; encodePng clears the buffer beforehand.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

void pngFlush(png_structp) {}

// Must not return, since libpng does not expect to go on after an error. The message is cut to 199
// characters.
void pngError(png_structp png, png_const_charp msg) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof(sink->message), "%s", msg);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

bool writePng(const uint8_t* rgba, int width, int height, PngSink* sink, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Errors from here on return to this point a second time, with a nonzero value, and are
    // cleaned up in one place.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// mgr has to stay the first member: jpegErrorExit turns the library's pointer to it into a pointer
// to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces the library's default, which would end the process.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

bool writeJpeg(const uint8_t* rgb, int width, int height, int quality, JpegError* err, unsigned char** mem,
               unsigned long* memSize) {
    jpeg_compress_struct cinfo;
    // Fills in the default handlers, so the two replacements have to come after it.
    cinfo.err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = jpegErrorExit;
    err->mgr.emit_message = jpegQuiet;
    if (setjmp(err->jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, mem, memSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set first, and resets the other parameters, so the choices
    // below have to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);  // baseline tables
    // The header the game's loader writes back: JFIF 1.02, no units, 1:1.
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 2;
    cinfo.density_unit = 0;
    cinfo.X_density = 1;
    cinfo.Y_density = 1;
    cinfo.write_Adobe_marker = FALSE;
    cinfo.optimize_coding = TRUE;  // still baseline: only the Huffman tables change
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool encodePng(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    PngSink sink{&out, {0}};
    // Lives here because a longjmp inside writePng could pass over its destructor.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (!writePng(rgba, width, height, &sink, rows.data())) {
        error = std::string("PNG: ") + sink.message;
        return false;
    }
    return true;
}

bool encodeJpeg(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>& out,
                std::string& error) {
    out.clear();
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        const unsigned a = rgba[i * 4 + 3];
        // Scales by alpha, which equals laying the colour over black. Adding 127 rounds to the
        // nearest: 200 at alpha 128 gives 25727 / 255 = 100, and alpha 255 leaves the value
        // unchanged.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>((rgba[i * 4 + c] * a + 127) / 255);
    }
    JpegError err;
    err.message[0] = 0;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    const bool ok = writeJpeg(rgb.data(), width, height, quality, &err, &mem, &memSize);
    // Copied before the library's malloc buffer is freed.
    if (ok) out.assign(mem, mem + memSize);
    std::free(mem);
    if (!ok) {
        error = std::string("JPEG: ") + err.message;
        return false;
    }
    return true;
}

}  // namespace assetgen
