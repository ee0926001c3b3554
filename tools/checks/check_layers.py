#!/usr/bin/env python3
"""Fails when reader code includes upwards, or out of the reader into the host.

The reader's folders are floors: each may include its own floor and those below, the platform interface,
and the few freestanding standard headers a real-mode DOS build has. Usage: check_layers.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

# Floor of each reader folder, bottom up. The one table of allowed directions.
FLOORS = {
    "core": 0,                                # codes, the arena, the shared view state
    "archive": 1, "display": 1, "input": 1,   # services
    "ui": 2, "picture": 2,                    # drawing
    "reader": 3,                              # the program: start-up, main loop, views, error reporting
}
# The platform interface sits under every floor and includes only itself.
PLATFORM = "platform"
FREESTANDING_HEADERS = {"cstdint", "cstddef"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed(folder: str, quote: str, target: str) -> bool:
    if quote == "<":
        return target in FREESTANDING_HEADERS
    parts = target.split("/")
    top = parts[0]
    if top == PLATFORM:
        # platform/host/ is the virtual PC's side of the seam; the reader never sees it.
        return len(parts) == 2
    if folder == PLATFORM:
        return False
    return top in FLOORS and FLOORS[top] <= FLOORS[folder]


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for folder in list(FLOORS) + [PLATFORM]:
        for path in sorted((root / folder).glob("*.[ch]*")):
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and not allowed(folder, match.group(1), match.group(2)):
                    faults.append(f"{path.relative_to(root)}:{number}: {folder}/ may not include "
                                  f"{match.group(1)}{match.group(2)}{'>' if match.group(1) == '<' else chr(34)}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the reader's floors (see the table in {pathlib.Path(__file__).name})")
        return 1
    print("reader floors hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
