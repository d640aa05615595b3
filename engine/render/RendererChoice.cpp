/*
 * Converts the renderer setting to and from its text form, and judges whether OpenGL here would
 * end up on the CPU. That judgement has two independent parts: one looks at the video driver's
 * name, the environment and the device nodes before any OpenGL exists, the other searches the
 * strings an OpenGL driver reports once it runs. The functions keep no state between calls.
 */
#include "engine/render/RendererChoice.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

// Takes unsigned char because std::tolower is undefined for negative values, which a plain char
// above 127 can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

#ifdef __linux__
// A GPU shows up as a render or card node in dev/dri, or (the proprietary
// NVIDIA driver) as dev/nvidia0 and on.
bool hasGpuNode(const std::string& devRoot) {
    bool found = false;
    // A directory that is missing or cannot be opened gives null and counts as having no node.
    if (DIR* d = opendir((devRoot + "/dri").c_str())) {
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, "renderD", 7) == 0 || std::strncmp(e->d_name, "card", 4) == 0)
                found = true;
        closedir(d);
    }
    if (DIR* d = opendir(devRoot.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, "nvidia", 6) == 0 &&
                std::isdigit(static_cast<unsigned char>(e->d_name[6])))
                found = true;
        closedir(d);
    }
    return found;
}
#endif

}  // namespace

// The match is exact, so "Auto" fails. On failure `out` keeps the caller's value, and a default
// set beforehand survives.
bool parseRendererChoice(const std::string& text, RendererChoice& out) {
    if (text == "auto")
        out = RendererChoice::Auto;
    else if (text == "accelerated")
        out = RendererChoice::Accelerated;
    else if (text == "software")
        out = RendererChoice::Software;
    else
        return false;
    return true;
}

const char* rendererChoiceName(RendererChoice c) {
    switch (c) {
        case RendererChoice::Accelerated:
            return "accelerated";
        case RendererChoice::Software:
            return "software";
        case RendererChoice::Auto:
            break;
    }
    // Auto leaves the switch to end here, as would a value outside the enum, so the result is
    // never null.
    return "auto";
}

bool isSoftwareRasteriser(const std::string& glVendor, const std::string& glRenderer) {
    static const char* const names[] = {"llvmpipe",
                                        "softpipe",
                                        "swrast",
                                        "software rasterizer",
                                        "swiftshader",
                                        "lavapipe",
                                        "softrast",
                                        "microsoft basic render",
                                        "apple software renderer"};
    // The names are lowercase and may sit anywhere in the string: "Mesa LLVMpipe" becomes "mesa
    // llvmpipe" and matches. Empty strings match nothing and give false.
    const std::string r = lower(glRenderer), v = lower(glVendor);
    for (const char* n : names)
        if (r.find(n) != std::string::npos || v.find(n) != std::string::npos) return true;
    return false;
}

std::string reasonAgainstAccelerated(const std::string& videoDriver, const std::string& devRoot) {
    if (videoDriver == "dummy" || videoDriver == "offscreen")
        return "the " + videoDriver + " video driver has no GPU";
    // Unset, empty, "0" and "false" in any case count as off; "1", and even "no", count as on.
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::strcmp(forced, "0") != 0 && lower(forced) != "false")
        return "LIBGL_ALWAYS_SOFTWARE is set";
#ifdef __linux__
    if (!hasGpuNode(devRoot)) return "no GPU device in " + devRoot + "/dri";
#else
    (void)devRoot;
#endif
    return std::string();
}

}  // namespace eng
