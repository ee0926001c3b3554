#!/usr/bin/env python3
"""The web page's load time and its CPU while idle at the menu, in headless Chromium.

Usage: tools/web/measure_page.py [WEB_DIR] [IDLE_SECONDS]   (WEB_DIR: what make web wrote, build/web)

Load: from navigation to the PC running (the page, the module and the issue fetched and compiled, the issue
checked), and to the menu on the screen (which adds the reader's own start-up, paced to the wall clock).
Idle: the CPU time of all of Chromium's processes, and the page's main thread busy time, over IDLE_SECONDS
at the menu, as a share of one core.
"""
import functools
import http.server
import os
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

# The reader's start-up screen gives way to the menu by this frame on VGA.
MENU_FRAME = 150


def process_tree_cpu_seconds(root):
    """utime + stime of a process and all its descendants, from /proc."""
    ticks = os.sysconf("SC_CLK_TCK")
    parents, times = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            fields = open("/proc/%s/stat" % entry).read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        times[int(entry)] = (int(fields[11]) + int(fields[12])) / ticks
    total, stack = 0.0, [root]
    while stack:
        pid = stack.pop()
        total += times.get(pid, 0.0)
        stack.extend(child for child, parent in parents.items() if parent == pid)
    return total


def main():
    web_dir = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    idle_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=web_dir)
    handler.func.log_message = lambda *args: None
    handler.func.extensions_map[".wasm"] = "application/wasm"
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    browser = devtools.Browser(chromium, 1024, 768)
    try:
        browser.page("Performance.enable")
        browser.page("Page.navigate", url="http://127.0.0.1:%d/index.html" % server.server_address[1])
        browser.wait_for("document.body && document.body.dataset.state === 'running'")
        started = int(browser.evaluate("document.body.dataset.startedAt"))
        browser.wait_for("Module._bl8_frame_number() >= %d" % MENU_FRAME)
        menu = browser.evaluate("performance.now()")
        time.sleep(1)

        def busy():
            metrics = {m["name"]: m["value"] for m in browser.page("Performance.getMetrics")["metrics"]}
            return metrics["TaskDuration"]

        cpu0, busy0, wall0, frame0 = (process_tree_cpu_seconds(browser.process.pid), busy(), time.monotonic(),
                                      browser.evaluate("Module._bl8_frame_number()"))
        time.sleep(idle_seconds)
        cpu1, busy1, wall1, frame1 = (process_tree_cpu_seconds(browser.process.pid), busy(), time.monotonic(),
                                      browser.evaluate("Module._bl8_frame_number()"))
        wall = wall1 - wall0
        print("load: PC running %d ms after navigation, menu on screen at %d ms" % (started, menu))
        print("idle at the menu for %.1f s: %.1f frames/s; Chromium (all processes) %.1f%% of a core, "
              "the page's main thread busy %.1f%%"
              % (wall, (frame1 - frame0) / wall, 100 * (cpu1 - cpu0) / wall, 100 * (busy1 - busy0) / wall))
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
