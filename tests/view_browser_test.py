#!/usr/bin/env python3
"""The page of `levelc view` in a real browser (headless chromium).

- Colours in their places: a level with a red light to the west, a blue one to the east and a
  green one to the north; the screenshot (a PNG, decoded here) shows those colours there.
- The page's data read back from the page itself: a section found by its name shows its file,
  line, values and warnings; the changes list names what the edits moved, changed, added and
  removed.
- Hand input through the browser's DevTools protocol (loopback only): hover, drag, wheel, a
  two-finger pinch, a tap, a toggle and "fit all".
- A big level (100,000 glows, 30,000 lights) gives a page under half the size of its two texts,
  which the browser draws whole.
- The map first at any size: 1,000,000 glows and 300,000 lights, and 200,000 glows all edited
  beside 100,000 lights, each drawn within 15 seconds of opening the page; the changes listed in
  groups that open a page at a time; hover finds a record through the page's grid.
- Changes and warnings stand out: among 3,000 glows and 1,000 lights, the marks of the three
  edited records and the warned one are drawn over everything, and "dim the rest" fades the rest.
- The example level's page, edited a little, as a screenshot for the README.

usage: view_browser_test.py LEVELC LEVELGEN [--example-shot PNG]
Exits 77 (skipped) when no chromium is found, except in CI (CI=true), where that fails.
"""
import base64
import html
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "level")


def find_chromium():
    for name in (os.environ.get("LEVELC_CHROMIUM"), "chromium", "chromium-browser"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


def run(args, cwd, expect=0):
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=600)
    if r.returncode != expect:
        raise Failed(f"{' '.join(args)} exited {r.returncode}, not {expect}:\n{r.stdout}{r.stderr}")
    return r.stdout


class Browser:
    def __init__(self, program, work):
        self.program = program
        self.profile = os.path.join(work, "profile")

    def _args(self, size):
        return [self.program, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                "--no-first-run", "--disable-extensions", "--force-device-scale-factor=1",
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % size]

    def screenshot(self, page, png, size=(1000, 700), fragment=""):
        if os.path.exists(png):
            os.remove(png)
        subprocess.run(self._args(size) + ["--screenshot=" + png, "file://" + page + fragment],
                       capture_output=True, timeout=300)
        check(os.path.exists(png), "chromium made no screenshot of " + page)
        return read_png(png)

    def dom(self, page, fragment="", size=(1000, 700)):
        r = subprocess.run(self._args(size) + ["--dump-dom", "file://" + page + fragment],
                           capture_output=True, timeout=300)
        return r.stdout.decode("utf-8", "replace")


