#!/usr/bin/python3
"""Figures of the web build (a benchmark, not a test; bench/README.md keeps
one run's figures):

  1. bytes a first visit transfers: each file of build-web/page/ as it is,
     gzipped (-9) and in brotli (-q 11), as a server that compresses would
     send them, and what the local promo-server sent (DevTools' encoded
     lengths of a first visit with a fresh profile and no cache);
  2. time from navigation to the first frame of the menu in headless
     Chromium (the console line the game writes when the menu becomes the
     current screen; the frame it is drawn on follows), over fresh visits;
  3. frame rate and main-thread CPU of the bot playing in the page
     (?autoplay=classic): animation frames a second and their longest gaps,
     and the page's main-thread busy share from DevTools' TaskDuration, at a
     device pixel ratio of 3 (a phone's picture) and 1.

    bench/web_page.py [--build-dir build-web] [--visits 5] [--seconds 20]

Prints one JSON object (and a readable summary on stderr).
"""

import argparse
import asyncio
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The suite leaves no compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "web", "tests"))
import cdp  # noqa: E402
from page_suite import start_server  # noqa: E402

PAGE_FILES = ("index.html", "page.css", "page.js", "zafirel.js", "zafirel.wasm", "zafirel.data")


def brotli_size(path):
    out = subprocess.run(["brotli", "-q", "11", "-c", path], stdout=subprocess.PIPE, check=True).stdout
    return len(out)


def sizes(page):
    files = {}
    for name in PAGE_FILES:
        path = os.path.join(page, name)
        with open(path, "rb") as f:
            data = f.read()
        files[name] = {"raw": len(data), "gzip": len(gzip.compress(data, 9)), "brotli": brotli_size(path)}
    total = {k: sum(f[k] for f in files.values()) for k in ("raw", "gzip", "brotli")}
    return files, total


async def first_visit(base):
    """One visit with a fresh profile: the bytes on the wire and the time to the menu."""
    browser = await cdp.Browser().start()
    try:
        encoded = {}

        def listener(method, params):
            if method == "Network.loadingFinished":
                encoded[params["requestId"]] = params["encodedDataLength"]
        browser.listeners.append(listener)
        await browser.navigate(base + "/?seed=1")
        menu, _ = await browser.wait_console(lambda l: "screen: SplashScreen -> MenuScreen" in l.text,
                                             "the menu", 60)
        first, _ = await browser.wait_console(lambda l: "screen: none -> SplashScreen" in l.text, "the splash", 5)
        origin = await browser.evaluate("performance.timeOrigin")
        nav = await browser.evaluate("JSON.stringify(performance.getEntriesByType('navigation')[0])")
        nav = json.loads(nav)
        return {
            "wire_bytes": sum(encoded.values()),
            "first_frame_ms": first.timestamp - origin,
            "menu_ms": menu.timestamp - origin,
            "dom_content_loaded_ms": nav["domContentLoadedEventEnd"],
            "browser": (await browser.call("Browser.getVersion"))["product"],
        }
    finally:
        await browser.stop()


async def bot_frames(base, scale, seconds):
    browser = await cdp.Browser(scale=scale).start()
    try:
        await browser.navigate(base + "/?seed=1&autoplay=classic&trace=1")
        # The play screen in place (its board and handle standing still):
        # from here on the bot plays.
        await browser.wait_console(lambda l: l.text.startswith('{"kind":"view"') and '"screen":"play"' in l.text
                                   and '"tag":1,' in l.text, "the bot's game", 60)
        await browser.call("Performance.enable")

        def metrics(result):
            return {m["name"]: m["value"] for m in result["metrics"]}
        before = metrics(await browser.call("Performance.getMetrics"))
        frames = await browser.evaluate(
            "new Promise(done => { const t = []; const t0 = performance.now();"
            " function f(now) { t.push(now); if (now - t0 < %d) requestAnimationFrame(f); else done(t); }"
            " requestAnimationFrame(f); })" % (seconds * 1000))
        after = metrics(await browser.call("Performance.getMetrics"))
        gaps = sorted(b - a for a, b in zip(frames, frames[1:]))
        span = (frames[-1] - frames[0]) / 1000.0
        wall = after["Timestamp"] - before["Timestamp"]
        return {
            "device_pixel_ratio": scale,
            "seconds": round(span, 2),
            "fps": round((len(frames) - 1) / span, 1),
            "gap_median_ms": round(statistics.median(gaps), 1),
            "gap_p99_ms": round(gaps[int(len(gaps) * 0.99)], 1),
            "gap_max_ms": round(gaps[-1], 1),
            "gaps_over_25ms": sum(1 for g in gaps if g > 25.0),
            "main_thread_busy": round((after["TaskDuration"] - before["TaskDuration"]) / wall, 3),
            "script_share": round((after["ScriptDuration"] - before["ScriptDuration"]) / wall, 3),
            "js_heap_mb": round(after["JSHeapUsedSize"] / 1e6, 1),
        }
    finally:
        await browser.stop()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--server", default=os.path.join(ROOT, "build", "promo-server"))
    parser.add_argument("--visits", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=20)
    args = parser.parse_args()
    page = os.path.join(args.build_dir, "page")
    files, total = sizes(page)
    server, base, _ = start_server(args.server, page)
    try:
        visits = [await first_visit(base) for _ in range(args.visits)]
        bots = [await bot_frames(base, scale, args.seconds) for scale in (3.0, 1.0)]
    finally:
        server.terminate()
        server.wait()
    menu = sorted(v["menu_ms"] for v in visits)
    report = {
        "files": files,
        "total": total,
        "wire_bytes_first_visit": visits[0]["wire_bytes"],
        "visits": visits,
        "menu_ms_median": round(statistics.median(menu), 1),
        "menu_ms_min": round(menu[0], 1),
        "menu_ms_max": round(menu[-1], 1),
        "bot": bots,
        "chromium": visits[0]["browser"],
        "cores": os.cpu_count(),
        "when": time.strftime("%Y-%m-%d %H:%M"),
    }
    print(json.dumps(report))
    mb = 1e6
    print("first visit: %.2f MB as built, %.2f MB gzip, %.2f MB brotli; %.2f MB on the wire from promo-server"
          % (total["raw"] / mb, total["gzip"] / mb, total["brotli"] / mb, visits[0]["wire_bytes"] / mb),
          file=sys.stderr)
    print("navigation to the menu: median %.0f ms (%.0f-%.0f) over %d fresh visits"
          % (report["menu_ms_median"], menu[0], menu[-1], len(visits)), file=sys.stderr)
    for b in bots:
        print("bot at DPR %g: %.1f fps, gaps median %.1f ms, p99 %.1f ms, max %.1f ms; main thread %.0f%% busy"
              % (b["device_pixel_ratio"], b["fps"], b["gap_median_ms"], b["gap_p99_ms"], b["gap_max_ms"],
                 100 * b["main_thread_busy"]), file=sys.stderr)


if __name__ == "__main__":
    asyncio.run(main())
