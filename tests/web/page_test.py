#!/usr/bin/env python3
"""The web page in headless Chromium, served by a local server started here, against bl8 --headless.

  page_test.py trace         the page's trace and report for a scripted round equal bl8's, line for line
  page_test.py screenshot    the page at the menu shows the menu at 4:3, as bl8's shot scaled
  page_test.py not-an-issue  a file that is no issue gets bl8's message in the page, not a blank page
  page_test.py live          a person's pointer, click, key and touch in the live page reach the PC as in bl8
  page_test.py open-file     the file picker and a file dropped on the page: bl8's message for a non-issue,
                             a fresh start for an issue

Exits 77 (skipped) only when the page was not built or Chromium is missing.
"""
import argparse
import functools
import html
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
import devtools  # noqa: E402

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
# The page's own background, around the 4:3 screen.
PAGE_BACKGROUND = (0x18, 0x18, 0x1C)
# A window wider than 4:3, so that the screen stands between two bands of the page and clear of its buttons.
WINDOW = (1200, 600)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


class Site:
    """A folder with the page, the sample issue and the test's files, served on a free local port."""

    def __init__(self, web_dir, files):
        self.root = tempfile.mkdtemp(prefix="bl8-web-")
        for name in os.listdir(web_dir):
            path = os.path.join(web_dir, name)
            if os.path.isfile(path):
                shutil.copy(path, self.root)
        for name, content in files.items():
            with open(os.path.join(self.root, name), "wb") as out:
                out.write(content)
        handler = functools.partial(QuietHandler, directory=self.root)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, query):
        return "http://127.0.0.1:%d/index.html?%s" % (self.server.server_address[1], query)

    def path(self, name):
        return os.path.join(self.root, name)

    def close(self):
        self.server.shutdown()
        shutil.rmtree(self.root, ignore_errors=True)


def chromium(site, query, *extra):
    profile = tempfile.mkdtemp(prefix="bl8-chromium-")
    try:
        # Virtual time lets the page run to its end as fast as it can; the budget is only an upper bound.
        command = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                   "--user-data-dir=" + profile, "--virtual-time-budget=600000", *extra, site.url(query)]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=240,
                              cwd=site.root)
        return done.stdout.decode("utf-8", "replace")
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def element_text(dom, element_id):
    found = re.search(r'<(\w+) id="%s"([^>]*)>(.*?)</\1>' % element_id, dom, re.S)
    if not found:
        fail("the page has no element with id %s:\n%s" % (element_id, dom[:2000]))
    return html.unescape(found.group(3)), "hidden" in found.group(2)


