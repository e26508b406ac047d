#!/usr/bin/env python3
"""Editor memory benchmark: the resident memory of the real executable with a long take open in
its editor, against a 1-minute cut of the same take. The long take is the agent benchmarks'
30-minute 1080p30 movie (QC_BENCH_LONG_MOVIE, default /tmp/quellcast-bench-long-1080p30-recorder.mov;
made by bench_agent, or by this script with ffmpeg when missing) with its system and microphone
tracks and a busy pointer record (60 samples a second, a click every 5 s, ten keys every 30 s);
the short take is its first minute copied without re-encoding, with the same record cut to it.

Each take is opened on its own fresh test desktop ("quellcast <folder>"); once the editor
shows its first frame the process is left alone for --settle seconds (the waveforms, thumbnails
and other work that follows an opening), then played for --play seconds (Space in the editor
window). Reported: resident memory (VmRSS) at the first frame, after settling and after
playing, and the kernel's high-water mark (VmHWM).

    bench/editoropen/memory.py build/bench [--settle 30] [--play 10] [--minutes 30]

Prints the machine's core count and load, then one JSON line per take and the difference.

With --work, a take as a person records one (38 s of 1080p30 with system sound and microphone,
a click every 5 s, which gives it zooms) is opened, played through and exported as H.264, as a
person does it: Space in the editor window, then Ctrl+E, Return on the export sheet and Return
in the save dialog. The editor's desktop runs on the first N cores (taskset) for each count of
--cores (default 2, 8 and all). Reported per count: resident memory once opened and settled,
after the play-through, the export's peak (the kernel's high-water mark, reset when the export
starts) and 30 s after the export, beside ffmpeg's peak for the same encode of the same movie
(libx264 medium at CRF 18 with AAC sound, on the same cores). With --versus, a second build
runs each step too, right after ours, so the two are compared on the same load.

    bench/editoropen/memory.py build/bench --work [--cores 2,8,15] [--versus build/other] [--rounds 1]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP = os.path.join(HERE, "..", "..", "tests", "harness", "desktop")


def long_movie(minutes):
    movie = os.environ.get("QC_BENCH_LONG_MOVIE", "/tmp/quellcast-bench-long-1080p30-recorder.mov")
    if os.path.exists(movie):
        return movie
    part = movie + ".part.mov"
    seconds = str(int(minutes * 60))
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30",
                    "-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-f", "lavfi", "-i", "sine=f=440:r=48000",
                    "-t", seconds, "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-preset", "ultrafast",
                    # As the screen recorder encodes (and bench/agent/LongTake.cpp makes it).
                    "-tune", "zerolatency", "-g", "120", "-bf", "0", "-b:v", "9953280", "-pix_fmt", "yuv420p",
                    "-color_range", "tv", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                    "-c:a", "aac", "-movflags", "empty_moov+default_base_moof", "-frag_duration", "500000", part],
                   check=True)
    os.rename(part, movie)
    return movie


def pointer_record(seconds):
    """The busy record of the agent benchmarks' long take, up to `seconds`."""
    import math
    samples = []
    for i in range(int(seconds) * 60 + 1):
        t = i / 60.0
        moving = t if math.fmod(t, 10.0) < 9 else math.floor(t / 10) * 10 + 9
        samples.append({"t": t, "x": 0.5 + 0.3 * math.sin(moving / 3), "y": 0.5 + 0.3 * math.cos(moving / 3),
                        "cursor": 0})
    clicks = [{"t": 5.0 * i + 0.5, "x": 0.4, "y": 0.6, "button": 0} for i in range(int(seconds / 5))]
    keys, kinds = [], []
    for burst in range(int(seconds / 30)):
        for k in range(10):
            keys.append(30.0 * burst + 10 + 0.15 * k)
            kinds.append(1 if k == 5 else 0)
    return {"screenWidth": 1920, "screenHeight": 1080, "samples": samples, "clicks": clicks, "releases": [],
            "cursors": [{"id": 0, "file": "cursor-0.png", "width": 28, "height": 40, "hotX": 1, "hotY": 1}],
            "keys": keys, "keyKinds": kinds, "audioTracks": ["system", "mic"], "captureMode": "display"}


