#!/usr/bin/env python3
"""Whole-take benchmark: a long take exported from start to end by our export
(bench_export_driver, the application's own code path), beside the same export of a 1-minute
take, to show whether memory grows with the take's length. The takes are those of clip.py
(FFmpeg's moving test picture at 30 fps with a stereo "system" and a mono "mic" tone, repeated
without re-encoding), at a small frame size so that hours encode in minutes.

    bench/export/whole.py build/bench [--hours 2] [--size 160x120] [--floor]

Prints, for each take: its length and file size, our wall time, peak resident memory (the
process's high-water mark, VmHWM) and resident memory at each quarter of the run, and what the
export wrote (size, length, streams). With --floor, ffmpeg doing the same whole encode (two
tracks mixed into AAC) runs beside it for its time and memory.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from clip import FLOOR, take, timed  # noqa: E402


def status_kb(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_with_peak(cmd):
    """Runs cmd, reading its resident memory twice a second; returns (wall seconds, peak MB,
    [(seconds, resident MB)], stdout). The peak is the kernel's high-water mark (VmHWM), from
    wait4's rusage and the last reading of /proc, whichever is higher."""
    began = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    samples = []
    peak_seen = 0
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid == proc.pid:
            break
        rss = status_kb(proc.pid, "VmRSS")
        hwm = status_kb(proc.pid, "VmHWM")
        if rss is not None:
            samples.append((time.monotonic() - began, rss / 1024.0))
        if hwm is not None:
            peak_seen = max(peak_seen, hwm)
        time.sleep(0.5)
    wall = time.monotonic() - began
    out = proc.stdout.read()
    err = proc.stderr.read()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit("failed: " + " ".join(cmd) + "\n" + err[-2000:])
    peak = max(usage.ru_maxrss, peak_seen) / 1024.0
    return wall, peak, samples, out


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration,size:stream=codec_type,codec_name",
                          "-of", "json", path], capture_output=True, text=True, check=True)
    info = json.loads(out.stdout)
    streams = ",".join(f"{s['codec_type']}:{s['codec_name']}" for s in info["streams"])
    return float(info["format"]["duration"]), int(info["format"]["size"]) / 1e6, streams


def quarters(samples, wall):
    marks = []
    for q in (0.25, 0.5, 0.75, 1.0):
        before = [mb for t, mb in samples if t <= q * wall]
        marks.append(f"{before[-1]:.0f}" if before else "-")
    return "/".join(marks)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--hours", type=float, default=2)
    p.add_argument("--size", default="160x120")
    p.add_argument("--floor", action="store_true", help="also time ffmpeg encoding the whole take")
    p.add_argument("--keep", help="folder for the takes (kept and reused), instead of a temporary one")
    a = p.parse_args()
    driver = os.path.join(a.build, "bench", "bench_export_driver")
    print(f"cores: {len(os.sched_getaffinity(0))} of {os.cpu_count()}, load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}, size: {a.size}, 30 fps")
    print("| take | take MB | ours s | ours peak MB | resident MB at 1/4,1/2,3/4,end | wrote | ffmpeg s | ffmpeg peak MB |")
    print("|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        folder = a.keep or tmp
        os.makedirs(folder, exist_ok=True)
        for name, seconds in (("minute", 60), ("whole", int(a.hours * 3600))):
            package = os.path.join(folder, f"{name}-{a.size}.quellcast")
            if not os.path.exists(os.path.join(package, "screen.mov")):
                subprocess.run(["rm", "-rf", package])
                made = take(folder, f"{name}-{a.size}", seconds, a.size)
                assert made == package
            take_mb = os.path.getsize(os.path.join(package, "screen.mov")) / 1e6
            target = os.path.join(tmp, f"ours-{name}.mp4")
            wall, peak, samples, _ = run_with_peak([driver, package, "h264", "plain", target, "30"])
            length, out_mb, streams = probe(target)
            wrote = f"{out_mb:.1f} MB, {length:.1f} s, {streams}"
            os.remove(target)
            fw, fm = "-", "-"
            if a.floor:
                floor_target = os.path.join(tmp, "floor.mp4")
                w, m = timed(["ffmpeg", "-v", "error", "-y", "-i", os.path.join(package, "screen.mov")] + FLOOR
                             + [floor_target])
                fw, fm = f"{w:.1f}", f"{m:.0f}"
                os.remove(floor_target)
            print(f"| {seconds} s | {take_mb:.1f} | {wall:.1f} | {peak:.0f} | {quarters(samples, wall)} | {wrote} | "
                  f"{fw} | {fm} |", flush=True)


if __name__ == "__main__":
    main()
