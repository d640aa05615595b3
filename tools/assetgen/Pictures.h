// Every picture of the game, drawn with cairo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    std::string path;  // as in the image table, e.g. "play/diamond_pices.png"
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top first, straight (non-premultiplied) alpha
};

// Draws every picture of the image table (id 24 has none), deterministically.
std::vector<Picture> drawAllPictures();