def make_take(folder, movie, seconds, cut):
    os.makedirs(folder)
    screen = os.path.join(folder, "screen.mov")
    if cut:
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", movie, "-t", str(seconds), "-map", "0",
                        "-c", "copy", screen], check=True)
    else:
        os.symlink(movie, screen)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=white:s=28x40", "-frames:v",
                    "1", os.path.join(folder, "cursor-0.png")], check=True)
    with open(os.path.join(folder, "cursor.cast"), "w") as f:
        json.dump(pointer_record(seconds), f)
    with open(os.path.join(folder, "edits.cast"), "w") as f:
        f.write("{}")


def status(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("VmRSS", "VmHWM")):
                name, value = line.split(":")
                values[name] = int(value.split()[0]) // 1024
    return values


def log_has(text):
    path = os.path.join(os.environ["XDG_STATE_HOME"], "Quellcast", "Logs", "Quellcast.log")
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return text in f.read()
    except FileNotFoundError:
        return False


def open_editor(a):
    """The real executable with the take open, once its editor shows the first frame."""
    app_path = os.path.join(a.build, "src", "main", "quellcast")
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"],
                   capture_output=True)
    name = os.path.basename(a.take).removesuffix(".quellcast")
    app = subprocess.Popen([app_path, a.take])
    end = time.monotonic() + 300
    while not log_has(f"editor: {name} showed its first frame"):
        if time.monotonic() > end or app.poll() is not None:
            app.terminate()
            sys.exit("the editor showed no first frame")
        time.sleep(0.05)
    return app, name


def inside(a):
    app, name = open_editor(a)
    try:
        result = {"take": name, "first_frame_rss_mb": status(app.pid)["VmRSS"]}
        time.sleep(a.settle)
        result["settled_rss_mb"] = status(app.pid)["VmRSS"]
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True,
                                text=True).stdout.split()
        if window:
            subprocess.run(["xdotool", "windowactivate", "--sync", window[-1]], capture_output=True)
            subprocess.run(["xdotool", "key", "--window", window[-1], "space"], capture_output=True)
        time.sleep(a.play)
        now = status(app.pid)
        result["played_rss_mb"] = now["VmRSS"]
        result["peak_rss_mb"] = now["VmHWM"]
        result["played"] = bool(window)
        print(json.dumps(result), flush=True)
    finally:
        app.terminate()
        app.wait(60)


WORK_SECONDS = 38


def work_take(folder):
    """The --work take: a 1080p30 movie encoded as the recorder encodes, with a system and a
    microphone track, and a pointer record of the same length."""
    os.makedirs(folder)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30",
                    "-f", "lavfi", "-i", "sine=f=220:r=48000", "-f", "lavfi", "-i", "sine=f=440:r=48000",
                    "-t", str(WORK_SECONDS), "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264",
                    "-preset", "ultrafast", "-tune", "zerolatency", "-g", "120", "-bf", "0", "-b:v", "9953280",
                    "-pix_fmt", "yuv420p", "-color_range", "tv", "-colorspace", "bt709", "-color_primaries", "bt709",
                    "-color_trc", "bt709", "-c:a", "aac", "-ac:a:0", "2", "-ac:a:1", "1",
                    "-movflags", "empty_moov+default_base_moof", "-frag_duration", "500000",
                    os.path.join(folder, "screen.mov")], check=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=white:s=28x40", "-frames:v",
                    "1", os.path.join(folder, "cursor-0.png")], check=True)
    with open(os.path.join(folder, "cursor.cast"), "w") as f:
        json.dump(pointer_record(WORK_SECONDS), f)


def key(window, *keys):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "key", "--window", window, *keys], capture_output=True)


