#!/usr/bin/env python3
"""A day's use of one process: the real executable on the headless test desktop, pinned to the
cores given, through what a person does with it in a day. Resident memory (VmRSS) is read from
/proc after each step, once the process has gone quiet (less than a tenth of a core for two
seconds).

1. Started with the setup window already seen; memory once it is idle.
2. --takes short takes in a row (a full-screen record link, --take-seconds with the pointer moving
   and clicking, a stop link), the editor opening by itself on each and closed with Escape;
   memory after each close.
3. A --export-seconds 1080p30 take with system sound and a microphone speaking, its subtitles on
   (so the editor transcribes it on opening), opened in the same process; once its subtitles
   are made, --exports H.264 exports (the first through Ctrl+E, the sheet and the save dialog,
   the others with Export Again), then one GIF through the sheet; each export's peak (the
   kernel's high-water mark, reset as it starts, so what the process held before counts) and
   memory after it, beside ffmpeg's peak for the same encode of the same movie on the same
   cores measured in the same run (libx264 medium CRF 18 with AAC; the GIF as ffmpeg's
   two-pass palette GIF at the same size and rate); then the editor closed.
4. --idle seconds with nothing open, then the setup window opened by a second start of the
   program's first launch (a fresh settings file) for --idle seconds: the process's wake-ups a
   second (context switches of all its threads) in each.

    bench/editoropen/day.py build/release [--cores 2-3] [--takes 10] [--exports 5]
        [--env NAME=VALUE ...] [--label NAME]

--env sets a variable for the program alone (an allocator through LD_PRELOAD, GLIBC_TUNABLES).
Prints the machine's core count and load, one JSON line a step, then a table.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import memory  # noqa: E402  (the editor memory benchmark's helpers)

DESKTOP = memory.DESKTOP


def log_text():
    path = os.path.join(os.environ["XDG_STATE_HOME"], "Quellcast", "Logs", "Quellcast.log")
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def wait_log(pattern, count=1, limit=600, app=None):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if log_text().count(pattern) >= count:
            return
        if app is not None and app.poll() is not None:
            sys.exit(f"the program ended while waiting for '{pattern}'")
        time.sleep(0.1)
    sys.exit(f"no log line '{pattern}' within {limit} s\n" + log_text()[-3000:])


def switches(pid):
    """Each thread's context switches so far, by thread id."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                counts[task] = sum(int(line.split(":")[1]) for line in f
                                   if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except FileNotFoundError:
            pass
    return counts


def wakeups_per_second(pid, seconds):
    """The process's wake-ups a second over `seconds`: its threads' context switches (a thread
    that ends meanwhile takes its own with it, so the figure is if anything low)."""
    before, began = switches(pid), time.monotonic()
    time.sleep(seconds)
    after = switches(pid)
    total = sum(count - before.get(task, 0) for task, count in after.items())
    return round(total / (time.monotonic() - began), 1)


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def rss(pid):
    return memory.status(pid)["VmRSS"]


def reset_peak(pid):
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


def key(window, *keys):
    """Keys pressed through the X server's test extension at the window once it has the focus,
    as a person's reach it (events sent straight to a window are marked as sent, which Qt
    ignores)."""
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], capture_output=True)


def close(window):
    """Closed as its title bar's button closes it: the window manager asks the window to close."""
    subprocess.run(["wmctrl", "-i", "-c", window], capture_output=True)


def window_gone(window, limit=60):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True,
                               text=True).stdout.split()
        if window not in shown:
            return True
        time.sleep(0.1)
    return False


def emit(steps, **row):
    steps.append(row)
    print(json.dumps(row), flush=True)


