// Sharing in a page: the text goes to the browser's clipboard (the page's
// navigator.clipboard), and the notice shows once the browser has taken it.
// SDL keeps a clipboard of its own in a page, which nothing outside sees:
// copying there would show the notice for a copy nobody can paste.
#include <emscripten.h>

#include "desktop/ClipboardShare.h"
#include "desktop/Notice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

extern "C" {

// The browser's answer to the copy below.
EMSCRIPTEN_KEEPALIVE void zafirel_share_copied(int copied) {
    eng::Engine::instance().performInMainThread([copied] {
        if (copied) {
            eng::logInfo("share: copied to the clipboard");
            Notice::show(ClipboardShare::NOTICE);
        } else {
            eng::logError("share: the browser refused the copy to the clipboard");
        }
    });
}

}  // extern "C"

// clang-format off
EM_JS(int, js_copy_text, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).then(
        function() { _zafirel_share_copied(1); },
        function(e) { console.error("share: " + e); _zafirel_share_copied(0); });
    return 1;
});
// clang-format on

bool ClipboardShare::share(const std::string& text) {
    if (!js_copy_text(text.c_str())) {
        eng::logError("share: this page has no clipboard to copy to");
        return false;
    }
    eng::logInfo("share: \"%s\" given to the clipboard", text.c_str());
    return true;
}
