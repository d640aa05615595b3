"""A small driver of headless Chromium over the DevTools protocol.

It starts Debian's chromium (or $ZAFIREL_CHROMIUM) off the network with a
fresh profile, attaches to one page and gives the few things the web suite
and the web benchmark need: navigation, JavaScript evaluation, touch and
mouse input, screenshots, and the page's console lines as they come (the
game writes its log and its trace there).
"""

import asyncio
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websockets


class DevToolsError(RuntimeError):
    pass


def find_chromium():
    own = os.environ.get("ZAFIREL_CHROMIUM")
    if own:
        return own
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise DevToolsError("no chromium on PATH (tools/deps.sh installs Debian's; "
                        "ZAFIREL_CHROMIUM names another)")


class ConsoleLine:
    def __init__(self, kind, text, timestamp):
        self.kind = kind          # log, warning, error, ...
        self.text = text
        self.timestamp = timestamp  # ms since the epoch, the browser's clock

    def __repr__(self):
        return "%s: %s" % (self.kind, self.text)


class Browser:
    """One headless Chromium with one page attached."""

    def __init__(self, width=390, height=844, scale=3.0, mobile=True):
        self.width = width
        self.height = height
        self.scale = scale
        self.mobile = mobile
        self.profile = tempfile.mkdtemp(prefix="zafirel-chromium-")
        self.process = None
        self.ws = None
        self.session = None
        self.next_id = 0
        self.waiting = {}
        self.console = []         # every ConsoleLine so far
        self.console_event = asyncio.Event()
        self.listeners = []       # callables(method, params) for other events
        self.reader = None

    async def start(self):
        args = [
            find_chromium(), "--headless=new",
            "--remote-debugging-port=0",
            "--user-data-dir=" + self.profile,
            # Off the network: nothing but the pages it is sent to.
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--no-first-run", "--disable-quic",
            "--no-default-browser-check", "--disable-default-apps",
            "--disable-features=Translate,MediaRouter,OptimizationHints",
            # No name resolves but the loopback's: a link the game opens (a
            # store page) goes nowhere.
            "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
            # WebGL drawn on the CPU (no GPU here): the page is our own.
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            # Frames keep coming to a page nobody looks at.
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--window-size=%d,%d" % (self.width, self.height),
            "about:blank",
        ]
        # Chromium will not start as root without its sandbox turned off;
        # nobody else gets it turned off.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(2, "--no-sandbox")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        url = await asyncio.get_running_loop().run_in_executor(None, self._read_endpoint)
        self.ws = await websockets.connect(url, max_size=64 * 1024 * 1024, ping_interval=None)
        self.reader = asyncio.ensure_future(self._read())
        targets = await self.call("Target.getTargets")
        page = next(t for t in targets["targetInfos"] if t["type"] == "page")
        self.page_target = page["targetId"]
        attached = await self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)
        self.session = attached["sessionId"]
        for domain in ("Page", "Runtime", "Network"):
            await self.send(domain + ".enable")
        await self.set_scale(self.scale)
        if self.mobile:
            await self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        await self.send("Network.setCacheDisabled", cacheDisabled=True)
        return self

    async def set_scale(self, scale):
        """The device pixel ratio the page sees (the viewport's size stays)."""
        self.scale = scale
        await self.send("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height,
                        deviceScaleFactor=scale, mobile=self.mobile)

    def _read_endpoint(self):
        deadline = time.monotonic() + 30
        seen = []
        for line in self.process.stderr:
            seen.append(line)
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                # The rest of chromium's chatter is read and dropped, so that
                # a full pipe never stops it.
                threading.Thread(target=self._drain, daemon=True).start()
                return m.group(1)
            if time.monotonic() > deadline:
                break
        raise DevToolsError("chromium did not start:\n" + "".join(seen[-20:]))

    def _drain(self):
        for _ in self.process.stderr:
            pass

    async def stop(self):
        if self.reader:
            self.reader.cancel()
        if self.ws:
            await self.ws.close()
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    async def _read(self):
        async for text in self.ws:
            message = json.loads(text)
            if "id" in message:
                future = self.waiting.pop(message["id"], None)
                if future and not future.done():
                    if "error" in message:
                        future.set_exception(DevToolsError(json.dumps(message["error"])))
                    else:
                        future.set_result(message.get("result", {}))
                continue
            method = message.get("method")
            params = message.get("params", {})
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
                self.console.append(ConsoleLine(params.get("type"), text, params.get("timestamp", 0)))
                self.console_event.set()
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                text = details.get("exception", {}).get("description") or details.get("text", "")
                self.console.append(ConsoleLine("exception", text, params.get("timestamp", 0)))
                self.console_event.set()
            for listener in list(self.listeners):
                listener(method, params)

    async def call(self, method, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if self.session and not method.startswith("Target."):
            message["sessionId"] = self.session
        future = asyncio.get_running_loop().create_future()
        self.waiting[self.next_id] = future
        await self.ws.send(json.dumps(message))
        return await asyncio.wait_for(future, 60)

    send = call

    async def evaluate(self, expression):
        result = await self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                                 awaitPromise=True)
        if "exceptionDetails" in result:
            raise DevToolsError("in the page: %s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    async def navigate(self, url):
        self.console_mark = len(self.console)
        await self.call("Page.navigate", url=url)

    async def reload(self):
        await self.call("Page.reload", ignoreCache=True)

    async def wait_console(self, predicate, what, timeout, start=0):
        """The first console line from index `start` on that `predicate` takes,
        and its index. Fails with `what` and the last lines when none comes."""
        deadline = time.monotonic() + timeout
        index = start
        while True:
            while index < len(self.console):
                line = self.console[index]
                if line.kind == "exception":
                    raise DevToolsError("the page threw: " + line.text)
                if predicate(line):
                    return line, index
                index += 1
            left = deadline - time.monotonic()
            if left <= 0:
                tail = "\n".join("  " + repr(c) for c in self.console[-25:])
                raise DevToolsError("no %s within %.0f s; the console's last lines:\n%s" % (what, timeout, tail))
            self.console_event.clear()
            try:
                await asyncio.wait_for(self.console_event.wait(), left)
            except asyncio.TimeoutError:
                pass

    async def wait_true(self, expression, what, timeout, every=0.05):
        """Asks the page `expression` until it is true: the game's state, not
        a guess of time."""
        deadline = time.monotonic() + timeout
        while True:
            if await self.evaluate(expression):
                return
            if time.monotonic() > deadline:
                raise DevToolsError("no %s within %.0f s (%s)" % (what, timeout, expression))
            await asyncio.sleep(every)

    def watch_new_tabs(self):
        """From now on, the addresses of the tabs the page opens."""
        urls = {}

        def listener(method, params):
            if method in ("Target.targetCreated", "Target.targetInfoChanged"):
                info = params["targetInfo"]
                if info["type"] == "page" and info["targetId"] != self.page_target:
                    urls[info["targetId"]] = info["url"]
        self.listeners.append(listener)
        asyncio.ensure_future(self.call("Target.setDiscoverTargets", discover=True))
        return urls

    async def wait_new_tab(self, urls, prefix, timeout, every=0.05):
        """The address of a new tab that starts with `prefix`; the tab is closed."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for target, url in list(urls.items()):
                if url.startswith(prefix):
                    await self.call("Target.closeTarget", targetId=target)
                    return url
            await asyncio.sleep(every)
        raise DevToolsError("no new tab at %s... within %.0f s (tabs: %s)" % (prefix, timeout, urls))

    async def screenshot(self, path):
        shot = await self.call("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        return path

    async def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4}]
        await self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    async def drag_with_second_finger(self, x0, y0, x1, y1, x2, y2, steps=6, step_seconds=0.02):
        """A drag from (x0, y0) to (x1, y1), while a second finger, put down
        after the first, rests at (x2, y2) and wanders off."""
        first = lambda x, y: {"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4}
        second = lambda x, y: {"x": x, "y": y, "id": 2, "radiusX": 4, "radiusY": 4}
        await self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[first(x0, y0)])
        await asyncio.sleep(step_seconds)
        await self.call("Input.dispatchTouchEvent", type="touchStart",
                        touchPoints=[first(x0, y0), second(x2, y2)])
        for i in range(1, steps + 1):
            await asyncio.sleep(step_seconds)
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            await self.call("Input.dispatchTouchEvent", type="touchMove",
                            touchPoints=[first(x, y), second(x2 + 10 * i, y2 - 10 * i)])
        await asyncio.sleep(step_seconds)
        await self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[second(x2 + 10 * steps, y2)])
        await asyncio.sleep(step_seconds)
        await self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    async def tap(self, x, y):
        await self.touch("touchStart", x, y)
        await asyncio.sleep(0.05)
        await self.touch("touchEnd", x, y)

    async def drag(self, x0, y0, x1, y1, steps=6, step_seconds=0.02):
        await self.touch("touchStart", x0, y0)
        for i in range(1, steps + 1):
            await asyncio.sleep(step_seconds)
            await self.touch("touchMove", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        await asyncio.sleep(step_seconds)
        await self.touch("touchEnd", x1, y1)
