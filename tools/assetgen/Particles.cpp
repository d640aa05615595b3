/*
 * Builds two assets in memory: the text of an emitter property list and the pixels of the round
 * dot it names. The list comes from a table of keys and numbers turned into XML, followed by the
 * two string entries; the dot is computed pixel by pixel from its distance to the centre. Neither
 * function writes a file, so the caller must save the dot under the texture name beside the list.
 */
#include "Particles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace assetgen {

// The rate and the duration give 133.33 x 0.3, about 40 sparks, which matches maxParticles; change
// the three together.
std::string smallSunPlist() {
    // Forty sparks thrown out in a third of a second, yellow cooling to orange,
    // drawn additively so that they glow over anything.
    const std::pair<const char*, double> numbers[] = {
        {"angle", 90},
        {"angleVariance", 360},
        {"blendFuncDestination", 1},
        {"blendFuncSource", 770},
        {"duration", 0.3},
        {"emissionRate", 133.33},
        {"emitterType", 0},
        {"finishColorAlpha", 0},
        {"finishColorBlue", 0.05},
        {"finishColorGreen", 0.35},
        {"finishColorRed", 1},
        {"finishColorVarianceAlpha", 0},
        {"finishColorVarianceBlue", 0},
        {"finishColorVarianceGreen", 0.1},
        {"finishColorVarianceRed", 0},
        {"finishParticleSize", 6},
        {"finishParticleSizeVariance", 2},
        {"gravityx", 0},
        {"gravityy", -60},
        {"maxParticles", 40},
        {"particleLifespan", 0.6},
        {"particleLifespanVariance", 0.2},
        {"positionType", 0},
        {"radialAccelVariance", 0},
        {"radialAcceleration", -40},
        {"rotationEnd", 0},
        {"rotationEndVariance", 0},
        {"rotationStart", 0},
        {"rotationStartVariance", 0},
        {"sourcePositionVariancex", 6},
        {"sourcePositionVariancey", 6},
        {"speed", 120},
        {"speedVariance", 40},
        {"startColorAlpha", 1},
        {"startColorBlue", 0.3},
        {"startColorGreen", 0.8},
        {"startColorRed", 1},
        {"startColorVarianceAlpha", 0},
        {"startColorVarianceBlue", 0.1},
        {"startColorVarianceGreen", 0.1},
        {"startColorVarianceRed", 0},
        {"startParticleSize", 28},
        {"startParticleSizeVariance", 8},
        {"tangentialAccelVariance", 0},
        {"tangentialAcceleration", 0},
    };
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& entry : numbers) {
        char value[64];
        // Whole values get the integer tag and the rest the real one: 120 against 133.33.
        const bool whole = entry.second == std::floor(entry.second);
        if (whole) {
            std::snprintf(value, sizeof(value), "<integer>%d</integer>", static_cast<int>(entry.second));
        } else {
            std::snprintf(value, sizeof(value), "<real>%g</real>", entry.second);
        }
        xml += std::string("    <key>") + entry.first + "</key>\n    " + value + "\n";
    }
    xml += "    <key>configName</key>\n    <string>SmallSun</string>\n";
    xml += std::string("    <key>textureFileName</key>\n    <string>") + SUN_TEXTURE + "</string>\n";
    xml += "</dict>\n</plist>\n";
    return xml;
}

std::vector<uint8_t> sunDot() {
    const int n = SUN_DOT_SIZE;
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    // For 32 pixels the centre is 15.5, between the middle four, which keeps the dot symmetric.
    const double centre = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double r = std::hypot(x - centre, y - centre) / (n / 2.0);
            // The clamp matters because a negative base with a power of 1.6 gives NaN: a corner
            // lies at r = 1.37 and ends up clear, while the middle four pixels get alpha 237.
            const double a = std::pow(std::clamp(1.0 - r, 0.0, 1.0), 1.6);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
            // Colour stays white even where alpha is 0, so smooth scaling pulls no dark colour
            // into the edge.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0));
        }
    }
    return rgba;
}

}  // namespace assetgen
