#!/usr/bin/python3
"""The web build played in headless Chromium, in a phone-sized page with
touch emulation (390 x 844 CSS pixels, device scale 3), the page and the
promotion service served together by the project's promo-server.

Every step waits on the game's own word, its trace on the console (?trace=1):
the desktop trace's lines ("game" for each game begun, "move" for each swap
with who made it, "rest" for each rest of the board the game judges, with
the board) and the page's "view" lines (what a player can press, once it
stands still). Touches go to the points those lines give. A screenshot of
each step is kept in build-web/tests/ and checked for real content. A first
step plays the engine's HTTP client alone against a server of the suite's
own (web/tests/http_server.py).

    web/tests/page_suite.py [--build-dir build-web] [--server build/promo-server]

Ends with a line "N passed, M failed"; the exit status is 0 when none failed.
"""

import argparse
import asyncio
import json
import os
import subprocess
import sys
import threading
import time

# The suite leaves no compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import board  # noqa: E402
import http_server  # noqa: E402

from PIL import Image  # noqa: E402

DESIGN_WIDTH = 720
DESIGN_HEIGHT = 1200
# The play screen's handle that opens the settings panel (its tag).
TAG_SETTING_OPEN = 1
# The error the suite makes IndexedDB give once, and what the page says
# where the suite takes WebAssembly or WebGL away.
PLANTED = "refused by the test"
# The writable folder kept in IndexedDB, the classic game's saved board in
# it, and a size far over a board's (the game reads at most 4096 bytes).
DATA_FOLDER = "/data/zafirel"
SAVED_BOARD = DATA_FOLDER + "/databasicgame.dat"
DAMAGED_BOARD_BYTES = 5000
EXPECTED_MESSAGES = ("page: Zafirel needs WebAssembly", "page: Zafirel draws with WebGL")


class StepFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise StepFailed(message)


def start_server(server, page):
    """promo-server on a free loopback port: the page at /, the service beside it."""
    process = subprocess.Popen([server, "--page", page, "--port", "0"], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
    first = process.stdout.readline()
    if not first.startswith("listening on "):
        process.kill()
        raise RuntimeError("promo-server did not start: " + first)
    requests = []

    def read():
        for line in process.stdout:
            requests.append(line.strip())
    threading.Thread(target=read, daemon=True).start()
    return process, first.split()[-1], requests


class Page:
    """The game's page in the browser, read through its console."""

    def __init__(self, browser, shots):
        self.browser = browser
        self.shots = shots
        self.mark = 0     # console index from which the next wait looks
        self.rect = None  # the canvas's box in CSS pixels

    def records(self, start=0):
        for i in range(start, len(self.browser.console)):
            text = self.browser.console[i].text
            if text.startswith('{"kind"'):
                yield i, json.loads(text)

    async def wait(self, kind, what, timeout, accept=lambda r: True):
        def matches(line):
            if not line.text.startswith('{"kind":"%s"' % kind):
                return False
            return accept(json.loads(line.text))
        line, index = await self.browser.wait_console(matches, what, timeout, self.mark)
        self.mark = index + 1
        return json.loads(line.text)

    async def wait_log(self, text, timeout):
        line, index = await self.browser.wait_console(lambda l: text in l.text, '"%s" in the log' % text,
                                                      timeout, self.mark)
        self.mark = index + 1
        return line

    async def view(self, what, accept, timeout=30):
        return await self.wait("view", what, timeout, accept)

    async def measure(self):
        self.rect = await self.browser.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return {x: r.left, y: r.top, w: r.width, h: r.height}; })()")

    def to_page(self, point):
        x, y = point
        return (self.rect["x"] + x * self.rect["w"] / DESIGN_WIDTH,
                self.rect["y"] + (DESIGN_HEIGHT - y) * self.rect["h"] / DESIGN_HEIGHT)

    async def tap(self, point):
        await self.browser.tap(*self.to_page(point))

    async def drag_with_second_finger(self, a, b, other):
        await self.browser.drag_with_second_finger(*self.to_page(a), *self.to_page(b), *self.to_page(other))

    async def drag(self, a, b):
        x0, y0 = self.to_page(a)
        x1, y1 = self.to_page(b)
        await self.browser.drag(x0, y0, x1, y1)

    async def shot_anyway(self, name):
        try:
            await self.browser.screenshot(os.path.join(self.shots, name + ".png"))
        except Exception:
            pass

    async def shot(self, name, min_colours=50):
        path = os.path.join(self.shots, name + ".png")
        await self.browser.screenshot(path)
        # Real content: the canvas's part of the picture has many colours.
        scale = self.browser.scale
        box = (int(self.rect["x"] * scale), int(self.rect["y"] * scale),
               int((self.rect["x"] + self.rect["w"]) * scale), int((self.rect["y"] + self.rect["h"]) * scale))
        picture = Image.open(path).convert("RGB").crop(box).resize((180, 300))
        colours = len(set(picture.getdata()))
        check(colours >= min_colours, "%s shows %d colours: no real content" % (path, colours))
        return path


