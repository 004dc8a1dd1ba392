#!/usr/bin/env python3
"""Every file the game reads or writes, against every hostile kind of thing at its path: a FIFO, a folder,
a dangling link, a link loop, a link to /dev/zero or /dev/full, a file its user cannot read, one far too
large, one cut short, random bytes, a full disk. Each case runs the real executable with a time limit and
must end without hanging, with a clear message where something was refused, and with the player's save
unchanged or moved aside next to the new one, never lost.

Run as root, the game runs without root's power to ignore file permissions (so "cannot read" means
something) and full-disk cases get a small tmpfs in a mount namespace of their own (where one can be
made: not in a chroot). Window cases run under one virtual X server.
    hostile_files.py LANESMASH PARENT_DIR
"""
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform"))
from smoke_support import under_xvfb  # noqa: E402

game, parent = os.path.abspath(sys.argv[1]), sys.argv[2]
under_xvfb("hostile file table")
os.makedirs(parent, exist_ok=True)
root = tempfile.mkdtemp(prefix="hostile-", dir=parent)
as_root = os.geteuid() == 0
# Root without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH is held to the files' modes like anyone else.
UNPRIVILEGED = ["setpriv", "--bounding-set=-dac_override,-dac_read_search", "--inh-caps=-dac_override,-dac_read_search"] \
    if as_root else []
private_mounts = as_root and subprocess.run(["unshare", "-m", "true"], stderr=subprocess.DEVNULL).returncode == 0
SAVE_FIELDS = ["level=7", "gold=12345", "stageLevel=3", "stageLimitLevel=4", "clearStage=3", "highestScore=900",
               "maxCombo=12", "isTutorial=false"]

KINDS = ["fifo", "folder", "dangling", "loop", "devzero", "unreadable", "large", "short", "random"]


