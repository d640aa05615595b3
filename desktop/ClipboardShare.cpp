/*
 * Copies the text through SDL and shows the notice only after SDL has taken it; a refusal is
 * logged and returns false.
 */
#include "desktop/ClipboardShare.h"

#include <SDL.h>

#include "desktop/Notice.h"
#include "engine/core/Log.h"

bool ClipboardShare::share(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        eng::logError("share: no clipboard to copy to (%s)", SDL_GetError());
        return false;
    }
    eng::logInfo("share: \"%s\" copied to the clipboard", text.c_str());
    Notice::show(NOTICE);
    return true;
}
