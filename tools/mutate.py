#!/usr/bin/env python3
"""Mutation runner: which small faults in the given files does the headless test suite let through?

Each mutation (a comparison flipped, a boundary moved by one, a statement removed, a constant
changed, a game-time wait or clock made real-time, two arguments of a call swapped, one variable used
for another of the same type declared before it in the function, a statement dropped before the
function loads the next scene) is applied to one line of one file at a time; the game library and the headless test
executables are rebuilt in an existing build directory, the headless tests run with a time-out, and
the file is put back (always: also after an error or Ctrl-C). A mutation that builds and passes every
test is a survivor; the survivors are listed as file:line with the change at the end.

    tools/mutate.py src/game/course/score.cpp                  # every mutation of one file
    tools/mutate.py --max 40 --seed 7 src/game/run/*.cpp       # a sample of 40
    tools/mutate.py --sample 5 src/game/lobby/*.cpp            # at most 5 of each file
    tools/mutate.py --lines 20-60 src/game/course/wall.cpp     # only lines 20 to 60
    tools/mutate.py --list src/game/course/score.cpp           # show the mutations, run nothing
    tools/mutate.py --kinds "variable swapped" src/game/run/*.cpp   # only one kind

A tool for developers, not a gate: see docs/testing.md.
"""

import argparse
import json
import os
import random
import re
import resource
import signal
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path


@dataclass
class Mutation:
    path: Path
    line: int  # 1-based
    kind: str
    before: str  # the whole original line
    after: str  # the whole mutated line

    def describe(self):
        return f"{self.kind}: {self.before.strip()}  ->  {self.after.strip()}"


# Binary comparisons written with spaces around them (the code is clang-formatted), so template
# brackets, shifts and arrows are left alone.
FLIPPED = {"<": ">=", ">=": "<", ">": "<=", "<=": ">", "==": "!=", "!=": "=="}
BOUNDARY = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
COMPARISON = re.compile(r"(?<= )(<=|>=|==|!=|<|>)(?= )")
NUMBER = re.compile(r"(?<![\w.])(\d+\.\d*|\d*\.\d+|\d+)([fF]?)(?![\w.])")
# A declaration: removing it only breaks the build.
DECLARATION = re.compile(r"^(?:(?:const|constexpr|static|volatile|inline)\s+)*[\w:<>,]+[\s*&]+\w+\s*(?:=|\(|\{|;|\[)")
# Game time made real time: a routine's wait, the frame's delta and the clock.
REAL_TIME = [("waitSeconds(", "waitRealtime("), (".deltaTime()", ".unscaledDeltaTime()"),
             ("time().time()", "time().unscaledTime()")]
# A call of two plain arguments (names, members, literals); calls where the order cannot matter are left.
TWO_ARGUMENTS = re.compile(r"\b(\w+)\(\s*([\w.]+(?:->\w+)*)\s*,\s*([\w.]+(?:->\w+)*)\s*\)")
ORDER_FREE = {"min", "max", "swap", "distance", "if", "while", "for", "switch"}
# A local of a plain type, declared with a value: a candidate for "the other variable of that type".
LOCAL = re.compile(r"^\s*(?:const\s+)?(int|float|double|bool|std::size_t|std::int64_t|std::uint64_t|"
                   r"ls::Vec2|ls::Vec3|Vec2|Vec3)\s+(\w+)\s*=")
SKIPPED_LINE = re.compile(r"^\s*(#|//|\*|/\*|static_assert|namespace|using|template|public:|private:|protected:)")


def code_part(line):
    """The line with string and character literals blanked and any // comment cut off."""
    out, quote, i = [], None, 0
    while i < len(line):
        ch = line[i]
        if quote:
            if ch == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(quote if ch == quote else " ")
            if ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
            out.append(ch)
        elif line.startswith("//", i):
            break
        else:
            out.append(ch)
        i += 1
    return "".join(out)


def replace_at(line, start, end, text):
    return line[:start] + text + line[end:]