def find_window(name, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True,
                               text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.1)
    return None


def save_dialog(sheet):
    """The save dialog the export sheet opens once it has gone (both are called "Export"), once it
    is on screen."""
    began = time.monotonic()
    while time.monotonic() - began < 30:
        for w in subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Export$"], capture_output=True,
                                text=True).stdout.split():
            if w != sheet:
                time.sleep(0.5)
                return w
        time.sleep(0.1)
    sys.exit("the save dialog did not open")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_idle(pid, timeout=300):
    """Waits until the process has used less than a tenth of a core for two seconds in a row."""
    end = time.monotonic() + timeout
    quiet = 0
    before = cpu_seconds(pid)
    while time.monotonic() < end and quiet < 2:
        time.sleep(1)
        now = cpu_seconds(pid)
        quiet = quiet + 1 if now - before < 0.1 else 0
        before = now


def work_inside(a):
    """One run of the real executable through open, play and export, inside its own desktop."""
    os.makedirs(os.path.join(os.environ["HOME"], "Videos"), exist_ok=True)
    app, name = open_editor(a)
    try:
        time.sleep(a.settle)
        result = {"opened_rss_mb": status(app.pid)["VmRSS"]}
        window = find_window(name)
        if not window:
            sys.exit("the editor window was not found")
        key(window, "space")
        # The sound clock plays the take in its own time (slower when a busy machine starves the
        # sound server); the play has ended once the editor stops using the processor.
        time.sleep(WORK_SECONDS)
        wait_idle(app.pid)
        time.sleep(a.after_play)
        result["played_rss_mb"] = status(app.pid)["VmRSS"]
        with open(f"/proc/{app.pid}/clear_refs", "w") as f:
            f.write("5")  # resets the high-water mark
        key(window, "ctrl+e")
        sheet = find_window("^Export$", 30)
        if not sheet:
            sys.exit("the export sheet did not open")
        time.sleep(0.5)
        key(sheet, "Return")
        key(save_dialog(sheet), "Return")
        began = time.monotonic()
        while not log_has("exported h264: "):
            if log_has("export failed") or app.poll() is not None or time.monotonic() - began > 1800:
                sys.exit("the export did not finish")
            time.sleep(0.1)
        result["export_s"] = round(time.monotonic() - began, 1)
        result["export_peak_mb"] = status(app.pid)["VmHWM"]
        time.sleep(30)
        result["after_export_30s_mb"] = status(app.pid)["VmRSS"]
        print(json.dumps(result), flush=True)
    finally:
        app.terminate()
        app.wait(60)