def make(path, kind, good):
    """Puts a hostile `kind` at `path`; `good` is what a sound file there would hold."""
    if kind == "fifo":
        os.mkfifo(path)
    elif kind == "folder":
        os.mkdir(path)
    elif kind == "dangling":
        os.symlink(path + ".nowhere", path)
    elif kind == "loop":
        os.symlink(os.path.basename(path), path)
    elif kind == "devzero":
        os.symlink("/dev/zero", path)
    elif kind == "devfull":
        os.symlink("/dev/full", path)
    elif kind == "unreadable":
        with open(path, "wb") as f:
            f.write(good)
        os.chmod(path, 0)
    elif kind == "large":
        with open(path, "wb") as f:
            f.truncate(512 << 20)  # sparse: costs nothing, over every limit
    elif kind == "short":
        with open(path, "wb") as f:
            f.write(good[: len(good) // 2])
    elif kind == "random":
        with open(path, "wb") as f:
            f.write(random.Random(len(path)).randbytes(300))


def snapshot(path):
    """What is at `path`, to tell it unchanged: its kind and, for a regular file, its bytes."""
    try:
        st = os.lstat(path)
    except FileNotFoundError:
        return None
    if os.path.islink(path):
        return ("link", os.readlink(path))
    if os.path.isdir(path):
        return ("folder",)
    if not os.path.isfile(path):
        return ("special", st.st_mode)
    if st.st_size > 1 << 20:
        return ("large", st.st_size)
    os.chmod(path, st.st_mode | 0o400)
    with open(path, "rb") as f:
        data = f.read()
    os.chmod(path, st.st_mode)
    return ("file", data)


def case_dir(name):
    d = tempfile.mkdtemp(prefix=name.replace("/", "-") + "-", dir=root)
    for sub in ("data", "config/lanesmash", "state/lanesmash", "out"):
        os.makedirs(os.path.join(d, sub))
    return d


def good_save(d):
    path = os.path.join(d, "data", "Save.fun")
    subprocess.run([game, "save", "write", path, *SAVE_FIELDS], check=True, stdout=subprocess.DEVNULL)
    with open(path, "rb") as f:
        return f.read()


def run(d, args, timeout=60, stdout=None, mount=False, fill=False, state=None):
    env = dict(os.environ, HOME=d, XDG_CONFIG_HOME=os.path.join(d, "config"),
               XDG_STATE_HOME=state or os.path.join(d, "state"), XDG_DATA_HOME=os.path.join(d, "share"))
    env.pop("LANESMASH_DATA_DIR", None)
    cmd = [*UNPRIVILEGED, game, *args]
    if mount:  # a 4 KiB disk at out/, seen by this command alone
        out = os.path.join(d, "out")
        filler = f'dd if=/dev/zero of="{out}/filler" bs=1k count=64 2>/dev/null; ' if fill else ""
        cmd = ["unshare", "-m", "sh", "-c",
               f'mount -t tmpfs -o size=4k,mode=0755 tmpfs "{out}" && {filler}exec "$@"', "sh", *cmd]
    try:
        p = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=stdout or subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=timeout, text=True, errors="replace")
        return p.returncode, p.stdout or "", p.stderr
    except subprocess.TimeoutExpired:
        return "hang", "", ""


WINDOW = ["play", "--size", "360x480", "--frames", "20"]
failures = []
passed = 0


def check(name, ok, detail=""):
    global passed
    if ok:
        passed += 1
    else:
        failures.append(f"FAIL {name}: {detail}")


def aside_of(d):
    data = os.path.join(d, "data")
    return [os.path.join(data, n) for n in os.listdir(data) if n.startswith("Save.fun.damaged-")]


def save_cases(kind):
    """The save itself is hostile: the sim refuses to play on it and leaves it; the window moves it aside,
    says where, and plays a new game; `save show` refuses it."""
    out = []
    d = case_dir(f"save-{kind}")
    good = good_save(d)
    save = os.path.join(d, "data", "Save.fun")
    os.remove(save)
    make(save, kind, good)
    before = snapshot(save)
    rc, _, err = run(d, ["sim", "--stage", "1", "--data-dir", os.path.join(d, "data")])
    out.append((f"sim on a {kind} save", rc == 1 and "Save.fun" in err and "does not play" in err
                and snapshot(save) == before, f"rc={rc} err={err.strip()[:300]}"))
    rc, _, err = run(d, ["save", "show", save])
    out.append((f"save show of a {kind} save", rc not in (0, "hang") and "lanesmash:" in err,
                f"rc={rc} err={err.strip()[:200]}"))
    rc, _, err = run(d, [*WINDOW, "--data-dir", os.path.join(d, "data")])
    aside = aside_of(d)
    out.append((f"window on a {kind} save", rc == 0 and len(aside) == 1 and snapshot(aside[0]) == before
                and "kept as" in err and aside[0] in err and err.count("Save.fun could not be used") == 1,
                f"rc={rc} aside={aside} err={err.strip()[:300]}"))
    return out


def stuck_save_case():
    """A damaged save in a folder the game cannot change: it plays without saving and says so."""
    d = case_dir("save-stuck")
    save = os.path.join(d, "data", "Save.fun")
    with open(save, "wb") as f:
        f.write(b"\x00\x01\x00\x00")  # a save cut short after its first bytes
    os.chmod(os.path.join(d, "data"), 0o555)
    before = snapshot(save)
    rc, _, err = run(d, [*WINDOW, "--data-dir", os.path.join(d, "data")])
    os.chmod(os.path.join(d, "data"), 0o755)
    ok = not as_root or ("saves nothing" in err and snapshot(save) == before and rc in (0, 1))
    return [("window on a damaged save it cannot move", ok, f"rc={rc} err={err.strip()[:300]}")]


def settings_cases(kind):
    """settings.conf, ads.conf and the log are hostile: the window says so, never hangs, never replaces them,
    and the save is untouched."""
    out = []
    for name, rel in (("settings.conf", "config/lanesmash/settings.conf"), ("ads.conf", "config/lanesmash/ads.conf"),
                      ("the log", "state/lanesmash/lanesmash.log")):
        d = case_dir(f"{name}-{kind}")
        good_bytes = good_save(d)
        path = os.path.join(d, rel)
        make(path, kind, b"tutorial = on\n" if name != "the log" else b"--- started\n")
        before = snapshot(path)
        rc, _, err = run(d, [*WINDOW, "--data-dir", os.path.join(d, "data")])
        save_ok = snapshot(os.path.join(d, "data", "Save.fun")) == ("file", good_bytes)
        # A log may follow a dangling link and start there, and it grows; the others stay as they were.
        kept = name == "the log" and kind in ("dangling", "short", "random", "large") or snapshot(path) == before
        said = kind in ("short", "random", "dangling") or (name == "the log" and kind == "large") or "lanesmash:" in err
        out.append((f"window with {name} as {kind}", rc == 0 and save_ok and kept and said,
                    f"rc={rc} kept={kept} save_ok={save_ok} err={err.strip()[:300]}"))
    return out


def planted_temp_case():
    """A link planted where a careless writer would put its temporary file never redirects the write."""
    d = case_dir("settings-planted")
    good = good_save(d)
    save = os.path.join(d, "data", "Save.fun")
    os.symlink(save, os.path.join(d, "config/lanesmash/settings.conf.tmp"))
    rc, _, err = run(d, [*WINDOW, "--data-dir", os.path.join(d, "data")])
    return [("window with a link planted at the settings' old temporary name",
             rc == 0 and snapshot(save) == ("file", good), f"rc={rc} err={err.strip()[:200]}")]


def output_cases(kind):
    """Outputs: the trace, a recording and a screenshot at a hostile path fail with a message (or, at a device
    that takes bytes, succeed), never hang and never leave a cut-short file."""
    out = []
    for name, args in (("trace", lambda p: ["sim", "--stage", "1", "--trace", p]),
                       ("recording", lambda p: ["sim", "--stage", "1", "--record", p]),
                       ("screenshot", lambda p: ["play", "--size", "360x480", "--screenshot", p])):
        d = case_dir(f"{name}-{kind}")
        path = os.path.join(d, "out", "o")
        mount = kind == "full disk"
        if not mount:
            make(path, kind, b"")
        before = snapshot(path)
        rc, _, err = run(d, [*args(path), "--data-dir", os.path.join(d, "data")], mount=mount)
        takes_bytes = kind == "devzero" and name != "screenshot"  # a device that swallows writes
        if takes_bytes:
            ok = rc == 0
        else:
            ok = rc not in (0, "hang") and "lanesmash:" in err and (
                snapshot(path) in (before, None) if kind not in ("unreadable", "short", "random", "large") else True)
        out.append((f"{name} to {kind}", ok, f"rc={rc} err={err.strip()[:300]}"))
    return out


def full_log_case():
    """The log on a disk already full: one line says the log is off; the game plays on."""
    d = case_dir("log-full-disk")
    good = good_save(d)
    rc, _, err = run(d, [*WINDOW, "--data-dir", os.path.join(d, "data")], mount=True, fill=True,
                     state=os.path.join(d, "out"))
    return [("window with the log on a full disk", rc == 0 and err.count("the log is off") == 1
             and "No space left" in err and snapshot(os.path.join(d, "data", "Save.fun")) == ("file", good),
             f"rc={rc} err={err.strip()[:300]}")]


def input_cases(kind):
    """Inputs named on the command line: a design table, a replay, a save; each refused with a message."""
    out = []
    for name, args in (("table show", lambda p: ["table", "show", p]), ("replay", lambda p: ["replay", p])):
        d = case_dir(f"{name}-{kind}")
        path = os.path.join(d, "out", "in")
        make(path, kind, b"Level,PlayerHP\n1,10\n")
        rc, _, err = run(d, args(path))
        out.append((f"{name} of {kind}", rc not in (0, "hang") and "lanesmash:" in err,
                    f"rc={rc} err={err.strip()[:200]}"))
    return out


def stdout_cases():
    out = []
    d = case_dir("stdout")
    save = os.path.join(d, "data", "Save.fun")
    good_save(d)
    for name, args in (("sim > /dev/full", ["sim", "--stage", "1"]),
                       ("sim --trace - > /dev/full", ["sim", "--stage", "1", "--trace", "-"]),
                       ("save show > /dev/full", ["save", "show", save])):
        with open("/dev/full", "w") as full:
            rc, _, err = run(d, args, stdout=full)
        out.append((name, rc not in (0, "hang") and "standard output" in err, f"rc={rc} err={err.strip()[:200]}"))
    return out


def lock_case():
    """A second copy on a folder in use says so and stops; the first one's save is untouched."""
    d = case_dir("lock")
    good = good_save(d)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(d, "config"), XDG_STATE_HOME=os.path.join(d, "state"))
    first = subprocess.Popen([*UNPRIVILEGED, game, "play", "--size", "360x480", "--frames", "100000", "--data-dir",
                              os.path.join(d, "data")], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        lock = os.path.join(d, "data", "lanesmash.lock")
        for _ in range(200):
            if os.path.exists(lock) and os.path.getsize(lock) > 0:
                break
            subprocess.run(["sleep", "0.05"])
        rc, _, err = run(d, ["sim", "--stage", "1", "--data-dir", os.path.join(d, "data")])
        rc2, _, err2 = run(d, [*WINDOW, "--data-dir", os.path.join(d, "data")])
    finally:
        first.kill()
        first.wait()
    save = os.path.join(d, "data", "Save.fun")
    return [("sim on a folder in use", rc == 1 and "another copy" in err and snapshot(save) == ("file", good),
             f"rc={rc} err={err.strip()[:200]}"),
            ("window on a folder in use", rc2 == 1 and "another copy" in err2, f"rc={rc2} err={err2.strip()[:200]}")]


jobs = [*(lambda k=k: save_cases(k) for k in KINDS), stuck_save_case, planted_temp_case, stdout_cases, lock_case,
        *([full_log_case] if private_mounts else []),
        *(lambda k=k: settings_cases(k) for k in KINDS),
        *(lambda k=k: output_cases(k)
          for k in ["fifo", "folder", "loop", "devzero", "devfull", *(["full disk"] if private_mounts else [])]),
        *(lambda k=k: input_cases(k) for k in KINDS)]
if not private_mounts:
    print("no mount namespace here (not root, or a chroot): no full-disk cases")
with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
    for results in pool.map(lambda job: job(), jobs):
        for name, ok, detail in results:
            check(name, ok, detail)

for line in failures:
    print(line)
print(f"hostile files: {passed} passed, {len(failures)} failed")
if not failures:
    shutil.rmtree(root, ignore_errors=True)
sys.exit(1 if failures else 0)