def bl8(*args, cwd=None):
    return subprocess.run([BL8, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120, cwd=cwd)


def read_png(path):
    """8-bit RGB or RGBA PNG, not interlaced, as rows of (r, g, b) tuples."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        fail("%s: a PNG this test cannot read (depth %d, colour type %d)" % (path, depth, colour))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def test_trace(web_dir):
    script = open(os.path.join(HERE, "round.script"), "rb").read()
    site = Site(web_dir, {"round.script": script})
    try:
        dom = chromium(site, "script=round.script", "--dump-dom")
        page_trace, _ = element_text(dom, "trace")
        page_report, _ = element_text(dom, "report")
        message, hidden = element_text(dom, "message")
        if not hidden:
            fail("the page shows a message: " + message)
        native = bl8("--headless", "--script", site.path("round.script"), "--trace", site.path("native.trace"),
                     "--report", site.path("native.json"), site.path("BL8.EXE"))
        if native.returncode != 0:
            fail("bl8 --headless ended with %d: %s" % (native.returncode, native.stderr.decode()))
        native_trace = open(site.path("native.trace")).read().splitlines()
        page_lines = page_trace.splitlines()
        for number, (want, got) in enumerate(zip(native_trace, page_lines), 1):
            if want != got:
                fail("line %d of the trace: bl8 %r, the page %r" % (number, want, got))
        if len(page_lines) != len(native_trace):
            fail("the page traced %d frames, bl8 %d" % (len(page_lines), len(native_trace)))
        modes = sorted({line.split()[1] for line in native_trace})
        if "0e" not in modes or "06" not in modes:
            fail("the round never showed a page and a picture (modes %s)" % modes)
        if page_report != open(site.path("native.json")).read():
            fail("reports differ:\nbl8:\n%s\nthe page:\n%s" % (open(site.path("native.json")).read(), page_report))
        print("the page's %d frames and its report equal bl8's" % len(page_lines))
    finally:
        site.close()


def test_screenshot(web_dir):
    script = open(os.path.join(HERE, "menu.script"), "rb").read()
    site = Site(web_dir, {"menu.script": script, "shot.script": script + b"shot menu\n"})
    try:
        chromium(site, "script=menu.script", "--screenshot=" + site.path("page.png"),
                 "--window-size=%d,%d" % WINDOW, "--hide-scrollbars")
        native = bl8("--headless", "--script", site.path("shot.script"), "--shots", site.path("shots"),
                     site.path("BL8.EXE"))
        if native.returncode != 3:
            fail("bl8 --headless ended with %d: %s" % (native.returncode, native.stderr.decode()))
        page = read_png(site.path("page.png"))
        menu = read_png(site.path("shots/menu.png"))
        height, width = len(page), len(page[0])
        if (width, height) != WINDOW:
            fail("the screenshot is %dx%d, not the window's %dx%d" % (width, height, *WINDOW))
        # The screen is what is not the page's background: one box, 4:3, as high as the window. The
        # buttons in the top right corner are not looked at.
        xs = [x for x in range(width) if any(page[y][x] != PAGE_BACKGROUND for y in range(height // 5, height, 7))]
        ys = [y for y in range(height) if any(page[y][x] != PAGE_BACKGROUND for x in range(xs[0], xs[-1] + 1, 7))]
        left, right, top, bottom = xs[0], xs[-1] + 1, ys[0], ys[-1] + 1
        box_w, box_h = right - left, bottom - top
        want_h = height
        want_w = want_h * 4 // 3
        if abs(box_h - want_h) > 1 or abs(box_w - want_w) > 1 or abs(left - (width - want_w) // 2) > 1:
            fail("the screen stands at %d,%d %dx%d; a 4:3 screen filling the window is %dx%d, centred"
                 % (left, top, box_w, box_h, want_w, want_h))
        # Every pixel of the screen against bl8's shot scaled to the same box. A screen pixel that covers
        # parts of two of the shot's pixels (on the seams of a scale that is not whole) may show either.
        menu_h, menu_w = len(menu), len(menu[0])

        def covered(position, size, source_size):
            return {position * source_size // size, ((position + 1) * source_size - 1) // size}

        columns = [covered(x, box_w, menu_w) for x in range(box_w)]
        differing = 0
        for y in range(box_h):
            rows = covered(y, box_h, menu_h)
            for x in range(box_w):
                if all(page[top + y][left + x] != menu[my][mx] for my in rows for mx in columns[x]):
                    differing += 1
        share = differing / (box_w * box_h)
        if share > 0.001:
            fail("%.2f%% of the screen's pixels differ from bl8's shot of the menu scaled to it" % (100 * share))
        print("the menu at %dx%d (4:3) in a %dx%d window, %d pixels differing from bl8's shot scaled"
              % (box_w, box_h, width, height, differing))
    finally:
        site.close()


def test_not_an_issue(web_dir):
    not_an_issue = b"Notes for the next issue.\r\nNothing here is an issue file.\r\n"
    site = Site(web_dir, {"NOTES.TXT": not_an_issue})
    try:
        dom = chromium(site, "issue=NOTES.TXT", "--dump-dom")
        message, hidden = element_text(dom, "message")
        native = bl8("NOTES.TXT", cwd=site.root)
        expected = native.stderr.decode().strip()
        if native.returncode != 1 or not expected.startswith("bl8: NOTES.TXT: "):
            fail("bl8 NOTES.TXT ended with %d: %s" % (native.returncode, expected))
        if hidden or not message:
            fail("the page shows no message for a file that is not an issue")
        if message != expected[len("bl8: "):]:
            fail("the page says %r, bl8 says %r" % (message, expected))
        missing = chromium(site, "issue=GONE.EXE", "--dump-dom")
        gone, gone_hidden = element_text(missing, "message")
        if gone_hidden or "GONE.EXE" not in gone or "404" not in gone:
            fail("a missing issue file gives no message naming it: %r" % gone)
        print("the page says: " + message)
    finally:
        site.close()


# The live page driven as a person would: the host pointer moved over a menu line and clicked (the first
# click in the page), then over the next-page icon and the Enter key, then a finger on the contents icon.
# Each screen it comes to equals bl8's shot after the same input in a script, once the screen has settled.
LIVE_SCRIPT = b"""wait 150
mouse move 0 46
wait 10
mouse down
wait 2
mouse up
wait 300
shot article
mouse move 80 268
wait 10
tap enter
wait 300
shot page2
mouse move 64 0
wait 10
mouse down
wait 2
mouse up
wait 300
shot contents
"""


def canvas_pixels(browser):
    return browser.evaluate("(() => { const c = document.getElementById('screen');"
                            " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                            " let s = ''; for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i+1], d[i+2]);"
                            " return [c.width, c.height, btoa(s)]; })()")


def test_live(web_dir):
    import base64
    site = Site(web_dir, {"live.script": LIVE_SCRIPT})
    browser = devtools.Browser(CHROMIUM, *WINDOW)
    try:
        native = bl8("--headless", "--script", site.path("live.script"), "--shots", site.path("shots"),
                     site.path("BL8.EXE"))
        if native.returncode != 3:
            fail("bl8 --headless ended with %d: %s" % (native.returncode, native.stderr.decode()))
        browser.page("Page.navigate", url=site.url(""))
        browser.wait_for("document.body.dataset.state === 'running'")
        box = browser.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                               " return [r.left, r.top, r.width, r.height]; })()")

        def frame():
            return browser.evaluate("Module._bl8_frame_number()")

        def wait_frames(count):
            start = frame()
            browser.wait_for("Module._bl8_frame_number() >= %d" % (start + count))

        def point(x, y):
            # Where the host pointer goes for the program's pointer to stand at (x, y) of the 640x200
            # screen, as a script's motion puts it: the sprite's tip, two rows above y.
            return box[0] + (x + 0.5) * box[2] / 640, box[1] + (y - 2 + 0.5) * box[3] / 200

        def mouse(kind, x, y, buttons=0):
            px, py = point(x, y)
            browser.page("Input.dispatchMouseEvent", type=kind, x=px, y=py, button="left",
                         buttons=buttons, clickCount=1 if kind != "mouseMoved" else 0)

        def same_as_shot(name):
            width, height, rgb = canvas_pixels(browser)
            rows = read_png(site.path("shots/%s.png" % name))
            want = b"".join(bytes(c for pixel in row for c in pixel) for row in rows)
            if (width, height) != (len(rows[0]), len(rows)) or base64.b64decode(rgb) != want:
                fail("the live page's %s screen differs from bl8's shot" % name)

        browser.wait_for("Module._bl8_frame_number() >= 150")
        mouse("mouseMoved", 0, 51)
        wait_frames(10)
        mouse("mousePressed", 0, 51, 1)
        wait_frames(2)
        mouse("mouseReleased", 0, 51)
        wait_frames(300)
        same_as_shot("article")
        mouse("mouseMoved", 80, 185)
        wait_frames(10)
        for kind in ("keyDown", "keyUp"):
            browser.page("Input.dispatchKeyEvent", type=kind, code="Enter", key="Enter",
                         windowsVirtualKeyCode=13, nativeVirtualKeyCode=13)
        wait_frames(300)
        same_as_shot("page2")
        # A phone: the finger moves the pointer and presses where it touches.
        browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        x, y = point(144, 185)
        browser.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        wait_frames(2)
        browser.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        wait_frames(300)
        same_as_shot("contents")
        print("pointer, first click, Enter and a touch in the live page gave bl8's screens")
    finally:
        browser.close()
        site.close()


def test_open_file(web_dir):
    not_an_issue = b"Notes for the next issue.\r\n"
    site = Site(web_dir, {"NOTES.TXT": not_an_issue})
    shutil.copy(site.path("BL8.EXE"), site.path("OTHER.EXE"))
    browser = devtools.Browser(CHROMIUM, *WINDOW)
    try:
        expected = bl8("NOTES.TXT", cwd=site.root).stderr.decode().strip()[len("bl8: "):]
        browser.page("DOM.enable")
        browser.page("Page.navigate", url=site.url(""))
        browser.wait_for("document.body.dataset.state === 'running' && Module._bl8_frame_number() > 20")
        picker = browser.page("DOM.querySelector", nodeId=browser.page("DOM.getDocument")["root"]["nodeId"],
                              selector="#picker")["nodeId"]
        browser.page("DOM.setFileInputFiles", nodeId=picker, files=[site.path("NOTES.TXT")])
        message = browser.wait_for("!document.getElementById('message').hidden && "
                                   "document.getElementById('message').textContent")
        if message != expected:
            fail("the picker's non-issue: the page says %r, bl8 says %r" % (message, expected))
        before = browser.evaluate("Module._bl8_frame_number()")
        # A file dropped on the page starts the PC again with it.
        x, y = WINDOW[0] / 2, WINDOW[1] / 2
        data = {"items": [], "files": [site.path("OTHER.EXE")], "dragOperationsMask": 1}
        browser.page("Input.setInterceptDrags", enabled=False)
        for kind in ("dragEnter", "dragOver", "drop"):
            browser.page("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)
        browser.wait_for("document.getElementById('message').hidden && Module._bl8_frame_number() < %d" % before)
        browser.wait_for("Module._bl8_frame_number() >= 5")
        print("the picker's non-issue got bl8's message; a dropped issue started the PC afresh")
    finally:
        browser.close()
        site.close()


def main():
    global CHROMIUM, BL8
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["trace", "screenshot", "not-an-issue", "live", "open-file"])
    parser.add_argument("--web", required=True, help="the folder make web writes")
    parser.add_argument("--bl8", required=True)
    args = parser.parse_args()
    BL8 = os.path.abspath(args.bl8)
    CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
    if not os.path.exists(os.path.join(args.web, "bl8.wasm")):
        print("SKIPPED: %s has no page; make web builds it (it needs Debian's emscripten)" % args.web)
        return SKIP
    if not CHROMIUM:
        print("SKIPPED: no chromium to load the page in (apt-get install chromium)")
        return SKIP
    {"trace": test_trace, "screenshot": test_screenshot, "not-an-issue": test_not_an_issue,
     "live": test_live, "open-file": test_open_file}[args.check](args.web)
    return 0


if __name__ == "__main__":
    sys.exit(main())