def mutations_of_line(path, number, line, previous):
    if SKIPPED_LINE.match(line) or not line.strip():
        return []
    code = code_part(line)
    found = []
    for m in COMPARISON.finditer(code):
        op = m.group(1)
        found.append(Mutation(path, number, "comparison flipped", line,
                              replace_at(line, m.start(1), m.end(1), FLIPPED[op])))
        if op in BOUNDARY:
            found.append(Mutation(path, number, "boundary moved", line,
                                  replace_at(line, m.start(1), m.end(1), BOUNDARY[op])))
    for m in NUMBER.finditer(code):
        text, suffix = m.group(1), m.group(2)
        if "." in text:
            value = float(text)
            changed = "0" if value != 0 else "1"
            changed = changed + (".0" if suffix else "") + suffix
        else:
            value = int(text)
            changed = str(value + 1) if value != 1 else "0"
        found.append(Mutation(path, number, "constant changed", line,
                              replace_at(line, m.start(), m.end(), changed)))
    for before, after in REAL_TIME:
        at = code.find(before)
        if at >= 0:
            found.append(Mutation(path, number, "real time for game time", line,
                                  replace_at(line, at, at + len(before), after)))
    for m in TWO_ARGUMENTS.finditer(code):
        name, a, b = m.group(1), m.group(2), m.group(3)
        # A literal seldom has the other argument's type: such a swap would only fail to build.
        literal = re.compile(r"^(\d.*|true|false|nullptr)$")
        if name in ORDER_FREE or a == b or literal.match(a) or literal.match(b):
            continue
        found.append(Mutation(path, number, "arguments swapped", line,
                              replace_at(line, m.start(2), m.end(3), b + ", " + a)))
    # A whole statement on one line, after a finished one: removed.
    stripped = code.strip()
    prev = code_part(previous).rstrip()
    if (stripped.endswith(";") and "{" not in stripped and "}" not in stripped
            and not re.match(r"(return|break|continue|case|default|co_return|co_yield)\b", stripped)
            and not DECLARATION.match(stripped)
            and (not prev or prev.endswith((";", "{", "}", ":", ")")))
            and not prev.endswith(("(", ",")) and stripped.count("(") == stripped.count(")")):
        indent = line[: len(line) - len(line.lstrip())]
        found.append(Mutation(path, number, "statement removed", line, indent + ";\n"))
    return found


def function_of(text, i):
    """The lines of the function around line i (0-based): from the last line at the left margin before it
    to the next closing brace at the left margin."""
    start = i
    while start > 0 and not (text[start][:1].strip() and not text[start].startswith("}")):
        start -= 1
    end = i
    while end < len(text) - 1 and not text[end].startswith("}"):
        end += 1
    return start, end


def variable_swaps(path, text, i):
    """Uses of a local on line i replaced by another local of the same type declared before it."""
    code = code_part(text[i])
    if LOCAL.match(code):
        return []
    start, _ = function_of(text, i)
    declared = {}
    for j in range(start, i):
        m = LOCAL.match(code_part(text[j]))
        if m:
            declared[m.group(2)] = m.group(1)
    found = []
    for name, kind in declared.items():
        use = re.search(r"(?<![\w.>])%s(?!\w)" % re.escape(name), code)
        if not use:
            continue
        others = [n for n, k in declared.items() if k == kind and n != name]
        if others:
            found.append(Mutation(path, i + 1, "variable swapped", text[i],
                                  replace_at(text[i], use.start(), use.end(), others[-1])))
    return found


def hands_off(text, i):
    """Whether the function of line i loads the next scene after it: what the line does must reach it."""
    _, end = function_of(text, i)
    return any("loadScene(" in code_part(text[j]) for j in range(i + 1, end + 1))