def export_take(folder, seconds):
    """A 1080p30 movie as the recorder encodes it, with system sound and a microphone that
    speaks (espeak-ng, so the subtitles have words), its subtitles on."""
    os.makedirs(folder)
    speech = os.path.join(folder, "..", "speech.wav")
    words = " ".join(["This is a short demonstration of the recorder, read aloud for the subtitles."] * 40)
    subprocess.run(["espeak-ng", "-s", "150", "-w", speech, words], check=True, capture_output=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30",
                    "-f", "lavfi", "-i", "sine=f=220:r=48000", "-i", speech,
                    "-t", str(seconds), "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264",
                    "-preset", "ultrafast", "-tune", "zerolatency", "-g", "120", "-bf", "0", "-b:v", "9953280",
                    "-pix_fmt", "yuv420p", "-color_range", "tv", "-colorspace", "bt709", "-color_primaries", "bt709",
                    "-color_trc", "bt709", "-c:a", "aac", "-ar", "48000", "-ac:a:0", "2", "-ac:a:1", "1",
                    "-movflags", "empty_moov+default_base_moof", "-frag_duration", "500000",
                    os.path.join(folder, "screen.mov")], check=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=white:s=28x40", "-frames:v",
                    "1", os.path.join(folder, "cursor-0.png")], check=True)
    with open(os.path.join(folder, "cursor.cast"), "w") as f:
        json.dump(memory.pointer_record(seconds), f)
    with open(os.path.join(folder, "edits.cast"), "w") as f:
        json.dump({"captions": {"enabled": True}}, f)


