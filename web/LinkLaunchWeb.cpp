// A page's way of opening a link: a new tab of the browser, the game's page
// staying where it is. The opener has checked it is an http or https link.
#include <emscripten.h>

#include "desktop/LinkOpener.h"

// clang-format off
EM_JS(int, js_open_tab, (const char* urlText), {
    // With noopener the browser hands back no tab, opened or blocked alike
    // (the tab's own page cannot reach ours): the asking is all it says.
    window.open(UTF8ToString(urlText), "_blank", "noopener,noreferrer");
    return 1;
});
// clang-format on

bool LinkOpener::startDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    return js_open_tab(argv.back().c_str()) != 0;
}