def button(view, caption=None, tag=None):
    for b in view["buttons"]:
        if (caption is None or b["caption"] == caption) and (tag is None or b["tag"] == tag):
            return b["at"]
    return None


def has_button(caption=None, tag=None):
    return lambda v: button(v, caption, tag) is not None


def on_board(v):
    """The play screen, its board and its settings handle in place."""
    return v["screen"] == "play" and v["dialog"] is None and "board" in v and button(v, tag=TAG_SETTING_OPEN)


def cell_point(view, cell):
    g = view["board"]
    x, y = cell
    return (g["origin"][0] + x * g["row"][0] + y * g["col"][0],
            g["origin"][1] + x * g["row"][1] + y * g["col"][1])


# What the engine's HTTP client in a page must answer (the desktop client's
# terms, web/tests/HttpClientProbe.cpp's cases): each request's success,
# status, a part of its error, its body, and bounds on how long it took (ms).
HTTP_REPLIES = (
    # url, succeeded, status, error holds, body
    ("/ok", True, 200, "", "hello"),
    ("/empty", True, 200, "", ""),
    ("/missing", False, 404, "status 404", "not here"),
    ("/broken", False, 500, "status 500", "oops"),
    ("/redirect", True, 200, "", "hello"),
    # The browser follows redirects itself, to its own limit of 20.
    ("/hops/25", False, 0, "no reply", ""),
    ("/to-file", False, 0, "no reply", ""),
    ("file:///etc/passwd", False, 0, "not a web address", ""),
)
HTTP_LIMITS = (
    # case, error holds (empty: it succeeds), body, at least, at most (ms)
    ("silence before the reply", "time-out", "", 800, 3000),
    ("silence in the body", "read time-out", "", 300, 3000),
    ("slow but steady", "", "tttttttttt", 900, 5000),
    ("a reply that never ends", "overall time-out", "", 1000, 3000),
)