def ffmpeg_peak(movie, cpus):
    """Peak resident MB of ffmpeg encoding the movie as the H.264 export does."""
    with tempfile.TemporaryDirectory() as tmp:
        out = subprocess.run(["taskset", "-c", cpus, "/usr/bin/time", "-f", "%M", "ffmpeg", "-nostdin", "-loglevel",
                              "error", "-y", "-i", movie, "-map", "0:v", "-map", "0:a:0", "-c:v", "libx264",
                              "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "256k",
                              "-movflags", "+faststart", os.path.join(tmp, "out.mp4")],
                             capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit("ffmpeg failed:\n" + out.stderr[-2000:])
        return int(out.stderr.strip().splitlines()[-1]) // 1024


def work(a):
    builds = [("ours", a.build)] + ([("versus", a.versus)] if a.versus else [])
    counts = []
    for c in a.cores.split(","):
        counts.append(os.cpu_count() if c == "all" else int(c))
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        take = os.path.join(tmp, "Work.quellcast")
        work_take(take)
        for cores in counts:
            cpus = f"0-{cores - 1}"
            for round_ in range(a.rounds):
                row = {"cores": cores}
                for label, build in builds:
                    copy = os.path.join(tmp, f"{label}{cores}-{round_}", "Work.quellcast")
                    shutil.copytree(take, copy)
                    load = os.getloadavg()[0]
                    out = subprocess.run(["taskset", "-c", cpus, DESKTOP, sys.executable, os.path.abspath(__file__),
                                          os.path.abspath(build), "--work-inside", "--take", copy,
                                          "--settle", str(a.settle)], capture_output=True, text=True)
                    if out.returncode != 0:
                        sys.exit(f"{label} failed on {cores} cores:\n" + out.stdout[-1000:] + out.stderr[-2000:])
                    line = json.loads(out.stdout.strip().splitlines()[-1])
                    line["load"] = round(load, 1)
                    row[label] = line
                    print(json.dumps({"cores": cores, "build": label, **line}), flush=True)
                row["ffmpeg_peak_mb"] = ffmpeg_peak(os.path.join(take, "screen.mov"), cpus)
                print(json.dumps({"cores": cores, "ffmpeg_peak_mb": row["ffmpeg_peak_mb"],
                                  "load": round(os.getloadavg()[0], 1)}), flush=True)
                rows.append(row)
    print(f"\ncores of the machine: {os.cpu_count()}; MB of resident memory")
    head = f"{'cores':>5} {'build':>7} {'opened':>7} {'played':>7} {'+':>5} {'export peak':>11} {'ffmpeg':>7} " \
           f"{'peak-ffmpeg':>11} {'30 s after':>10} {'+':>5} {'load':>5}"
    print(head)
    for row in rows:
        for label, _ in builds:
            r = row[label]
            print(f"{row['cores']:>5} {label:>7} {r['opened_rss_mb']:>7} {r['played_rss_mb']:>7} "
                  f"{r['played_rss_mb'] - r['opened_rss_mb']:>5} {r['export_peak_mb']:>11} {row['ffmpeg_peak_mb']:>7} "
                  f"{r['export_peak_mb'] - row['ffmpeg_peak_mb']:>11} {r['after_export_30s_mb']:>10} "
                  f"{r['after_export_30s_mb'] - r['opened_rss_mb']:>5} {r['load']:>5}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--settle", type=float, default=30)
    p.add_argument("--play", type=float, default=10)
    p.add_argument("--minutes", type=float, default=30)
    p.add_argument("--work", action="store_true")
    p.add_argument("--cores", default="2,8,all")
    p.add_argument("--versus")
    p.add_argument("--rounds", type=int, default=1)
    p.add_argument("--after-play", type=float, default=5)
    p.add_argument("--take", help=argparse.SUPPRESS)
    p.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    p.add_argument("--work-inside", action="store_true", help=argparse.SUPPRESS)
    a = p.parse_args()
    if a.inside:
        inside(a)
        return
    if a.work_inside:
        work_inside(a)
        return
    if a.work:
        if "--settle" not in sys.argv:
            a.settle = 20
        print(f"cores: {os.cpu_count()}, load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}", flush=True)
        work(a)
        return
    print(f"cores: {os.cpu_count()}, load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}", flush=True)
    movie = long_movie(a.minutes)
    results = []
    with tempfile.TemporaryDirectory() as tmp:
        for minutes, cut in ((a.minutes, False), (1, True)):
            take = os.path.join(tmp, f"Take{int(minutes)}.quellcast")
            make_take(take, movie, minutes * 60, cut)
            out = subprocess.run([DESKTOP, sys.executable, os.path.abspath(__file__), os.path.abspath(a.build),
                                  "--inside", "--take", take, "--settle", str(a.settle), "--play", str(a.play)],
                                 capture_output=True, text=True)
            if out.returncode != 0:
                sys.exit("failed:\n" + out.stdout[-1000:] + out.stderr[-2000:])
            line = json.loads(out.stdout.strip().splitlines()[-1])
            print(json.dumps(line), flush=True)
            results.append(line)
    long, short = results
    print("difference: " + ", ".join(f"{k} {long[k] - short[k]}" for k in long if k.endswith("_mb")), flush=True)


if __name__ == "__main__":
    main()
