#!/usr/bin/env python3
"""Fails when a reader module keeps mutable state without resetting it, or ResetProgramState forgets one.

Every object file of the reader that defines writable data (.data or .bss) must define its module's
Reset...State function, and reader/program_state.cpp must call each of those.
Usage: check_state_ownership.py SOURCE_DIR OBJECT...
"""
import pathlib
import re
import subprocess
import sys

RESET = re.compile(r"^Reset\w*State\(\)$")


def symbols(obj: str):
    out = subprocess.run(["nm", "-C", "--defined-only", obj], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        fields = line.split(" ", 2)
        if len(fields) == 3:
            yield fields[1], fields[2]


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    caller = (root / "reader" / "program_state.cpp").read_text(encoding="utf-8")
    # CMake may hand the object list over as one ";"-separated argument.
    objects = [o for arg in sys.argv[2:] for o in arg.split(";") if o]
    faults = []
    for obj in objects:
        data, resets = [], []
        for kind, name in symbols(obj):
            # Compiler- and sanitizer-made symbols start with "_" or "."; the reader's own names never do.
            if kind in "bBdD" and not name.startswith(("_", ".")) and "guard variable" not in name:
                data.append(name)
            if kind == "T" and RESET.match(name):
                resets.append(name[:-2])
        module = pathlib.Path(obj).name
        if data and not resets:
            faults.append(f"{module}: keeps {', '.join(sorted(data))} but defines no Reset...State()")
        for reset in resets:
            if reset + "()" not in caller:
                faults.append(f"{module}: {reset}() is not called by ResetProgramState")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"every reader module with state resets it ({len(objects)} objects)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
