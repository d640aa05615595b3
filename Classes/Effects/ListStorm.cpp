/*
 * Cuts a picture into a grid of equal frames and hands out sprites that show them. create looks
 * the picture up and passes it to createWithTexture, which checks the grid and builds one
 * iTemStorm per cell. get and clear then work through those cells, and the sprites themselves are
 * kept there rather than in the list.
 */
#include "Effects/ListStorm.h"

#include "App/MySprite.h"
#include "Effects/iTemStorm.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

ListStorm* ListStorm::create(int imageId, int columns, int rows) {
    eng::Texture* texture = MySprite::getTexttureCacle(imageId);
    if (!texture) {
        eng::logError("ListStorm: picture %d is missing; no lightning frames", imageId);
        return nullptr;
    }
    return createWithTexture(texture, columns, rows);
}

ListStorm* ListStorm::createWithTexture(eng::Texture* texture, int columns, int rows) {
    if (!texture) {
        eng::logError("ListStorm: no picture given; no lightning frames");
        return nullptr;
    }
    // Has to come before the divisions below: zero columns would divide by zero, and a picture
    // narrower than its column count would give frames 0 wide.
    if (columns <= 0 || rows <= 0 || texture->width() < columns || texture->height() < rows) {
        eng::logError("ListStorm: a %d x %d picture (%s) cannot be cut into %d columns and %d rows",
                      texture->width(), texture->height(), texture->key().c_str(), columns, rows);
        return nullptr;
    }
    auto* list = new ListStorm();
    list->texture_ = texture;
    list->columns_ = columns;
    list->rows_ = rows;
    // Whole pixels per frame: a strip that does not divide evenly loses its
    // last pixels rather than bleeding one frame into the next.
    const float w = static_cast<float>(texture->width() / columns);
    // The division is done in integers before the cast: a height of 100 in 3 rows gives frames 33
    // high.
    const float h = static_cast<float>(texture->height() / rows);
    const int n = columns * rows;
    list->frames_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // With 8 columns, index 10 falls in column 2 of row 1.
        const int column = i % columns, row = i / columns;
        list->frames_.emplace_back(
            iTemStorm::create(texture, static_cast<float>(column) * w, static_cast<float>(row) * h, w, h));
    }
    return eng::autoreleased(list);
}

ListStorm::~ListStorm() = default;

iTemStorm* ListStorm::frame(int index) const {
    ENG_ASSERT(index >= 0 && index < frameCount(), "ListStorm: no frame with that index");
    return frames_[static_cast<size_t>(index)].get();
}

eng::Sprite* ListStorm::get(int index) {
    iTemStorm* f = frame(index);
    if (!f->hasFree()) {
        // Stops at the first frame that lends a sprite. If none can, the call to get below still
        // follows.
        for (auto& other : frames_)
            if (other.get() != f && f->borrowFrom(*other)) break;
    }
    return f->get();
}

void ListStorm::clear() {
    for (auto& f : frames_) f->clear();
}

int ListStorm::spriteCount() const {
    int n = 0;
    for (const auto& f : frames_) n += f->spriteCount();
    return n;
}
