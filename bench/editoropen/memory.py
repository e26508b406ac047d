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
"""
import argparse
import json
import os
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


def inside(a):
    app_path = os.path.join(a.build, "src", "main", "quellcast")
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"],
                   capture_output=True)
    name = os.path.basename(a.take).removesuffix(".quellcast")
    app = subprocess.Popen([app_path, a.take])
    try:
        end = time.monotonic() + 300
        while not log_has(f"editor: {name} showed its first frame"):
            if time.monotonic() > end or app.poll() is not None:
                sys.exit("the editor showed no first frame")
            time.sleep(0.05)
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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--settle", type=float, default=30)
    p.add_argument("--play", type=float, default=10)
    p.add_argument("--minutes", type=float, default=30)
    p.add_argument("--take", help=argparse.SUPPRESS)
    p.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    a = p.parse_args()
    if a.inside:
        inside(a)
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
