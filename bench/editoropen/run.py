#!/usr/bin/env python3
"""Editor opening benchmark: the time from stopping a take to the editor window showing its
first frame, through the real executable on the headless test desktop. A record link starts a
full-screen take, the take runs for --minutes, a stop link ends it, and the time is taken from
handing over the stop link to the application's log line for the editor's first frame (the
log is polled every 10 ms), beside the application's own count from opening the editor. The reference is ffmpeg decoding the first frame of the same screen.mov.

    bench/editoropen/run.py build/bench [--minutes 10] [--size 1920x1080]

Prints the machine's core count and load, then one JSON line.
"""
import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP = os.path.join(HERE, "..", "..", "tests", "harness", "desktop")


def log_path():
    return os.path.join(os.environ["XDG_STATE_HOME"], "Quellcast", "Logs", "Quellcast.log")


def wait_for_line(text, limit):
    """The monotonic time at which `text` was first seen in the log, polling every 10 ms."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            with open(log_path(), encoding="utf-8", errors="replace") as f:
                if text in f.read():
                    return time.monotonic()
        except FileNotFoundError:
            pass
        time.sleep(0.01)
    sys.exit(f"no log line '{text}' within {limit} s")


def inside(a):
    app_path = os.path.join(a.build, "src", "main", "quellcast")
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "quellcast")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "quellcast.json"), "w") as f:
        # Record links allowed, as a person allows them the first time a link starts a take.
        json.dump({"recordLinks": "allowed"}, f)
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"],
                   capture_output=True)
    app = subprocess.Popen([app_path])
    try:
        wait_for_line("app: started", 60)
        w, h = a.size.split("x")
        subprocess.run([app_path, f"quellcast://record?x=0&y=0&w={w}&h={h}&name=Take&countdown=0"], check=True)
        wait_for_line("recording started", 60)
        time.sleep(a.minutes * 60)
        # From the moment the stop link is handed over (a second copy passes it on, as a
        # desktop's link handler would); the log's own line of the stop may be written late.
        stopped = time.monotonic()
        subprocess.run([app_path, "quellcast://stop"], check=True)
        shown = wait_for_line("editor: Take showed its first frame", 600)
        with open(log_path(), encoding="utf-8") as f:
            opened_ms = next(int(line.split("first frame ")[1].split(" ms")[0]) for line in f
                             if "editor: Take showed its first frame" in line)
        movie = os.path.join(os.environ["HOME"], "Videos", "Quellcast", "Take.quellcast", "screen.mov")
        start = time.monotonic()
        subprocess.run(["ffmpeg", "-v", "error", "-i", movie, "-frames:v", "1", "-f", "null", "-"], check=True)
        reference = time.monotonic() - start
        result = {
            "take_minutes": a.minutes,
            "size": a.size,
            "stop_to_first_frame_ms": round((shown - stopped) * 1000),
            "open_to_first_frame_ms": opened_ms,
            "ffmpeg_first_frame_ms": round(reference * 1000),
            "ratio_to_ffmpeg": round((shown - stopped) / reference, 1),
        }
        print(json.dumps(result), flush=True)
    finally:
        app.terminate()
        app.wait(60)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--minutes", type=float, default=10)
    p.add_argument("--size", default="1920x1080")
    p.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    a = p.parse_args()
    if a.inside:
        inside(a)
        return
    print(f"cores: {os.cpu_count()}, load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}", flush=True)
    out = subprocess.run([DESKTOP, sys.executable, os.path.abspath(__file__), os.path.abspath(a.build), "--inside",
                          "--minutes", str(a.minutes), "--size", a.size])
    sys.exit(out.returncode)


if __name__ == "__main__":
    main()