class DevTools:
    """The page in a headless chromium driven through its DevTools protocol, over a WebSocket on
    the loopback address: mouse, wheel and touch input, scripts, screenshots."""

    def __init__(self, program, work, page, size=(1000, 700)):
        self.browser = subprocess.Popen(
            Browser(program, work)._args(size) + ["--remote-debugging-port=0", "file://" + page],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        port = None
        deadline = time.monotonic() + 60
        while port is None and time.monotonic() < deadline:
            line = self.browser.stderr.readline().decode("utf-8", "replace")
            m = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if m:
                port = int(m.group(1))
            elif not line and self.browser.poll() is not None:
                break
        check(port is not None, "chromium gave no DevTools port")
        target = None
        while target is None and time.monotonic() < deadline:
            listing = self._http(port, "/json/list")
            pages = [t for t in json.loads(listing) if t.get("type") == "page"]
            target = pages[0]["webSocketDebuggerUrl"] if pages else None
            if target is None:
                time.sleep(0.1)
        check(target is not None, "chromium shows no page")
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        path = target.split(str(port), 1)[1]
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                           % (path, port, key)).encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            answer += self.sock.recv(4096)
        check(answer.startswith(b"HTTP/1.1 101"), "no WebSocket: " + answer.decode("utf-8", "replace"))
        self.pending = answer.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0
        self.wait_until("document.body.dataset.drawn !== undefined")

    @staticmethod
    def _http(port, path):
        with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
            s.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n" % (path, port)).encode())
            data = b""
            while b"\r\n\r\n" not in data:
                data += s.recv(65536)
            head, body = data.split(b"\r\n\r\n", 1)
            length = int(re.search(rb"(?i)content-length: *(\d+)", head).group(1))
            while len(body) < length:
                body += s.recv(65536)
        return body.decode()

    def _read(self, n):
        while len(self.pending) < n:
            piece = self.sock.recv(1 << 20)
            check(piece, "chromium closed the DevTools connection")
            self.pending += piece
        data, self.pending = self.pending[:n], self.pending[n:]
        return data

    def _message(self):
        payload = b""
        while True:
            head = self._read(2)
            length = head[1] & 127
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload += self._read(length)
            if head[0] & 0x80:
                return payload

    def call(self, method, **params):
        self.next_id += 1
        body = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        mask = os.urandom(4)
        head = bytes([0x81])
        if len(body) < 126:
            head += bytes([0x80 | len(body)])
        elif len(body) < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", len(body))
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", len(body))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(body)))
        while True:
            reply = json.loads(self._message())
            if reply.get("id") == self.next_id:
                check("error" not in reply, "%s: %s" % (method, reply.get("error")))
                return reply["result"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        return result["result"].get("value")

    def wait_until(self, expression):
        deadline = time.monotonic() + 60
        while not self.evaluate(expression):
            check(time.monotonic() < deadline, "the page never met: " + expression)
            time.sleep(0.05)

    def settle(self):
        """Waits until the page has drawn what the last input asked for."""
        self.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")

    def screenshot(self):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        return decode_png(data)

    def mouse(self, kind, x, y, **more):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, **more)

    def close(self):
        try:
            self.sock.close()
        finally:
            self.browser.kill()
            self.browser.wait()


def read_png(path):
    """Width, height and rows of (r, g, b) tuples of an 8-bit RGB or RGBA PNG without interlace."""
    with open(path, "rb") as f:
        return decode_png(f.read())


