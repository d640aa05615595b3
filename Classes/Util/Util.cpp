/*
 * Wraps the engine's clock and random generator, assembles big-endian numbers from bytes, and
 * corrects a node's scale using the view scales held by MyApp.
 */
#include "Util/Util.h"

#include "App/MyApp.h"
#include "engine/core/Assert.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"

int64_t Util::systemCurrentMilisecond() { return eng::Clock::nowMs(); }

int Util::byteToShort(const uint8_t* bytes) { return (bytes[0] << 8) | bytes[1]; }

int Util::byteToInt(const uint8_t* bytes) {
    // Unsigned shifts keep a first byte of 0x80 or more from overflowing an int; FF FF FF FE ends
    // as -2.
    const uint32_t v = (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
                       (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
    return static_cast<int>(v);
}

void Util::reScaleSprite(eng::Node* node) {
    ENG_ASSERT(node, "Util::reScaleSprite: no node given");
    const MyApp* app = MyApp::getInstance();
    const float x = app->viewScaleX, y = app->viewScaleY;
    if (x <= 0.f || y <= 0.f) return;  // no view recorded yet
    // Undo the stretch on the longer axis, so the node keeps its shape.
    if (x < y) {
        // View scales 1 and 1.25 turn a scale of 1 into 0.8; a second call would shrink it again.
        node->setScaleY(node->getScaleY() * x / y);
    } else {
        node->setScaleX(node->getScaleX() * y / x);
    }
}

float randFloat(float a, float b) { return a + eng::Random::next01() * (b - a); }