def mutations_of(path, lines_wanted):
    text = path.read_text().splitlines(keepends=True)
    found, in_block_comment = [], False
    for i, line in enumerate(text):
        number = i + 1
        if "/*" in line and "*/" not in line:
            in_block_comment = True
        if in_block_comment:
            if "*/" in line:
                in_block_comment = False
            continue
        if lines_wanted and not any(a <= number <= b for a, b in lines_wanted):
            continue
        of_line = mutations_of_line(path, number, line, text[i - 1] if i else "")
        if hands_off(text, i):
            for m in of_line:
                if m.kind == "statement removed":
                    m.kind = "hand-off to the next scene dropped"
        found += of_line + variable_swaps(path, text, i)
    return found


def parse_lines(spec):
    ranges = []
    for part in spec.split(","):
        a, _, b = part.partition("-")
        ranges.append((int(a), int(b or a)))
    return ranges


# The desktop backend needs a display, and the tool tests drive the whole program, which is not rebuilt.
MAX_TEST_FILE_BYTES = 1 << 30
NOT_HEADLESS = "^(platform|tools)/"


def headless_targets(build):
    """The programs the headless tests run: those of their command lines that the build makes (a test
    may be a script run on the game's executable, as the replay regression is)."""
    out = subprocess.run(["ctest", "--test-dir", str(build), "--show-only=json-v1"],
                         capture_output=True, text=True, check=True).stdout
    root = build.resolve()
    targets = []
    for test in json.loads(out)["tests"]:
        if re.match(NOT_HEADLESS, test["name"]):
            continue
        for arg in test.get("command", []):
            path = Path(arg)
            if path.is_absolute() and path.parent == root and path.name not in targets:
                targets.append(path.name)
    return targets


