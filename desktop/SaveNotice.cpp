/*
 * Connects the file layer's save problem reports to a notice on the screen, between install and
 * uninstall. A failure is logged and shown, a recovery is just logged.
 */
#include "desktop/SaveNotice.h"

#include "desktop/Notice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

std::string SaveNotice::text(const std::string& folder) { return "Progress cannot be saved: " + folder; }

void SaveNotice::install() {
    eng::Files::setSaveProblemListener([](bool failing, const std::string& folder) {
        if (!failing) {
            eng::logInfo("saves: progress reaches %s again", folder.c_str());
            return;
        }
        eng::logError("saves: progress cannot be saved in %s; the player is told", folder.c_str());
        // On the frame thread, whatever thread wrote.
        eng::Engine::instance().performInMainThread([folder] { Notice::show(text(folder), SECONDS); });
    });
}

void SaveNotice::uninstall() { eng::Files::setSaveProblemListener(nullptr); }
