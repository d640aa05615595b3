// Clock and byte-order helpers used everywhere in the game.
#pragma once

#include <cstdint>

namespace eng {
class Node;
}

class Util {
public:
    // Wall-clock milliseconds since 1970 (the engine's clock, so tests drive it).
    static int64_t systemCurrentMilisecond();
    // First two bytes, unsigned big-endian.
    static int byteToShort(const uint8_t* bytes);
    // First four bytes, big-endian 32-bit.
    static int byteToInt(const uint8_t* bytes);
    // Keeps a node's aspect on the stretched screen (MyApp's view scales).
    static void reScaleSprite(eng::Node* node);
};

// a + r * (b - a), r uniform in [0, 1) from the engine's generator.
float randFloat(float a, float b);
