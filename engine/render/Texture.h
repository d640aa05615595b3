// A picture in the renderer's memory. Sizes are in pixels. Created by the
// renderer (Renderer::createTexture) or the texture cache.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace eng {

class Texture : public Ref {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    // The renderer's own handle (an SDL_Texture* for the SDL renderer; null headless).
    void* nativeHandle() const { return native_; }
    // Where it came from (the cache key), for logs.
    const std::string& key() const { return key_; }
    void setKey(const std::string& k) { key_ = k; }
    // Render targets are drawn into by GridNode.
    bool isRenderTarget() const { return renderTarget_; }

    // Used by renderers only.
    static Texture* createWithHandle(void* native, int w, int h, bool renderTarget, void (*destroy)(void*));
    // Used by a renderer that is going away and frees its handles itself: the
    // texture keeps its size but no longer draws (renderers skip a null handle).
    void forgetHandle() {
        native_ = nullptr;
        destroy_ = nullptr;
    }

protected:
    Texture() = default;
    ~Texture() override;

private:
    void* native_ = nullptr;
    void (*destroy_)(void*) = nullptr;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    std::string key_;
};

}  // namespace eng