def decode_png(data):
    path = "the screenshot"
    check(data[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG")
    at, idat, width = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check(depth == 8 and colour in (2, 6) and interlace == 0, "an unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def centre_of(rows, want):
    """The centre of the pixels for which want(r, g, b) holds, and how many there are."""
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            if want(*p):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None, 0
    return (sum(xs) / len(xs), sum(ys) / len(ys)), len(xs)


LIGHT = """[light{index:05d}]
controller_id=0
type={type}
position={x},{y},{z}
direction=0,0,1
diffuse={r},{g},{b},1
specular=0,0,0,1
ambient=0,0,0,1
range={range}
falloff=1
attenuation0=1
attenuation1=0
attenuation2=0
theta=0.5
phi=1

"""


def edit_text(path, *substitutions):
    """Replaces in a text file each (pattern, replacement) in turn; returns how many replaced."""
    with open(path) as f:
        text = f.read()
    count = 0
    for pattern, replacement in substitutions:
        text, n = re.subn(pattern, replacement, text)
        count += n
    with open(path, "w") as f:
        f.write(text)
    return count


def lights_text(lights):
    return "".join(LIGHT.format(index=i, **{"y": 0, **light}) for i, light in enumerate(lights))


def attribute(dom, element_id, name):
    m = re.search(r'<[^>]*id="%s"[^>]*>' % re.escape(element_id), dom)
    check(m, "no element #" + element_id)
    a = re.search(r'%s="([^"]*)"' % re.escape(name), m.group(0))
    return html.unescape(a.group(1)) if a else None


def text_of(dom, element_id):
    m = re.search(r'<(\w+)[^>]*id="%s"[^>]*>(.*?)</\1>' % re.escape(element_id), dom, re.S)
    check(m, "no element #" + element_id)
    return html.unescape(re.sub(r"<[^>]+>", " ", m.group(2)))


def value_row(dom, key):
    m = re.search(r'<tr data-key="%s"><td>[^<]*</td><td>(.*?)</td></tr>' % re.escape(key), dom, re.S)
    check(m, "no row of " + key)
    return html.unescape(re.sub(r"<[^>]+>", " | ", m.group(1)))


def body_drawn(dom):
    m = re.search(r'<body[^>]*data-drawn="(\d+)"', dom)
    return int(m.group(1)) if m else None


def colours_in_their_places(tool, browser, work):
    red, blue, green = (dict(type="point", r=1, g=0, b=0, x=-100, z=0, range=12),
                        dict(type="point", r=0, g=0, b=1, x=100, z=0, range=12),
                        dict(type="point", r=0, g=1, b=0, x=0, z=100, range=12))
    run([tool.levelgen, "level", "--glows", "0", "--lights", "3"], work)
    run([tool.levelc, "d", "-q", "-C", "s", "level"], work)
    with open(os.path.join(work, "s", "FSL_LIGHT_DYNAMIC.ltx"), "w") as f:
        f.write(lights_text([red, blue, green]))
    run([tool.levelc, "c", "-q", "-C", "s", "level"], work)
    run([tool.levelc, "view", "-q", "-C", "s", "level.new"], work)
    page = os.path.join(work, "level.new.html")
    width, height, rows = browser.screenshot(page, os.path.join(work, "colours.png"))
    places = {}
    for name, want in (("red", lambda r, g, b: r > 200 and g < 60 and b < 60),
                       ("green", lambda r, g, b: g > 200 and r < 60 and b < 60),
                       ("blue", lambda r, g, b: b > 200 and r < 60 and g < 60)):
        centre, count = centre_of(rows, want)
        check(count >= 20, "the screenshot shows %d %s pixels" % (count, name))
        places[name] = centre
    r, g, b = places["red"], places["green"], places["blue"]
    check(r[0] + 100 < g[0] < b[0] - 100, "from west to east not red, green, blue: %s" % places)
    check(g[1] + 100 < r[1] and g[1] + 100 < b[1], "green not to the north: %s" % places)
    check(abs(r[1] - b[1]) < 3, "red and blue not level: %s" % places)
    check(abs(g[0] - (r[0] + b[0]) / 2) < 3, "green not halfway: %s" % places)
    dom = browser.dom(page)
    check(body_drawn(dom) == 3, "the page drew %s records, not 3" % body_drawn(dom))
    return page


def data_from_the_page(tool, browser, work):
    lights = [dict(type="point", r=1, g=0, b=0, x=-100, z=0, range=12),
              dict(type="point", r=0, g=0, b=1, x=100, z=0, range=12),
              dict(type="point", r=0, g=1, b=0, x=0, z=100, range=12)]
    edited = [dict(lights[0], x=-120), dict(lights[1], g=0.5, range="2,5", y=3), lights[2],
              dict(type="point", r=1, g=1, b=0, x=0, z=-50, range=3)]
    text = os.path.join(work, "s", "FSL_LIGHT_DYNAMIC.ltx")
    with open(text, "w") as f:
        f.write(lights_text(edited))
    run([tool.levelc, "view", "-q", "-C", "s", "level.new"], work)
    page = os.path.join(work, "level.new.html")
    # The section found by its name: its place in the text, its values and its warning.
    dom = browser.dom(page, "#light00001")
    check(text_of(dom, "info-name").strip() == "light00001", "the page shows no light00001")
    check(text_of(dom, "info-where").strip() == os.path.join("s", "FSL_LIGHT_DYNAMIC.ltx") + ":17",
          "light00001's place: " + text_of(dom, "info-where"))
    check(value_row(dom, "type") == "point", "light00001's type: " + value_row(dom, "type"))
    check(value_row(dom, "diffuse").startswith("0, 0.5, 1, 1 | was 0, 0, 1, 1"),
          "light00001's diffuse: " + value_row(dom, "diffuse"))
    check(value_row(dom, "range").startswith("2 | was 12"), "light00001's range: " + value_row(dom, "range"))
    check("warning: [light00001] range '2,5' is read as 2; did you mean 2.5?" in text_of(dom, "info"),
          "light00001's warning is not shown: " + text_of(dom, "info"))
    check(text_of(dom, "info-change").strip() == "moved and changed", "light00001 is " + text_of(dom, "info-change"))
    check(text_of(dom, "info-place").strip() == "x 100, z 0; height (y) 3", "light00001's place: " +
          text_of(dom, "info-place"))
    changes = re.findall(r'<li data-change="([^"]*)"><a href="#([^"]*)">', dom)
    check(changes == [("moved", "light00000"), ("moved and changed", "light00001"), ("added", "light00003")],
          "the changes listed: %s" % changes)
    check("light00001" in text_of(dom, "warned"), "light00001 not among the warned records")
    # Found and centred, light00001 stands in the middle with light00000 out of sight.
    check(body_drawn(dom) == 3, "the page drew %s records around light00001, not 3" % body_drawn(dom))
    whole = browser.dom(page)
    check(body_drawn(whole) == 4, "the page drew %s records, not 4" % body_drawn(whole))
    # A removed one, at its old place, found by its old name.
    with open(text, "w") as f:
        f.write(lights_text(lights[:2]))
    run([tool.levelc, "view", "-q", "-C", "s", "level.new"], work)
    dom = browser.dom(page, "#light00002")
    changes = re.findall(r'<li data-change="([^"]*)"><a href="#([^"]*)">', dom)
    check(changes == [("removed", "light00002")], "the changes listed: %s" % changes)
    check(text_of(dom, "info-name").strip() == "light00002", "the removed light is not shown")
    check(value_row(dom, "position") == "0, 0, 100", "the removed light's position: " + value_row(dom, "position"))
    check(text_of(dom, "info-place").strip() == "x 0, z 100; height (y) 0", "the removed light's place: " +
          text_of(dom, "info-place"))


COLOURS = (("red", lambda r, g, b: r > 200 and g < 60 and b < 60),
           ("green", lambda r, g, b: g > 200 and r < 60 and b < 60),
           ("blue", lambda r, g, b: b > 200 and r < 60 and g < 60))


def dots(rows):
    """Where the red, green and blue dots are; None for one that is not to be seen."""
    places = {}
    for name, want in COLOURS:
        centre, count = centre_of(rows, want)
        places[name] = centre if count >= 20 else None
    return places


def near(a, b, what, within=2.5):
    check(a is not None and b is not None and abs(a[0] - b[0]) <= within and abs(a[1] - b[1]) <= within,
          "%s: %s, not %s" % (what, a, b))


def apart(places):
    return abs(places["blue"][0] - places["red"][0])


def hand_input(tool, browser, work):
    """Hover, drag, wheel, a two-finger pinch, a tap and a toggle, as a person gives them."""
    with open(os.path.join(work, "s", "FSL_LIGHT_DYNAMIC.ltx"), "w") as f:
        f.write(lights_text([dict(type="point", r=1, g=0, b=0, x=-100, z=0, range=12),
                             dict(type="point", r=0, g=0, b=1, x=100, z=0, range=12),
                             dict(type="point", r=0, g=1, b=0, x=0, z=100, range=12)]))
    run([tool.levelc, "view", "-q", "-C", "s", "level.new"], work)
    dev = DevTools(browser.program, work, os.path.join(work, "level.new.html"), size=(1400, 800))
    try:
        # The canvas's bitmap is as large as its box once the page has laid itself out: nothing
        # is stretched.
        dev.settle()
        dev.wait_until("(c => c.width === c.clientWidth && c.height === c.clientHeight)(document.getElementById('map'))")
        dev.settle()
        start = dots(dev.screenshot()[2])
        # Hovering over the red light shows its section.
        x, y = start["red"]
        dev.mouse("mouseMoved", x, y)
        dev.settle()
        check(dev.evaluate("document.getElementById('info-name').textContent") == "light00000",
              "hovering over the red light does not show light00000")
        # A drag moves the ground with the mouse.
        dev.mouse("mousePressed", x, y, button="left", buttons=1, clickCount=1)
        for step in range(1, 5):
            dev.mouse("mouseMoved", x - 10 * step, y + 15 * step, button="left", buttons=1)
        dev.mouse("mouseReleased", x - 40, y + 60, button="left", buttons=0, clickCount=1)
        dev.settle()
        dragged = dots(dev.screenshot()[2])
        for name, _ in COLOURS:
            near(dragged[name], (start[name][0] - 40, start[name][1] + 60), name + " after the drag")
        # The wheel zooms about the point under the mouse: the green light stays where it is.
        gx, gy = dragged["green"]
        dev.mouse("mouseWheel", gx, gy, deltaX=0, deltaY=240)
        dev.settle()
        wheeled = dots(dev.screenshot()[2])
        near(wheeled["green"], dragged["green"], "green after the wheel")
        factor = apart(wheeled) / apart(dragged)
        check(abs(factor - 1.0015 ** -240) < 0.02, "the wheel zoomed by %.3f" % factor)
        # Two fingers coming together zoom out by the ratio of their distances.
        dev.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=2)
        cx, cy = wheeled["green"][0], wheeled["green"][1] + 120
        dev.call("Input.dispatchTouchEvent", type="touchStart",
                 touchPoints=[{"x": cx - 100, "y": cy, "id": 1}, {"x": cx + 100, "y": cy, "id": 2}])
        dev.call("Input.dispatchTouchEvent", type="touchMove",
                 touchPoints=[{"x": cx - 50, "y": cy, "id": 1}, {"x": cx + 50, "y": cy, "id": 2}])
        dev.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        dev.settle()
        pinched = dots(dev.screenshot()[2])
        factor = apart(pinched) / apart(wheeled)
        check(abs(factor - 0.5) < 0.02, "the pinch zoomed by %.3f" % factor)
        # A tap selects the light under the finger.
        bx, by = pinched["blue"]
        dev.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": bx, "y": by, "id": 3}])
        dev.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        dev.settle()
        check(dev.evaluate("document.getElementById('info-name').textContent") == "light00001",
              "a tap on the blue light does not show light00001")
        dev.call("Emulation.setTouchEmulationEnabled", enabled=False)
        # The box for point lights hides them all.
        dev.evaluate("document.getElementById('show-point').click()")
        dev.settle()
        hidden = dots(dev.screenshot()[2])
        check(all(v is None for v in hidden.values()), "point lights still drawn: %s" % hidden)
        # Fit all brings the first view back.
        dev.evaluate("document.getElementById('show-point').click(); document.getElementById('fit').click()")
        dev.settle()
        fitted = dots(dev.screenshot()[2])
        for name, _ in COLOURS:
            near(fitted[name], start[name], name + " after fit all")
    finally:
        dev.close()


def big_level(tool, browser, work):
    big = os.path.join(work, "big")
    os.mkdir(big)
    run([tool.levelgen, "level", "--glows", "100000", "--lights", "30000", "--plausible"], big)
    run([tool.levelc, "d", "-q", "-C", "s", "level"], big)
    start = time.monotonic()
    run([tool.levelc, "c", "-q", "-C", "s", "level"], big)
    build = time.monotonic() - start
    start = time.monotonic()
    run([tool.levelc, "view", "-q", "-C", "s", "level"], big)
    view = time.monotonic() - start
    page = os.path.join(big, "level.html")
    texts = sum(os.path.getsize(os.path.join(big, "s", n)) for n in ("FSL_GLOWS.ltx", "FSL_LIGHT_DYNAMIC.ltx"))
    size = os.path.getsize(page)
    print("big level: page %d bytes, texts %d bytes; view %.2f s, build %.2f s" % (size, texts, view, build))
    check(2 * size < texts, "the page (%d bytes) is not under half the texts (%d bytes)" % (size, texts))
    start = time.monotonic()
    dom = browser.dom(page, size=(1200, 800))
    print("big level: the browser loaded and drew it in %.1f s" % (time.monotonic() - start))
    check(body_drawn(dom) == 130000, "the big page drew %s records, not 130000" % body_drawn(dom))


def non_background(rows, box):
    """How many pixels in the box (x0, y0, x1, y1) differ from the page's ground."""
    x0, y0, x1, y1 = box
    return sum(1 for row in rows[y0:y1] for p in row[x0:x1] if max(abs(a - b) for a, b in zip(p, (0x14, 0x16, 0x1a))) > 12)


def map_first(tool, browser, work, name, glows, lights, edit, groups):
    """A level of this size: its page drawn within 15 seconds, with the map not blank, its changes
    grouped, and hover through the grid."""
    where = os.path.join(work, name)
    os.mkdir(where)
    run([tool.levelgen, "level", "--glows", str(glows), "--lights", str(lights), "--plausible"], where)
    run([tool.levelc, "d", "-q", "-C", "s", "level"], where)
    if edit:
        edited = edit_text(os.path.join(where, "s", "FSL_GLOWS.ltx"), (r"(?m)^(radius\s*=\s*)", r"\g<1>1"))
        check(edited == glows, "edited %d radii, not %d" % (edited, glows))
    run([tool.levelc, "view", "-q", "-C", "s", "level"], where)
    page = os.path.join(where, "level.html")
    start = time.monotonic()
    dev = DevTools(browser.program, work, page, size=(1200, 800))
    try:
        width, height, rows = dev.screenshot()
        took = time.monotonic() - start
        print("%s: page %.1f MB, drawn and shown in %.1f s" % (name, os.path.getsize(page) / 1e6, took))
        check(took < 15, "%s: the map took %.1f s to be drawn and shown" % (name, took))
        drawn = int(dev.evaluate("document.body.dataset.drawn"))
        check(drawn == glows + lights, "%s: the page drew %d records, not %d" % (name, drawn, glows + lights))
        box = dev.evaluate("(r => [r.left, r.top, r.right, r.bottom].map(Math.round))(document.getElementById('map').getBoundingClientRect())")
        painted = non_background(rows, box)
        check(painted > (box[2] - box[0]) * (box[3] - box[1]) // 4, "%s: the map is almost blank (%d pixels drawn)" % (name, painted))
        # The changes in groups, closed while they are many; one opens to its first page.
        titles = dev.evaluate("[...document.querySelectorAll('#changes summary')].map(s => s.textContent)")
        check(titles == groups, "%s: the change groups are %s" % (name, titles))
        check(dev.evaluate("document.querySelectorAll('#changes li').length") == 0, name + ": closed groups list records")
        if groups:
            dev.evaluate("document.querySelector('#changes details').open = true")
            dev.settle()
            listed = dev.evaluate("document.querySelectorAll('#changes li').length")
            check(listed == 100, "%s: an opened group lists %d records, not a page of 100" % (name, listed))
        # The search finds the last record and centres it.
        last = "glow%06d" % (glows - 1) if glows > 100000 else "glow%05d" % (glows - 1)
        dev.evaluate("document.getElementById('search').value = '%s'; document.getElementById('find').click()" % last)
        dev.settle()
        check(dev.evaluate("document.getElementById('info-name').textContent") == last, name + ": the search does not find " + last)
        x, y = dev.evaluate("levelcView.place('glow', %d)" % (glows - 1))
        mid = dev.evaluate("(r => [(r.left + r.right) / 2, (r.top + r.bottom) / 2])(document.getElementById('map').getBoundingClientRect())")
        check(abs(x - mid[0]) < 1 and abs(y - mid[1]) < 1, "%s: %s is not centred: %s, not %s" % (name, last, (x, y), mid))
        dev.evaluate("document.getElementById('fit').click()")
        dev.settle()
        # Hover over a light: the record shown stands within 10 pixels, found among a few cells.
        x, y = dev.evaluate("levelcView.place('light', %d)" % (lights // 2))
        dev.mouse("mouseMoved", x, y)
        dev.settle()
        shown = dev.evaluate("document.getElementById('info-name').textContent")
        check(shown != "", name + ": hovering shows no record")
        word, index = re.match(r"([a-z]+?)0*(\d+)$", shown).groups()
        sx, sy = dev.evaluate("levelcView.place('%s', %s)" % (word, index))
        check(abs(sx - x) <= 10 and abs(sy - y) <= 10, "%s: hovering at %s shows %s at %s" % (name, (x, y), shown, (sx, sy)))
        looked = dev.evaluate("levelcView.lookedAt()")
        check(0 < looked < (glows + lights) // 100, "%s: the hover looked at %d records" % (name, looked))
    finally:
        dev.close()


def side_panel_wraps(tool, browser, work):
    """A long folder name and a long section name wrap in the side panel: nothing scrolls sideways."""
    long_folder = "a_folder_with_a_long_name_" * 4
    os.rename(os.path.join(work, "s"), os.path.join(work, long_folder))
    try:
        text = os.path.join(work, long_folder, "FSL_LIGHT_DYNAMIC.ltx")
        long_name = "light_with_a_name_that_goes_on_" * 6
        with open(text, "w") as f:
            f.write(lights_text([dict(type="point", r=1, g=0, b=0, x=-100, z=0, range=12)]).replace("light00000", long_name))
        run([tool.levelc, "view", "-q", "-C", long_folder, "level.new"], work)
        dev = DevTools(browser.program, work, os.path.join(work, "level.new.html"), size=(1000, 700))
        try:
            dev.evaluate("location.hash = '#' + encodeURIComponent('%s')" % long_name)
            dev.settle()
            check(dev.evaluate("document.getElementById('info-name').textContent") == long_name, "the long name is not shown")
            for element in ("side", "info", "changes"):
                widths = dev.evaluate("(e => [e.scrollWidth, e.clientWidth])(document.getElementById('%s'))" % element)
                check(widths[0] <= widths[1], "#%s scrolls sideways: %s" % (element, widths))
            check(dev.evaluate("document.documentElement.scrollWidth <= window.innerWidth"), "the page scrolls sideways")
        finally:
            dev.close()
    finally:
        os.rename(os.path.join(work, long_folder), os.path.join(work, "s"))


def map_first_at_any_size(tool, browser, work):
    map_first(tool, browser, work, "million", 1000000, 300000, False, [])
    map_first(tool, browser, work, "edited", 200000, 100000, True, ["200,000 glows changed: radius"])


def marks_stand_out(tool, browser, work):
    """Among thousands of records, the marks of three edits and a warning are drawn over them all;
    "dim the rest" leaves the marks as they are and fades everything else."""
    where = os.path.join(work, "marks")
    os.mkdir(where)
    run([tool.levelgen, "level", "--glows", "3000", "--lights", "1000", "--plausible"], where)
    run([tool.levelc, "d", "-q", "-C", "s", "level"], where)
    check(edit_text(os.path.join(where, "s", "FSL_GLOWS.ltx"),
                    (r"(\[glow00010\]\n(?:.*\n)*?radius\s*=\s*)[^\n]*", r"\g<1>9"),
                    (r"(\[glow02000\]\n(?:.*\n)*?radius\s*=\s*)[^\n]*", r"\g<1>9")) == 2, "the glows were not edited")
    check(edit_text(os.path.join(where, "s", "FSL_LIGHT_DYNAMIC.ltx"),
                    (r"(\[light00500\]\n(?:.*\n)*?range\s*=\s*)[^\n]*", r"\g<1>2,5")) == 1, "the light was not edited")
    run([tool.levelc, "view", "-q", "-C", "s", "level"], where)
    dev = DevTools(browser.program, work, os.path.join(where, "level.html"), size=(1200, 800))
    try:
        dev.settle()
        plain = dev.screenshot()[2]
        dev.evaluate("document.getElementById('dim').click()")
        dev.settle()
        dim = dev.screenshot()[2]
        box = dev.evaluate("(r => [r.left, r.top, r.right, r.bottom].map(Math.round))(document.getElementById('map').getBoundingClientRect())")
        for word, index, colour in (("glow", 10, (255, 255, 255)), ("glow", 2000, (255, 255, 255)),
                                    ("light", 500, (240, 176, 64))):
            x, y = (round(v) for v in dev.evaluate("levelcView.place('%s', %d)" % (word, index)))
            # The mark's own colour near the record, drawn and not faded, with or without dimming.
            for rows, how in ((plain, "drawn"), (dim, "dimmed")):
                near = [rows[j][i] for j in range(y - 20, y + 12) for i in range(x - 12, x + 12)]
                hits = sum(1 for p in near if max(abs(a - b) for a, b in zip(p, colour)) < 40)
                check(hits >= 6, "%s%05d's mark: %d pixels of its colour near it, %s" % (word, index, hits, how))
        # Dimmed, the map away from the marks is darker than before.
        def brightness(rows):
            return sum(sum(p) for row in rows[box[1]:box[3]] for p in row[box[0]:box[2]])
        check(brightness(dim) < 0.7 * brightness(plain), "dimming leaves the map as bright")
    finally:
        dev.close()


def example_shot(tool, browser, work, out):
    """The example level, split and edited a little, as the README shows it."""
    ex = os.path.join(work, "example")
    os.mkdir(ex)
    shutil.copy(EXAMPLE, os.path.join(ex, "level"))
    run([tool.levelc, "d", "-q", "-C", "s", "level"], ex)
    edit_text(os.path.join(ex, "s", "FSL_GLOWS.ltx"), (r"(\[glow00003\]\nposition = )[^\n]*", r"\g<1>40,2,-60"),
              (r"(\[glow00005\]\n(?:.*\n)*?radius = )[^\n]*", r"\g<1>4,5"))
    run([tool.levelc, "view", "-q", "-C", "s", "level"], ex)
    page = os.path.join(ex, "level.html")
    # With the record that has a warning found by its name, its values beside the map.
    browser.screenshot(page, out, size=(1200, 700), fragment="#glow00005")
    dom = browser.dom(page)
    check(body_drawn(dom) == 20, "the example page drew %s records, not 20" % body_drawn(dom))


class Tool:
    def __init__(self, levelc, levelgen):
        self.levelc, self.levelgen = levelc, levelgen


def main(argv):
    if len(argv) not in (3, 5) or (len(argv) == 5 and argv[3] != "--example-shot"):
        print(__doc__)
        return 2
    chromium = find_chromium()
    if chromium is None:
        if os.environ.get("CI") == "true":
            print("FAILED: no chromium found, and CI must run the browser tests (scripts/test.sh installs it)")
            return 1
        print("skipped: no chromium found (install Debian's chromium, or run scripts/test.sh, which does)")
        return SKIP
    tool = Tool(os.path.abspath(argv[1]), os.path.abspath(argv[2]))
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="levelc-view-") as work:
        browser = Browser(chromium, work)
        shot = os.path.abspath(argv[4]) if len(argv) == 5 else os.path.join(work, "example.png")
        for name, test in (("colours in their places", colours_in_their_places),
                           ("the page's data", data_from_the_page),
                           ("hand input", hand_input),
                           ("the side panel wraps", side_panel_wraps),
                           ("a big level", big_level),
                           ("the map first at any size", map_first_at_any_size),
                           ("marks stand out", marks_stand_out),
                           ("the example level", lambda t, b, w: example_shot(t, b, w, shot))):
            start = time.monotonic()
            try:
                test(tool, browser, work)
                passed += 1
                print("passed: %s (%.1f s)" % (name, time.monotonic() - start))
            except Failed as e:
                failed += 1
                print("FAILED: %s: %s" % (name, e))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
