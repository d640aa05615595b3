// The game's trace in a page, for a test or a curious player, asked for by
// the page's address (?trace=1): JSON lines on the browser's console.
//   "rest"  each rest of the board the game judges, the same record the
//           desktop's --trace writes (README.md, "The bot's report and
//           trace"); "game" counts the play screens the page has shown.
//   "view"  what a player can press, once it has stood still for a few
//           frames and whenever that changes: the screen ("splash", "menu",
//           "play"), the cross-promotion ("coming", "ready" or "forced") or
//           the dialog on top ("offer", "over", "video", "ad", "dialog"),
//           the buttons shown there with their captions, tags and middles,
//           the app strip's cells, and on the play screen where the board's
//           cells are ("board": cell [x, y] is at origin + x * row + y * col,
//           x the row from the bottom). Points are in design space (720 x
//           1200, origin bottom left), inside the screen.
//     {"kind":"view","frame":130,"screen":"menu","promotion":null,"dialog":null,
//      "buttons":[{"caption":"CLASSIC","tag":1,"at":[360,740]}, ...],"apps":[[78,60], ...]}
#pragma once

#include <memory>
#include <string>

#include "Play/PlayObserver.h"
#include "engine/core/Ref.h"

class Trace;

class PageTrace : public PlayObserver, public eng::Ref {
public:
    // The trace on the console (the program's standard output, which the
    // page prints there line by line), looking at the screen every frame
    // from now on; null when it cannot be opened.
    static eng::RefPtr<PageTrace> toConsole();
    ~PageTrace() override;

    void restJudged(NewPlay& play, bool searched, bool hasMove) override;

    // The "view" line of the screen as it is now (without the frame).
    static std::string describeView();

private:
    explicit PageTrace(std::unique_ptr<Trace> trace);
    void look();

    std::unique_ptr<Trace> trace_;
    const NewPlay* lastPlay_ = nullptr;  // not owned: only compared, never used
    int game_ = 0;
    std::string seen_;      // the view of the last frames
    int stillFrames_ = 0;   // frames in a row it has stayed
    std::string reported_;  // the last view written
};