def http_checks(cases):
    """The probe's lines, case by case, against the tables above."""
    replies = {o["url"]: o for o in cases["replies"]["outcomes"]}
    for url, succeeded, status, error, body in HTTP_REPLIES:
        o = replies[url]
        check(o["calls"] == 1, "%s answered %d times" % (url, o["calls"]))
        check((o["succeeded"], o["status"], o["body"]) == (succeeded, status, body) and error in o["error"],
              "%s: %s" % (url, o))
    for name, error, body, least, most in HTTP_LIMITS:
        o = cases[name]["outcomes"][0]
        check(o["succeeded"] == (not error) and error in o["error"] and o["body"] == body,
              "%s: %s" % (name, o))
        check(least <= o["ms"] <= most, "%s took %d ms, not %d to %d" % (name, o["ms"], least, most))
    capped = [(o["url"], o["succeeded"], o["size"], "larger than 1000 bytes" in o["error"])
              for o in cases["the body's cap"]["outcomes"]]
    check(capped == [("/bytes?n=1000", True, 1000, False), ("/bytes?n=1001", False, 0, True),
                     ("/bytes?n=5000&chunked=1", False, 0, True)], "the cap: %s" % capped)
    held = cases["a slow reply holds up none"]
    check(held["held_called_first"] is False, "the quick reply waited for the held one: %s" % held)
    check([o["body"] for o in held["outcomes"]] == ["late", "hello"], "held and quick: %s" % held)
    turns = cases["more than run at once"]
    check(turns["running"] == turns["at_once"], "%d run at once, not %d" % (turns["running"], turns["at_once"]))
    check(len(turns["outcomes"]) == turns["at_once"] + 1 and
          all(o["succeeded"] and o["calls"] == 1 for o in turns["outcomes"]),
          "one more than run at once: %s" % turns["outcomes"])
    down = cases["shutdown while held"]
    cancelled = down["outcomes"][:-1]
    check(down["running_after"] == 0, "transfers left running after the shutdown: %s" % down)
    check(all(o["calls"] == 1 and not o["succeeded"] and "cancelled" in o["error"] for o in cancelled),
          "the shutdown's answers: %s" % cancelled)
    check(all(o["ms"] < 1000 for o in cancelled), "the shutdown was not prompt: %s" % cancelled)
    check(down["outcomes"][-1]["succeeded"], "no request works after the shutdown: %s" % down["outcomes"][-1])


