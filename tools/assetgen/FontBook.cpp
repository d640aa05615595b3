/*
 * Loads three font files once and keeps them as cairo faces, which use() sets on a drawing context
 * together with fixed rendering options. A file that cannot be read is replaced by a fallback
 * face, so each slot is filled either way.
 */
#include "FontBook.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace {

// In the order of the Face values, since face() uses the value as the index.
const char* const FONT_FILES[3] = {
    "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf",
    "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
};

}  // namespace

const FontBook& FontBook::get() {
    // C++ builds a local static once, even when several threads arrive together.
    static const FontBook book;
    return book;
}

FontBook::FontBook() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "assetgen: FreeType did not start; drawing words with the fallback face\n");
        lib = nullptr;
    }
    library_ = lib;
    for (int i = 0; i < 3; ++i) {
        FT_Face ft = nullptr;
        // Without the library the load is not tried, and each face falls back.
        if (lib && FT_New_Face(lib, FONT_FILES[i], 0, &ft) == 0) {
            ftFaces_[i] = ft;
            faces_[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
        } else {
            std::fprintf(stderr, "assetgen: cannot read font %s; drawing its words with the fallback face\n",
                         FONT_FILES[i]);
            faces_[i] =
                cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        }
    }
}

FontBook::~FontBook() {
    for (int i = 0; i < 3; ++i) cairo_font_face_destroy(faces_[i]);
    // cairo may still hold the FreeType faces in its caches at exit, so they
    // and the library are left to the process end rather than freed under it.
}

void FontBook::use(cairo_t* cr, Face f, double size) const {
    cairo_set_font_face(cr, face(f));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    // cairo_set_font_options keeps its own copy, so this one can go.
    cairo_font_options_destroy(opt);
}