class Runner:
    def __init__(self, args):
        self.args = args
        self.build = Path(args.build_dir)
        self.targets = ["lanesmash_game"] + headless_targets(self.build)

    def rebuild(self):
        cmd = ["cmake", "--build", str(self.build), "-j", str(self.args.jobs), "--target", *self.targets]
        # A linker can hang for good on a loaded machine (lld was seen waiting on a lock with no CPU);
        # a build that overruns is stopped with all its children and tried once more.
        for _ in range(2):
            build = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
            try:
                return build.wait(timeout=self.args.build_timeout) == 0
            except subprocess.TimeoutExpired:
                os.killpg(build.pid, signal.SIGKILL)
                build.wait()
            except BaseException:
                os.killpg(build.pid, signal.SIGKILL)
                build.wait()
                raise
        return False

    def tests_pass(self):
        cmd = ["ctest", "--test-dir", str(self.build), "-E", NOT_HEADLESS, "-j", str(self.args.jobs),
               "--timeout", str(self.args.timeout), "--stop-on-failure"]
        # A mutant may write without end or hang: no file the tests write may pass 1 GiB (the kernel
        # stops the writer, which fails its test), and a run past its time is stopped with every process
        # it started, so neither the disk nor the machine is left to the mutant.
        def limits():
            resource.setrlimit(resource.RLIMIT_FSIZE, (MAX_TEST_FILE_BYTES, MAX_TEST_FILE_BYTES))

        tests = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True, preexec_fn=limits)
        try:
            return tests.wait(timeout=self.args.timeout * 4) == 0
        except subprocess.TimeoutExpired:
            return False
        finally:
            if tests.poll() is None:
                os.killpg(tests.pid, signal.SIGKILL)
                tests.wait()
            else:
                try:
                    os.killpg(tests.pid, signal.SIGKILL)  # what a finished ctest left running
                except ProcessLookupError:
                    pass

    def run_one(self, mutation):
        """'survived', 'killed' (a test failed or timed out) or 'unbuilt' (did not compile)."""
        original = mutation.path.read_bytes()
        lines = original.decode().splitlines(keepends=True)
        lines[mutation.line - 1] = mutation.after
        try:
            mutation.path.write_text("".join(lines))
            if not self.rebuild():
                return "unbuilt"
            return "survived" if self.tests_pass() else "killed"
        finally:
            mutation.path.write_bytes(original)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="+", type=Path)
    parser.add_argument("--build-dir", default="build", help="an existing, configured build (default: build)")
    parser.add_argument("--max", type=int, help="run at most N mutations, sampled at random")
    parser.add_argument("--sample", type=int, metavar="N",
                        help="at most N mutations of each file, drawn at random (with --seed)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the sample (default 1)")
    parser.add_argument("--lines", help="only these lines: 10-40,55 (with one file)")
    parser.add_argument("--timeout", type=int, default=60, help="seconds per test (default 60)")
    parser.add_argument("--jobs", type=int, default=6, help="build and test jobs (default 6)")
    parser.add_argument("--build-timeout", type=int, default=900,
                        help="seconds a rebuild may take before it is stopped and tried again (default 900)")
    parser.add_argument("--kinds", help="only mutations of these kinds, comma-separated (as --list names them)")
    parser.add_argument("--list", action="store_true", help="list the mutations and stop")
    parser.add_argument("--report", type=Path, help="also write every result to this JSON file")
    args = parser.parse_args()

    wanted = parse_lines(args.lines) if args.lines else None
    if wanted and len(args.files) > 1:
        parser.error("--lines needs exactly one file")
    for f in args.files:
        if not f.is_file():
            parser.error(f"{f}: no such file")
    rng = random.Random(args.seed)
    mutations = []
    for f in args.files:
        of_file = mutations_of(f, wanted)
        if args.kinds:
            kinds = {k.strip() for k in args.kinds.split(",")}
            of_file = [m for m in of_file if m.kind in kinds]
        if args.sample is not None and args.sample < len(of_file):
            of_file = sorted(rng.sample(of_file, args.sample), key=lambda m: m.line)
        mutations += of_file
    if args.max is not None and args.max < len(mutations):
        # In random order, so a run cut short has still sampled every file.
        mutations = rng.sample(mutations, args.max)
    if args.list:
        for m in mutations:
            print(f"{m.path}:{m.line}: {m.describe()}")
        return 0
    if not (Path(args.build_dir) / "CMakeCache.txt").is_file():
        parser.error(f"{args.build_dir}: not a configured build directory")

    # Ctrl-C and SIGTERM unwind, so the file being mutated is always put back (also when started in
    # the background, where SIGINT arrives ignored).
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    runner = Runner(args)
    print(f"checking the build at {args.build_dir} first ...", flush=True)
    if not runner.rebuild() or not runner.tests_pass():
        print("the unmutated build fails its tests: fix that first", file=sys.stderr)
        return 2

    counts = {"survived": 0, "killed": 0, "unbuilt": 0}
    survivors, results = [], []
    started = time.monotonic()
    tty = sys.stdout.isatty()
    try:
        for i, m in enumerate(mutations, 1):
            outcome = runner.run_one(m)
            counts[outcome] += 1
            results.append({"file": str(m.path), "line": m.line, "kind": m.kind,
                            "before": m.before.strip(), "after": m.after.strip(), "outcome": outcome})
            if outcome == "survived":
                survivors.append(m)
            elapsed = time.monotonic() - started
            line = (f"[{i}/{len(mutations)}] {counts['killed']} killed, {counts['survived']} survived, "
                    f"{counts['unbuilt']} did not build, {elapsed:.0f} s | {m.path}:{m.line} {outcome}")
            print(("\r" + line[:150].ljust(150)) if tty else line, end="" if tty else "\n", flush=True)
    except KeyboardInterrupt:
        print("\ninterrupted: the file is restored", file=sys.stderr)
    finally:
        if tty:
            print()
        runner.rebuild()  # leave the build matching the sources
        if args.report:
            args.report.write_text(json.dumps(results, indent=1) + "\n")

    print(f"\n{len(survivors)} survivor(s):")
    for m in sorted(survivors, key=lambda m: (str(m.path), m.line)):
        print(f"{m.path}:{m.line}: {m.describe()}")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
