#!/usr/bin/env python3
"""Fails on an include that crosses a layer the wrong way.

The layers, each a folder of src/, may include only those below them:
    engine            the headless core: nothing but itself (no SDL, no GL)
    game              the core and itself (no SDL, no GL, no backend)
    platform          the core and itself (the desktop backend draws and plays; it knows no game rule)
    app               the core, the game, the backend and itself
    web               everything (the page's backend and entry point)
Inside the game, the rule folders (progress, run, course) include none of the views (presentation,
lobby, sound, ads) nor the scene builders, but the one wiring contract the builders and the rules
share (scenes/scene_contract.hpp; docs/game.md says why).

    check_layers.py [SRC_DIR]     exit 1 and one line per crossing, else a count of what was read
"""
import os
import re
import sys

ALLOWED = {
    "engine": {"engine"},
    "game": {"engine", "game"},
    "platform": {"engine", "platform"},
    "app": {"engine", "game", "platform", "app"},
    "web": {"engine", "game", "platform", "app", "web"},
}
HEADLESS = {"engine", "game"}  # never the window stack's headers
WINDOW_HEADERS = re.compile(r"^(SDL|GL/|GLES|EGL/|epoxy/|emscripten)")
RULES = {"progress", "run", "course"}
VIEWS = {"presentation", "lobby", "sound", "ads", "scenes"}
RULES_MAY_REACH = {"game/scenes/scene_contract.hpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def crossings(src):
    problems, files = [], 0
    for layer in sorted(ALLOWED):
        top = os.path.join(src, layer)
        for folder, _, names in os.walk(top):
            for name in sorted(names):
                if not name.endswith((".cpp", ".hpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                files += 1
                part = os.path.relpath(path, top).split(os.sep)[0] if layer == "game" else None
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quoted, target = m.group(1) == '"', m.group(2)
                        where = f"{os.path.relpath(path, src)}:{number}"
                        if not quoted:
                            if layer in HEADLESS and WINDOW_HEADERS.match(target):
                                problems.append(f"{where}: {layer} includes <{target}>, a window header")
                            continue
                        head = target.split("/")[0]
                        if head in ALLOWED and head not in ALLOWED[layer]:
                            problems.append(f"{where}: {layer} includes {target}, a layer above it")
                        parts = target.split("/")
                        if (part in RULES and head == "game" and len(parts) > 2 and parts[1] in VIEWS
                                and target not in RULES_MAY_REACH):
                            problems.append(f"{where}: the rules ({part}) include {target}, a view")
    return problems, files


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    problems, files = crossings(src)
    for p in problems:
        print(p)
    print(f"layers: {files} files read, {len(problems)} include(s) crossing a layer the wrong way")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
