// The autoplay suites' bot that does not stop to think, so that every frame
// counts, and reads a dialog or an offer for a tenth of a second.
#pragma once

#include "desktop/Autoplay.h"

namespace test {

inline Autoplay::Settings quickBot() {
    Autoplay::Settings s;
    s.thinkMin = 0.f;
    s.thinkMax = 0.f;
    s.readSeconds = 0.1f;
    return s;
}

}  // namespace test
