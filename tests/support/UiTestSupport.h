// Small helpers for the control and particle suites: a renderer that keeps
// what it was asked to draw, and sized nodes and sprites that need no files.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace test {

// Records every drawTriangles call of a frame.
class RecordingRenderer : public eng::NullRenderer {
public:
    struct Batch {
        eng::Texture* texture;
        eng::BlendMode blend;
        std::vector<eng::Vertex> vertices;
        int indexCount;
    };
    std::vector<Batch> batches;

    void drawTriangles(eng::Texture* texture, eng::BlendMode blend, const eng::Vertex* vertices,
                       int vertexCount, const int*, int indexCount) override {
        batches.push_back(
            {texture, blend, std::vector<eng::Vertex>(vertices, vertices + vertexCount), indexCount});
    }
};

// Draws the running scene once into `r` (cleared first).
inline void drawScene(RecordingRenderer& r) {
    r.batches.clear();
    eng::Engine::instance().runningScene()->visit(r, eng::Affine::identity(), 1.f);
}

// A plain node of a given size (a button face that needs no picture).
inline eng::Node* sizedNode(float w, float h) {
    eng::Node* n = eng::Node::create();
    n->setContentSize(eng::Size(w, h));
    return n;
}

// A sprite over a size-only texture of w x h pixels.
inline eng::Sprite* sizedSprite(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 255);
    eng::Texture* t = eng::Engine::instance().renderer().createTexture(w, h, pixels.data());
    return eng::Sprite::createWithTexture(t);
}

// Collects error lines while alive.
class ErrorLog {
public:
    ErrorLog() {
        eng::setLogSink([this](eng::LogLevel level, const std::string& line) {
            if (level == eng::LogLevel::Error) errors.push_back(line);
        });
    }
    ~ErrorLog() { eng::setLogSink(nullptr); }
    bool mentions(const std::string& word) const {
        for (const std::string& e : errors)
            if (e.find(word) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;
};

// Drags one touch from `from` to `to` over `frames` frames of `step`. With
// `flick` the finger lifts while moving; otherwise it rests first, so the
// view does not glide on.
template <class Stepper>
void drag(const eng::Vec2& from, const eng::Vec2& to, int frames, bool flick, Stepper step) {
    eng::EventDispatcher& events = eng::Engine::instance().eventDispatcher();
    events.dispatchTouchBegan(0, from);
    for (int i = 1; i <= frames; ++i) {
        step();
        events.dispatchTouchMoved(0,
                                  from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    }
    if (!flick)
        for (int i = 0; i < 10; ++i) step();
    events.dispatchTouchEnded(0, to);
}

inline eng::Scene* scene() { return eng::Engine::instance().runningScene(); }

}  // namespace test
