/*
 * Turns the picture in front of the player into one line of JSON text and prints it once it has
 * held still. A per-frame callback set up by toConsole runs look, which asks describeView for the
 * text and compares it with the one before. The helpers above them each append a piece to one
 * growing string, so the commas between pieces are placed by hand. The desktop trace is started
 * first and stopped when this object dies.
 */
#include "web/PageTrace.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "AdvGame/AdvGameLayer.h"
#include "App/BaseDialog.h"
#include "App/BaseLayer.h"
#include "App/Dialog.h"
#include "App/MyApp.h"
#include "Board/BoardTypes.h"
#include "Menu/EndGameDialog.h"
#include "Menu/MenuScreen.h"
#include "Menu/SplashScreen.h"
#include "Play/NewPlay.h"
#include "desktop/ScreenControls.h"
#include "desktop/SimulatedAdDialog.h"
#include "desktop/Trace.h"
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/TableView.h"

namespace {

// A view is reported once it has stayed the same this many frames (buttons
// that slide in are not reported on the way).
constexpr int STILL_FRAMES = 6;

// Rounds to whole units, so (77.6, 60.2) is written as [78,60]. It also writes steps between
// points, which may be negative.
void appendPoint(std::string& out, const eng::Vec2& p) {
    out += '[' + std::to_string(std::lround(p.x)) + ',' + std::to_string(std::lround(p.y)) + ']';
}

bool onScreen(const eng::Vec2& p) {
    const eng::Size design = eng::Engine::instance().designSize();
    return p.x >= 0.f && p.y >= 0.f && p.x <= design.width && p.y <= design.height;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// A null screen fails every cast and ends as "none".
const char* screenName(BaseScreen* screen) {
    if (dynamic_cast<SplashScreen*>(screen)) return "splash";
    if (dynamic_cast<MenuScreen*>(screen)) return "menu";
    if (dynamic_cast<NewPlay*>(screen)) return "play";
    return screen ? "other" : "none";
}

// The offer of more time has no class of its own here: it is a plain Dialog told by its message
// text, so that text must stay equal to NewPlay::MSG_MORE_TIME.
const char* dialogName(BaseDialog* dialog) {
    if (auto* ad = dynamic_cast<SimulatedAdDialog*>(dialog))
        return ad->kind() == SimulatedAdDialog::Kind::Rewarded ? "video" : "ad";
    if (dynamic_cast<EndGameDialog*>(dialog)) return "over";
    if (auto* d = dynamic_cast<Dialog*>(dialog);
        d && d->getMessageLabel() && d->getMessageLabel()->getString() == NewPlay::MSG_MORE_TIME)
        return "offer";
    return "dialog";
}

void appendButtons(std::string& out, const std::vector<screencontrols::Button>& buttons) {
    out += "\"buttons\":[";
    bool first = true;
    // Buttons may be skipped, so the comma depends on what has been written and not on the
    // position in the list.
    for (const screencontrols::Button& b : buttons) {
        if (!onScreen(b.point)) continue;
        if (!first) out += ',';
        first = false;
        out += "{\"caption\":" + quoted(b.caption) + ",\"tag\":" + std::to_string(b.tag) + ",\"at\":";
        appendPoint(out, b.point);
        out += '}';
    }
    out += ']';
}

void collectTables(eng::Node* n, std::vector<eng::TableView*>& out) {
    // A hidden node ends the walk for its whole subtree. A null root gives no tables, and so an
    // empty "apps" list.
    if (!n || !n->isVisible()) return;
    if (auto* table = dynamic_cast<eng::TableView*>(n)) out.push_back(table);
    for (eng::Node* child : n->getChildren()) collectTables(child, out);
}

// The middles of the cells of every table shown (the menu's app strip) that
// lie inside their table's box.
void appendApps(std::string& out, eng::Node* root) {
    out += "\"apps\":[";
    std::vector<eng::TableView*> tables;
    collectTables(root, tables);
    bool first = true;
    for (eng::TableView* table : tables) {
        if (!eng::isShownInTree(table)) continue;
        const eng::Rect box = eng::worldBoxOf(table);
        for (eng::TableViewCell* cell : table->visibleCells()) {
            const eng::Rect r = eng::worldBoxOf(cell);
            const eng::Vec2 middle(r.midX(), r.midY());
            if (!box.containsPoint(middle) || !onScreen(middle)) continue;
            if (!first) out += ',';
            first = false;
            appendPoint(out, middle);
        }
    }
    out += ']';
}

}  // namespace

eng::RefPtr<PageTrace> PageTrace::toConsole(std::function<Trace::By()> mover) {
    Trace* trace = Trace::open("/dev/stdout");
    if (!trace) return nullptr;
    trace->setMover(std::move(mover));
    trace->start();
    eng::RefPtr<PageTrace> page(eng::autoreleased(new PageTrace(trace)));
    // The callback holds a plain pointer and does not keep the object alive; the returned
    // reference is the caller's to hold for as long as the trace should run.
    eng::Engine::instance().scheduler().scheduleUpdate(page.get(), [p = page.get()](float) { p->look(); });
    return page;
}

PageTrace::PageTrace(Trace* trace) : trace_(trace) {}

PageTrace::~PageTrace() {
    // Unscheduled under the same pointer it was scheduled with, or the next frame would call look
    // on a destroyed object.
    eng::Engine::instance().scheduler().unscheduleUpdate(this);
    trace_->stop();
}

std::string PageTrace::describeView() {
    MyApp* app = MyApp::getInstance();
    BaseScreen* screen = app->getCurrentScreen();
    std::string out = "\"screen\":";
    out += quoted(screenName(screen));
    AdvGameLayer* promo = AdvGameLayer::shownIn(app);
    const std::vector<BaseDialog*> dialogs = app->dialogs();
    BaseDialog* dialog = dialogs.empty() ? nullptr : dialogs.back();
    out += ",\"promotion\":";
    // Not being ready wins over being forced: a forced promotion still loading reads "coming".
    out += promo ? quoted(!promo->isReady() ? "coming" : promo->isForced() ? "forced" : "ready") : "null";
    out += ",\"dialog\":";
    out += !promo && dialog ? quoted(dialogName(dialog)) : "null";
    out += ',';
    std::vector<screencontrols::Button> buttons;
    eng::Node* front = nullptr;
    if (promo) {
        // Its close corner, once it takes taps (a forced offer has none).
        if (promo->isReady() && !promo->isForced() && promo->getCloseButton())
            buttons.push_back(
                {"close", 0, promo->convertToWorldSpace(promo->getCloseButton()->getPosition())});
    } else if (dialog) {
        front = dialog;
    } else if (screen) {
        front = screen->getLayer();
    }
    // With a promotion up, front stays null, so the list holding at most its close corner is not
    // overwritten.
    if (front) buttons = screencontrols::buttonsUnder(front);
    appendButtons(out, buttons);
    out += ',';
    appendApps(out, !promo && !dialog && screen ? screen->getLayer() : nullptr);
    if (auto* play = dynamic_cast<NewPlay*>(screen)) {
        // Where a finger goes on cell [x, y]: origin + x * row + y * col.
        const eng::Vec2 lift(0.f, static_cast<float>(board::GEM_CENTRE_LIFT));
        const eng::Vec2 origin = play->homeOf(Vec2I(0, 0)) + lift;
        out += ",\"board\":{\"origin\":";
        appendPoint(out, origin);
        out += ",\"row\":";
        // The lift cancels out, leaving the bare step to the next cell. Each step is rounded by
        // itself: one of 80.4 is written as 80, which puts the seventh cell along about 3 units
        // off.
        appendPoint(out, play->homeOf(Vec2I(1, 0)) + lift - origin);
        out += ",\"col\":";
        appendPoint(out, play->homeOf(Vec2I(0, 1)) + lift - origin);
        out += '}';
    }
    return out;
}

void PageTrace::look() {
    std::string view = describeView();
    // A change restarts the count, so a view first seen at look 10 is written at look 16. The test
    // for exactly STILL_FRAMES lets each still spell report once at most, and a view that flickers
    // away and returns to the one last written is not repeated.
    if (view != seen_) {
        seen_ = std::move(view);
        stillFrames_ = 0;
        return;
    }
    if (++stillFrames_ != STILL_FRAMES || seen_ == reported_) return;
    reported_ = seen_;
    // The frame number is added only here; inside the compared text it would make every frame look
    // like a change.
    const std::string line =
        "{\"kind\":\"view\",\"frame\":" + std::to_string(eng::Engine::instance().frameCount() + 1) + ',' +
        seen_ + "}\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}
