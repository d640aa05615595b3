// The display faces used for the words drawn into pictures, loaded once by
// absolute path (not through a font lookup) so that the output never depends
// on which fonts a machine happens to have configured.
#pragma once

#include <cairo.h>

enum class Face { Bebas, Leckerli, SansBold };

class FontBook {
public:
    // Loaded on first use; safe to call from the drawing threads.
    static const FontBook& get();

    // The cairo face for `f`; falls back to cairo's own sans face (and says so
    // on stderr) when the font file cannot be read.
    cairo_font_face_t* face(Face f) const { return faces_[static_cast<int>(f)]; }
    // Selects `f` at `size` on `cr` with fixed, hinting-free rendering options.
    void use(cairo_t* cr, Face f, double size) const;

private:
    FontBook();
    ~FontBook();

    cairo_font_face_t* faces_[3] = {};  // owned
    // FreeType's library and faces (kept opaque to keep FreeType out of this
    // header), owned and kept to the process end: cairo's caches use them.
    void* library_ = nullptr;
    void* ftFaces_[3] = {};  // null for a fallback face
};
