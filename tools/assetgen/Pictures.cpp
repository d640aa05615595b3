#include "Pictures.h"

// Filled in by the pictures work.
std::vector<Picture> drawAllPictures() { return {}; }