async def run_steps(page, browser, base, requests, results, probe):
    state = {}

    async def step(name, body):
        began = time.monotonic()
        try:
            await body()
            results.append((name, None))
            print("PASS %s (%.1f s)" % (name, time.monotonic() - began), flush=True)
        except Exception as e:
            results.append((name, e))
            print("FAIL %s: %s" % (name, e), flush=True)
            await page.shot_anyway("failed-" + name.split()[0] + "-%d" % len(results))
            raise

    async def without_webassembly_or_webgl():
        # A browser without either: the page says what is missing, in words,
        # and starts nothing.
        for name, planted, words in (
                ("without-webassembly", "delete window.WebAssembly;", "needs WebAssembly"),
                ("without-webgl", "HTMLCanvasElement.prototype.getContext = function () { return null; };",
                 "draws with WebGL")):
            script = await browser.call("Page.addScriptToEvaluateOnNewDocument", source=planted)
            try:
                await browser.navigate(base + "/")
                await browser.wait_true("!document.getElementById('message').hidden", "the page's message", 20)
                text = await browser.evaluate("document.getElementById('message').textContent")
                check(words in text, "the page says %r without %s" % (text, name))
                started = await browser.evaluate("!!document.querySelector('script[src=\"zafirel.js\"]')")
                check(not started, "the program was started anyway")
                await browser.screenshot(os.path.join(page.shots, "00-%s.png" % name))
            finally:
                await browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])

    async def http_terms():
        # The engine's client alone, in a page of the suite's own server.
        server = http_server.Server(probe).start()
        try:
            mark = len(browser.console)
            await browser.navigate(server.base + "/probe.html")
            await browser.wait_console(lambda l: l.text == '{"probe":"done"}', "the HTTP probe's cases", 60, mark)
            cases = {}
            for line in browser.console[mark:]:
                if line.text.startswith('{"probe"'):
                    record = json.loads(line.text)
                    cases[record["probe"]] = record
            http_checks(cases)
        finally:
            server.stop()

    async def load_menu():
        await browser.navigate(base + "/?trace=1&seed=7")
        # The first visit: the cross-promotion slides up over the menu.
        promo = await page.view("the cross-promotion", lambda v: v["promotion"] == "ready", 60)
        await page.measure()
        check(abs(page.rect["w"] / page.rect["h"] - DESIGN_WIDTH / DESIGN_HEIGHT) < 0.01,
              "the canvas is not in the design's proportions: %s" % page.rect)
        check(page.rect["w"] >= 389, "the canvas does not fill the phone's width: %s" % page.rect)
        pixels = await browser.evaluate("[document.getElementById('canvas').width, devicePixelRatio]")
        check(pixels[0] == round(page.rect["w"] * pixels[1]),
              "the canvas is not drawn at the device pixel ratio: %s" % pixels)
        no_scroll = await browser.evaluate(
            "document.scrollingElement.scrollHeight <= innerHeight && getComputedStyle(document.body).touchAction")
        check(no_scroll == "none", "the page may scroll or zoom: %s" % no_scroll)
        await page.shot("01-promotion")
        sound = await browser.evaluate("!!(window.Module && Module.SDL2 && Module.SDL2.audioContext)")
        check(not sound, "sound started before any touch")
        await page.tap(button(promo, "close"))
        menu = await page.view("the menu", lambda v: v["screen"] == "menu" and v["promotion"] is None and
                               button(v, "CLASSIC") and v["apps"])
        state["menu"] = menu
        # A page cannot close itself: no "Exit game" that would do nothing.
        captions = [b["caption"] for b in menu["buttons"] if b["caption"]]
        check("Exit game" not in captions and {"CLASSIC", "TIMING", "Rank"} <= set(captions),
              "the menu's buttons: %s" % captions)
        await page.shot("02-menu")
        # The first touch started the sound, as browsers allow.
        sound = await browser.evaluate("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state")
        check(sound == "running", "the sound did not start at the first touch: %s" % sound)

    async def deal():
        await page.tap(button(state["menu"], "CLASSIC"))
        begun = await page.wait("game", "a game begun", 30)
        check((begun["mode"], begun["start"], begun["score"]) == ("classic", "new", 0), "not a new classic game: %s" % begun)
        play = await page.view("the play screen", on_board)
        rest = await page.wait("rest", "the dealt board", 30)
        check(rest["game"] >= 1 and rest["mode"] == "classic", "not a classic game: %s" % rest)
        check(board.colours(rest["types"]) == 7, "the board lacks colours: %s" % rest["types"])
        state["play"], state["rest"] = play, rest
        await page.shot("03-deal")

    async def moves():
        rest = state["rest"]
        for made in range(1, 4):
            found = board.moves(rest["types"], rest["bonnus"])
            check(found, "no move on the board the game calls playable: %s" % rest)
            a, b = found[made % len(found)]
            if made == 2:
                # Several fingers: the first is the touch, as on a phone; a
                # second one put down during the drag, on another gem, does
                # nothing.
                other = (7 - a[0], 7 - a[1]) if abs(7 - 2 * a[0]) > 2 else (a[0], 7 - a[1])
                await page.drag_with_second_finger(cell_point(state["play"], a), cell_point(state["play"], b),
                                                   cell_point(state["play"], other))
            else:
                await page.drag(cell_point(state["play"], a), cell_point(state["play"], b))
            # The game takes the drag as the player's swap of those two gems
            # (the second finger's gem is no part of it).
            move = await page.wait("move", "the swap", 30)
            check((move["from"], move["to"], move["by"]) == (list(a), list(b), "touch"),
                  "the drag from %s to %s made the swap %s" % (a, b, move))
            # The board the next move is looked for on: a rest where play goes
            # on (a reshuffle's board is dealt anew, and judged again).
            after = await page.wait("rest", "the rest after a move", 30, lambda r: r["next"] == "play")
            check(after["types"] != rest["types"], "the swap changed nothing on the board: %s" % after)
            await page.shot("04-move-%d" % made)
            rest = after
        state["rest"] = rest

    async def settings_and_menu():
        await page.tap(button(state["play"], tag=TAG_SETTING_OPEN))
        panel = await page.view("the settings panel", has_button("Menu"))
        await page.shot("05-settings")
        # The board as it was left: the last rest the game judged.
        state["left"] = state["rest"]
        # IndexedDB refuses the next copy of the writable folder, as a full
        # or broken store would: the game must try it again, or the game it
        # saves now would be lost at the reload.
        await browser.evaluate(
            "(() => { const sync = FS.syncfs; let refuse = true;"
            " FS.syncfs = function (populate, done) {"
            "   if (populate === false && refuse) { refuse = false; setTimeout(() => done(new Error('%s')), 0); return; }"
            "   return sync.apply(FS, arguments); }; return true; })()" % PLANTED)
        state["saving"] = len(browser.console)
        await page.tap(button(panel, "Menu"))
        state["menu"] = await page.view("the menu again", lambda v: v["screen"] == "menu" and button(v, "CLASSIC"))
        await page.shot("06-menu-again")

    async def reload_and_resume():
        # The refused copy is tried again, and everything the game wrote is
        # in IndexedDB before the page goes.
        await browser.wait_console(lambda l: "could not be kept in IndexedDB; trying again" in l.text,
                                   "the refused copy's retry", 20, state["saving"])
        await browser.wait_true("Module._zafirel_unsaved_changes() === 0", "the saves in IndexedDB", 20)
        page.mark = len(browser.console)
        await browser.reload()
        menu = await page.view("the menu after the reload",
                               lambda v: v["screen"] == "menu" and v["promotion"] is None and button(v, "CLASSIC"),
                               60)
        await page.measure()
        await page.tap(button(menu, "CLASSIC"))
        panel = await page.view("the mode's panel with Resume", has_button("Resume"))
        await page.shot("07-resume-panel")
        await page.tap(button(panel, "Resume"))
        begun = await page.wait("game", "the game taken up", 30)
        check((begun["mode"], begun["start"], begun["score"]) == ("classic", "resume", state["left"]["score"]),
              "not the game left: %s" % begun)
        play = await page.view("the resumed game", on_board)
        rest = await page.wait("rest", "the resumed board", 30)
        left = state["left"]
        check(rest["types"] == left["types"] and rest["bonnus"] == left["bonnus"],
              "the board taken up is not the one left:\n%s\n%s" % (left["types"], rest["types"]))
        check((rest["score"], rest["level"], rest["exp"]) == (left["score"], left["level"], left["exp"]),
              "score, level or experience differ: %s vs %s" % (rest, left))
        state["play"] = play
        await page.shot("08-resumed")

    async def damaged_board_kept_aside():
        # A damaged file the game moves aside is a change of the folder like
        # a write: IndexedDB has it at once, not only with the next write.
        await page.tap(button(state["play"], tag=TAG_SETTING_OPEN))
        panel = await page.view("the settings panel", has_button("Menu"))
        await page.tap(button(panel, "Menu"))
        menu = await page.view("the menu", lambda v: v["screen"] == "menu" and button(v, "CLASSIC"))
        await browser.wait_true("Module._zafirel_unsaved_changes() === 0", "the saves in IndexedDB", 20)
        # The saved board made far too large for one, beside a damaged copy
        # of an hour before, both in IndexedDB; then every rename, removal
        # and copy to IndexedDB in the folder is noted, in order. (IndexedDB
        # takes a file again when its time differs from the one it holds:
        # the older copy has the older time, as it would in play.)
        await browser.evaluate(
            "(async () => {"
            " FS.writeFile('%(board)s', new Uint8Array(%(size)d).fill(120));"
            " FS.writeFile('%(board)s.bad', 'an older damaged copy');"
            " const before = Date.now() - 3600 * 1000;"
            " FS.utime('%(board)s.bad', before, before);"
            " await new Promise((done, failed) => FS.syncfs(false, e => e ? failed(e) : done()));"
            " const rename = FS.rename, unlink = FS.unlink, sync = FS.syncfs;"
            " window.folderChanges = [];"
            " FS.rename = function (from, to) { folderChanges.push(['rename', from, to]);"
            "   return rename.apply(FS, arguments); };"
            " FS.unlink = function (path) { folderChanges.push(['unlink', path]);"
            "   return unlink.apply(FS, arguments); };"
            " FS.syncfs = function (populate) { if (populate === false) folderChanges.push(['copy']);"
            "   return sync.apply(FS, arguments); };"
            " return true; })()" % {"board": SAVED_BOARD, "size": DAMAGED_BOARD_BYTES})
        await page.tap(button(menu, "CLASSIC"))
        panel = await page.view("the mode's panel with Resume", has_button("Resume"))
        await page.tap(button(panel, "Resume"))
        await page.wait_log("far too large for a board; kept as .bad", 30)
        state["play"] = await page.view("the play screen", on_board)
        await browser.wait_true("Module._zafirel_unsaved_changes() === 0", "the move in IndexedDB", 20)
        changes = [tuple(c) for c in await browser.evaluate("folderChanges")]
        moved = ("rename", SAVED_BOARD, SAVED_BOARD + ".bad")
        check(("rename", SAVED_BOARD + ".bad", SAVED_BOARD + ".bad.2") in changes and moved in changes and
              changes.index(("rename", SAVED_BOARD + ".bad", SAVED_BOARD + ".bad.2")) < changes.index(moved),
              "the damaged copies were not moved along: %s" % changes)
        # The copy right after the move, no write of a file (a temporary file
        # renamed over it) between them.
        after = changes[changes.index(moved) + 1:]
        check(after and after[0] == ("copy",), "no copy to IndexedDB right after the move: %s" % changes)
        kept = await browser.evaluate(
            "new Promise((done, failed) => { const open = indexedDB.open('%s');"
            " open.onerror = () => failed(open.error);"
            " open.onsuccess = () => { const db = open.result, files = {};"
            "   const walk = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();"
            "   walk.onerror = () => failed(walk.error);"
            "   walk.onsuccess = () => { const c = walk.result;"
            "     if (!c) { db.close(); done(files); return; }"
            "     files[c.key] = c.value.contents ? c.value.contents.length : -1; c.continue(); }; }; })"
            % DATA_FOLDER)
        check(SAVED_BOARD not in kept and kept.get(SAVED_BOARD + ".bad") == DAMAGED_BOARD_BYTES and
              kept.get(SAVED_BOARD + ".bad.2") == len("an older damaged copy"),
              "IndexedDB holds %s" % {k: v for k, v in kept.items() if "databasicgame" in k})
        # The game goes on, on a fresh board.
        fresh = await page.wait("rest", "a fresh board instead", 30)
        check(fresh["mode"] == "classic" and board.colours(fresh["types"]) == 7, "not a fresh board: %s" % fresh)
        await page.shot("09-damaged-board-kept-aside")

    async def timing_offer():
        # The long wait below at a device pixel ratio of 1: drawing a phone's
        # three-times picture on the CPU (no GPU here) slows the frames to
        # about 40 a second, and the game's clock, which ticks every other
        # frame at 60, with them. The canvas follows the change.
        await browser.set_scale(1)
        # A browser tells the page of a new ratio with a resize (or a media
        # query's change); the emulated one tells nothing, so the test does.
        await browser.evaluate("window.dispatchEvent(new Event('resize'))")
        await browser.wait_true("document.getElementById('canvas').width === "
                                "Math.round(document.getElementById('canvas').getBoundingClientRect().width)",
                                "the canvas drawn at the new device pixel ratio", 10)
        await page.tap(button(state["play"], tag=TAG_SETTING_OPEN))
        panel = await page.view("the settings panel", has_button("Menu"))
        await page.tap(button(panel, "Menu"))
        menu = await page.view("the menu", lambda v: v["screen"] == "menu" and button(v, "TIMING"))
        await page.tap(button(menu, "TIMING"))
        await page.wait("rest", "the timed game's board", 30, lambda r: r["mode"] == "timing")
        # Left alone, the clock runs out (level 1's bar drains 0.1 a tick from
        # about 1000, 30 ticks a second: about six minutes): the game offers
        # more time for a video.
        offer = await page.view("the offer of more time", lambda v: v["dialog"] == "offer" and button(v, "Watch"),
                                600)
        await page.shot("10-offer")
        await page.tap(button(offer, "Watch"))
        await page.view("the rewarded video", lambda v: v["dialog"] == "video")
        await page.shot("11-video")
        await page.wait_log("rewarded video result 5 for the game", 60)
        state["play"] = await page.view("the game going on", on_board)
        await page.shot("12-more-time")

    async def app_strip():
        await browser.set_scale(3)
        await browser.evaluate("window.dispatchEvent(new Event('resize'))")
        await page.tap(button(state["play"], tag=TAG_SETTING_OPEN))
        panel = await page.view("the settings panel", has_button("Menu"))
        await page.tap(button(panel, "Menu"))
        menu = await page.view("the menu and its app strip", lambda v: v["screen"] == "menu" and v["apps"])
        await page.shot("13-app-strip")
        icons = [r for r in requests if r.startswith("GET /icons/") and r.endswith("-> 200")]
        check(len(set(icons)) >= len(menu["apps"]), "the strip's icons did not come from the page's own service: %s" % requests)
        lists = [r for r in requests if r.startswith("GET /MiniGame/service/getfreecoin")]
        check(lists, "the free-coin list was not asked of the page's own service")
        strip = [c.text for c in browser.console if "apps for the strip" in c.text]
        check(strip and strip[-1].endswith("5 apps for the strip"), "the strip's list: %s" % strip)
        opened = browser.watch_new_tabs()
        await page.tap(menu["apps"][0])
        url = await browser.wait_new_tab(opened, "https://play.google.com/store/apps/details?id=com.games.", 20)
        check(url, "no store page opened")

    steps = (("the engine's HTTP in a page keeps the desktop client's terms", http_terms),
             ("without WebAssembly or WebGL the page says so", without_webassembly_or_webgl),
             ("the page loads and shows the menu", load_menu),
             ("CLASSIC deals a board", deal),
             ("three moves by touch drags", moves),
             ("the settings panel and its Menu", settings_and_menu),
             ("a reload, then Resume gives the same board", reload_and_resume),
             ("a damaged saved board kept aside reaches IndexedDB at once", damaged_board_kept_aside),
             ("a timing game's offer answered", timing_offer),
             ("the app strip over the page's own service", app_strip))
    for i, (name, body) in enumerate(steps):
        try:
            await step(name, body)
        except Exception:
            # Each step starts where the one before left the game.
            for later, _ in steps[i + 1:]:
                results.append((later, StepFailed("not run: an earlier step failed")))
                print("FAIL %s: not run" % later, flush=True)
            return


