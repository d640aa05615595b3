// Which of SDL's renderers draws the window. The accelerated one is the right
// one where a GPU does the work; where its OpenGL is a software rasteriser
// (Mesa's llvmpipe and the like) SDL's software renderer on the window's own
// surface is several times cheaper: one thread instead of a pool, a third of
// the memory, and it can present only what changed.
#pragma once

#include <string>

namespace eng {

enum class RendererChoice { Auto, Accelerated, Software };

// "auto", "accelerated" or "software"; false for anything else.
bool parseRendererChoice(const std::string& text, RendererChoice& out);
const char* rendererChoiceName(RendererChoice c);

// True when an OpenGL driver with these vendor and renderer strings draws on
// the CPU (llvmpipe, softpipe, swrast, SwiftShader, ...).
bool isSoftwareRasteriser(const std::string& glVendor, const std::string& glRenderer);

// Why the accelerated renderer cannot be backed by a GPU here, found without
// starting OpenGL: a video driver without one, LIBGL_ALWAYS_SOFTWARE, or (on
// Linux) no GPU device node under `devRoot`. Empty when a GPU may be there;
// then only the driver's own strings can tell.
std::string reasonAgainstAccelerated(const std::string& videoDriver, const std::string& devRoot = "/dev");

}  // namespace eng