def ffmpeg_gif_peak(movie, cpus):
    """Peak resident MB of ffmpeg's palette GIF of the movie at the export's size and rate."""
    with tempfile.TemporaryDirectory() as tmp:
        out = subprocess.run(["taskset", "-c", cpus, "/usr/bin/time", "-f", "%M", "ffmpeg", "-nostdin", "-loglevel",
                              "error", "-y", "-i", movie, "-vf",
                              "fps=15,scale=960:-2:flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse",
                              os.path.join(tmp, "out.gif")], capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit("ffmpeg failed:\n" + out.stderr[-2000:])
        return int(out.stderr.strip().splitlines()[-1]) // 1024


def one_export(app, steps, kind, start, done_line, done_count, reference):
    reset_peak(app.pid)
    before = rss(app.pid)
    began = time.monotonic()
    start()
    wait_log(done_line, done_count, 3600, app)
    seconds = time.monotonic() - began
    peak = memory.status(app.pid)["VmHWM"]
    memory.wait_idle(app.pid)
    emit(steps, step=f"export {kind}", before_mb=before, peak_mb=peak, ffmpeg_peak_mb=reference,
         over_ffmpeg_mb=peak - reference, after_mb=rss(app.pid), seconds=round(seconds, 1), threads=threads(app.pid))


def sheet_export(gif):
    key(EDITOR[0], "ctrl+e")
    sheet = memory.find_window("^Export$", 30)
    if not sheet:
        sys.exit("the export sheet did not open")
    time.sleep(0.5)
    if gif:
        # From the Export button back past Cancel and the clipboard switch to the format tiles,
        # the last tile (GIF), and forward to the Export button again.
        key(sheet, "shift+Tab", "shift+Tab", "shift+Tab", "End", "Tab", "Tab", "Tab")
        time.sleep(0.3)
    key(sheet, "Return")
    key(memory.save_dialog(sheet), "Return")


EDITOR = [None]


def inside(a):
    home = os.environ["HOME"]
    os.makedirs(os.path.join(home, "Videos"), exist_ok=True)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "quellcast")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "quellcast.json"), "w") as f:
        # The setup window seen, and record links allowed as a person allows them the first time.
        json.dump({"setupShown": True, "recordLinks": "allowed"}, f)
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"],
                   capture_output=True)
    app_path = os.path.join(a.build, "src", "main", "quellcast")
    env = dict(os.environ)
    for pair in a.env:
        name, value = pair.split("=", 1)
        env[name] = value
    steps = []
    app = subprocess.Popen([app_path], env=env)
    try:
        wait_log("app: started", 1, 120, app)
        memory.wait_idle(app.pid)
        emit(steps, step="started", rss_mb=rss(app.pid), threads=threads(app.pid))

        if a.idle:
            emit(steps, step="idle, nothing open", wakeups_per_s=wakeups_per_second(app.pid, a.idle))

        for i in range(1, a.takes + 1):
            name = f"Day{i}"
            subprocess.run([app_path, f"quellcast://record?x=0&y=0&w=1920&h=1080&name={name}&countdown=0"],
                           check=True, env=env)
            wait_log("recording started", i, 120, app)
            end = time.monotonic() + a.take_seconds
            step = 0
            while time.monotonic() < end:
                step += 1
                subprocess.run(["xdotool", "mousemove_relative", "--", str(40 if step % 8 < 4 else -40), "15"],
                               capture_output=True)
                if step % 10 == 0:
                    subprocess.run(["xdotool", "click", "1"], capture_output=True)
                time.sleep(0.1)
            subprocess.run([app_path, "quellcast://stop"], check=True, env=env)
            wait_log(f"editor: {name} showed its first frame", 1, 600, app)
            memory.wait_idle(app.pid)
            window = memory.find_window(f"^{name}")
            if not window:
                sys.exit(f"the editor of {name} was not found")
            opened = rss(app.pid)
            close(window)
            if not window_gone(window):
                sys.exit(f"the editor of {name} did not close")
            memory.wait_idle(app.pid)
            emit(steps, step=f"take {i} closed", editor_open_mb=opened, rss_mb=rss(app.pid),
                 threads=threads(app.pid), fds=len(os.listdir(f"/proc/{app.pid}/fd")))

        if a.exports or a.gif:
            take = a.export_take
            name = os.path.basename(take).removesuffix(".quellcast")
            before = rss(app.pid)
            subprocess.run([app_path, take], check=True, env=env)
            wait_log(f"editor: {name} showed its first frame", 1, 600, app)
            window = memory.find_window(f"^{name}")
            if not window:
                sys.exit("the editor of the export take was not found")
            EDITOR[0] = window
            # The subtitles are made once the transcript is on disk.
            end = time.monotonic() + 1800
            while not any(f.startswith("transcript") for f in os.listdir(take)) and time.monotonic() < end:
                time.sleep(0.5)
            memory.wait_idle(app.pid)
            emit(steps, step="opened for exports, subtitles made", before_mb=before, rss_mb=rss(app.pid),
                 transcript=[f for f in os.listdir(take) if f.startswith("transcript")] or None)
            for n in range(1, a.exports + 1):
                if n == 1:
                    start = lambda: sheet_export(False)  # noqa: E731
                else:
                    start = lambda: key(window, "ctrl+shift+e")  # noqa: E731
                one_export(app, steps, f"h264 {n}", start, "exported h264: ", n, a.h264_reference)
            if a.gif:
                one_export(app, steps, "gif", lambda: sheet_export(True), "exported gif: ", 1, a.gif_reference)
            close(window)
            window_gone(window)
            memory.wait_idle(app.pid)
            emit(steps, step="editor of the exports closed", rss_mb=rss(app.pid), threads=threads(app.pid))

        if a.idle:
            with open(os.path.join(settings, "quellcast.json"), "w") as f:
                json.dump({}, f)
            app.terminate()
            app.wait(60)
            app = subprocess.Popen([app_path], env=env)
            wait_log("app: started", 2, 120, app)
            if not memory.find_window("^Set up Quellcast$", 120):
                sys.exit("the setup window did not open")
            memory.wait_idle(app.pid)
            emit(steps, step="idle, setup window open", wakeups_per_s=wakeups_per_second(app.pid, a.idle),
                 threads=threads(app.pid))
        print("STEPS " + json.dumps(steps), flush=True)
    finally:
        app.terminate()
        app.wait(60)


