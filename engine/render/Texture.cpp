/*
 * Ties a native picture handle to the callback that frees it on destruction.
 */
#include "engine/render/Texture.h"

namespace eng {

Texture* Texture::createWithHandle(void* native, int w, int h, bool renderTarget, void (*destroy)(void*)) {
    auto* t = new Texture();
    t->native_ = native;
    t->destroy_ = destroy;
    t->width_ = w > 0 ? w : 0;
    t->height_ = h > 0 ? h : 0;
    t->renderTarget_ = renderTarget;
    return autoreleased(t);
}

Texture::~Texture() {
    // Both are null after forgetHandle, so the renderer's own freeing isn't repeated.
    if (native_ && destroy_) destroy_(native_);
}

}  // namespace eng