async def main():
    parser = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--build-dir", default=os.path.join(root, "build-web"))
    parser.add_argument("--server", default=os.path.join(root, "build", "promo-server"))
    args = parser.parse_args()
    shots = os.path.join(args.build_dir, "tests")
    os.makedirs(shots, exist_ok=True)
    # This run's screenshots only: none of an earlier run's left to mislead.
    for name in os.listdir(shots):
        if name.endswith(".png"):
            os.remove(os.path.join(shots, name))
    server, base, requests = start_server(args.server, os.path.join(args.build_dir, "page"))
    browser = await cdp.Browser().start()
    results = []
    try:
        await run_steps(Page(browser, shots), browser, base, requests, results,
                        os.path.join(args.build_dir, "probe"))
    finally:
        errors = [c for c in browser.console if c.kind in ("error", "exception") and PLANTED not in c.text
                  and not c.text.startswith(EXPECTED_MESSAGES)]
        with open(os.path.join(shots, "console.log"), "w") as f:
            f.write("\n".join(repr(c) for c in browser.console) + "\n")
        await browser.stop()
        server.terminate()
        server.wait()
    if errors:
        results.append(("no errors on the console", StepFailed("\n".join(repr(e) for e in errors[:10]))))
        print("FAIL no errors on the console: %s" % errors[:10])
    failed = sum(1 for _, e in results if e)
    print("screenshots and the console in %s" % shots)
    print("%d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(asyncio.run(main()))