def table(steps, label, cores):
    print(f"\n{label}: cores {cores} (taskset) of {os.cpu_count()}; MB of resident memory")
    first = next((s["rss_mb"] for s in steps if s["step"] == "take 1 closed"), None)
    for s in steps:
        if s["step"].startswith("export "):
            print(f"  {s['step']:<34} before {s['before_mb']:>5}  peak {s['peak_mb']:>5}  ffmpeg {s['ffmpeg_peak_mb']:>5}"
                  f"  over {s['over_ffmpeg_mb']:>5}  after {s['after_mb']:>5}  ({s['seconds']} s)")
        elif "wakeups_per_s" in s:
            print(f"  {s['step']:<34} {s['wakeups_per_s']} wake-ups a second")
        elif "rss_mb" in s:
            extra = ""
            if s["step"].startswith("take ") and first is not None:
                extra = f"  ({s['rss_mb'] - first:+} over take 1; editor open {s['editor_open_mb']})"
            print(f"  {s['step']:<34} {s['rss_mb']:>5}{extra}")
    exports = [s for s in steps if s["step"].startswith("export ")]
    opened = next((s for s in steps if s["step"].startswith("opened for exports")), None)
    closed = next((s for s in steps if s["step"] == "editor of the exports closed"), None)
    if exports and opened:
        print(f"  after the exports against before them: {exports[-1]['after_mb'] - opened['rss_mb']:+} MB"
              + (f"; editor closed against before it opened: {closed['rss_mb'] - opened['before_mb']:+} MB"
                 if closed else ""))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--cores", default="2-3", help="the cores to pin the desktop and ffmpeg to, as taskset takes them")
    p.add_argument("--takes", type=int, default=10)
    p.add_argument("--take-seconds", type=float, default=8)
    p.add_argument("--exports", type=int, default=5)
    p.add_argument("--export-seconds", type=float, default=60)
    p.add_argument("--no-gif", dest="gif", action="store_false")
    p.add_argument("--idle", type=float, default=60, help="seconds of each idle reading; 0 leaves them out")
    p.add_argument("--env", action="append", default=[], help="NAME=VALUE for the program alone")
    p.add_argument("--label", default="ours")
    p.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    p.add_argument("--export-take", help=argparse.SUPPRESS)
    p.add_argument("--h264-reference", type=int, default=0, help=argparse.SUPPRESS)
    p.add_argument("--gif-reference", type=int, default=0, help=argparse.SUPPRESS)
    a = p.parse_args()
    if a.inside:
        inside(a)
        return
    print(f"cores: {os.cpu_count()}, pinned to {a.cores}, load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}",
          flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        take = os.path.join(tmp, "Exports.quellcast")
        h264 = gif = 0
        if a.exports or a.gif:
            export_take(take, a.export_seconds)
            movie = os.path.join(take, "screen.mov")
            h264 = memory.ffmpeg_peak(movie, a.cores) if a.exports else 0
            gif = ffmpeg_gif_peak(movie, a.cores) if a.gif else 0
            print(json.dumps({"ffmpeg_h264_peak_mb": h264, "ffmpeg_gif_peak_mb": gif}), flush=True)
        argv = ["taskset", "-c", a.cores, DESKTOP, sys.executable, os.path.abspath(__file__), os.path.abspath(a.build),
                "--inside", "--export-take", take, "--h264-reference", str(h264), "--gif-reference", str(gif),
                "--takes", str(a.takes), "--take-seconds", str(a.take_seconds), "--exports", str(a.exports),
                "--idle", str(a.idle)] + (["--no-gif"] if not a.gif else [])
        for pair in a.env:
            argv += ["--env", pair]
        out = subprocess.run(argv, stdout=subprocess.PIPE, text=True)
        steps = None
        for line in out.stdout.splitlines():
            if line.startswith("STEPS "):
                steps = json.loads(line[6:])
            else:
                print(line, flush=True)
        if out.returncode != 0 or steps is None:
            sys.exit(f"the day did not finish (exit {out.returncode})")
        table(steps, a.label, a.cores)
        print(f"load at the end: {' '.join(f'{x:.1f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
