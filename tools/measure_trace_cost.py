#!/usr/bin/env python3
"""What --trace costs: whole-process CPU time (user + system) of headless runs of the sample issue with and
without it, alternated, the best of each. Three workloads: idle at the menu, the pointer moving every
frame, and clicks through the issue (articles, pages, pictures).

Usage: tools/measure_trace_cost.py [BUILD_DIR] [--runs N] [--frames N]
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile


def idle_script(frames):
    return "wait 150\nwait %d\n" % frames


def moving_script(frames):
    # Back and forth across the menu: a step every frame, never standing still.
    lines = ["wait 150"]
    for i in range(frames):
        dx = 6 if (i // 80) % 2 == 0 else -6
        dy = 4 if (i // 40) % 2 == 0 else -4
        lines.append("mouse move %d %d\nwait 1" % (dx, dy))
    return "\n".join(lines) + "\n"


# One round through the sample issue (as tests/web/round.script), from the pointer in the top left corner:
# the first article, its next page, the contents, the pictures page, a picture and back.
ROUND = """mouse move -2000 -2000
wait 2
mouse move 320 246
wait 10
tap enter
wait 300
mouse move 80 268
wait 10
tap enter
wait 300
mouse move 64 0
wait 10
tap enter
wait 300
mouse move -54 20
wait 10
mouse down
wait 2
mouse up
wait 100
mouse down
wait 2
mouse up
wait 100
mouse move -70 -86
wait 10
mouse down
wait 2
mouse up
wait 250
tap space
wait 150
"""


def clicks_script(frames):
    rounds = max(1, frames // 1706)
    return "wait 150\n" + ROUND * rounds


def cpu_of(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--frames", type=int, default=20000)
    args = parser.parse_args()
    bl8 = os.path.join(args.build, "bl8")
    issue = os.path.join(args.build, "sample", "BL8.EXE")
    if not os.access(bl8, os.X_OK):
        sys.exit("no %s: run 'make build' first" % bl8)
    workloads = [("idle", idle_script), ("pointer moving", moving_script), ("clicks", clicks_script)]
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "t.trace")
        print("%-15s %12s %12s %7s" % ("workload", "plain s", "--trace s", "ratio"))
        for name, make in workloads:
            script = os.path.join(work, name.replace(" ", "_") + ".txt")
            with open(script, "w") as f:
                f.write(make(args.frames))
            plain = [bl8, "--headless", "--script", script, issue]
            traced = [bl8, "--headless", "--script", script, "--trace", trace, issue]
            best_plain = best_traced = float("inf")
            for _ in range(args.runs):
                best_plain = min(best_plain, cpu_of(plain))
                best_traced = min(best_traced, cpu_of(traced))
            with open(trace) as f:
                frames = sum(1 for _ in f)
            print("%-15s %12.3f %12.3f %6.2fx   (%d frames)" % (name, best_plain, best_traced,
                                                               best_traced / best_plain, frames))


if __name__ == "__main__":
    main()
