// The game's trace in a page, for a test or a curious player, asked for by
// the page's address (?trace=1): JSON lines on the browser's console.
//   "screen", "game", "move", "rest"  the desktop's trace (desktop/Trace.h,
//           README.md "The bot's report and trace"), line for line as
//           --trace writes them: what is in front, each game begun, each
//           swap with who made it, each rest of the board the game judges.
//   "view"  what a player can press, once it has stood still for a few
//           frames and whenever that changes: the screen ("splash", "menu",
//           "play"), the cross-promotion ("coming", "ready" or "forced") or
//           the dialog on top ("offer", "over", "video", "ad", "dialog"),
//           the buttons shown there with their captions, tags and middles,
//           the app strip's cells, and on the play screen where the board's
//           cells are ("board": cell [x, y] is at origin + x * row + y * col,
//           x the row from the bottom). Points are in design space (720 x
//           1200, origin bottom left), inside the screen. "frame" counts as
//           the desktop trace's does, from 1.
//     {"kind":"view","frame":130,"screen":"menu","promotion":null,"dialog":null,
//      "buttons":[{"caption":"CLASSIC","tag":1,"at":[360,740]}, ...],"apps":[[78,60], ...]}
#pragma once

#include <functional>
#include <string>

#include "desktop/Trace.h"
#include "engine/core/Ref.h"

class PageTrace : public eng::Ref {
public:
    // The trace on the console (the program's standard output, which the
    // page prints there line by line), following the game and looking at
    // the screen every frame from now on; `mover` says who made each swap.
    // Null when it cannot be opened.
    static eng::RefPtr<PageTrace> toConsole(std::function<Trace::By()> mover);
    ~PageTrace() override;

    // The "view" line of the screen as it is now (without its kind and frame).
    static std::string describeView();

private:
    explicit PageTrace(Trace* trace);
    void look();

    eng::RefPtr<Trace> trace_;
    std::string seen_;      // the view of the last frames
    int stillFrames_ = 0;   // frames in a row it has stayed
    std::string reported_;  // the last view written
};
