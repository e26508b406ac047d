#!/usr/bin/env python3
"""Sound against picture over a long take: a corner flashes and the speaker beeps together once
a second while the screen recorder records it with the system sound.

Usage: bench/capture/avsync.py BUILD_DIR [--seconds S] [--keep OUT.mov]
BUILD_DIR holds bench/bench_capture_avsync (configure with -DQC_BENCH=ON). Runs inside the test
desktop (tests/harness/desktop) by itself. Prints, over the take, the sound's lead over the
picture (beep onset minus the first frame that shows the flash) in milliseconds: median, 5th and
95th percentiles, extremes and spread, and the medians of the first and last 30 s, with the core
count. The first frame showing a flash is taken when the recorder sees the change, so the lead
includes how late the capture takes a changed screen.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def probe(movie, stream, entries):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", entries,
                          "-of", "csv=p=0", movie], check=True, capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line.strip()]


def flash_times(movie):
    times = [float(t.split(",")[0]) for t in probe(movie, "v:0", "frame=pts_time")]
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", movie, "-map", "0:v:0", "-fps_mode", "passthrough",
                          "-vf", "scale=4:4,format=gray", "-f", "rawvideo", "-"], check=True,
                         capture_output=True).stdout
    means = [sum(raw[i:i + 16]) / 16 for i in range(0, len(raw), 16)]
    onsets = []
    for i in range(1, min(len(means), len(times))):
        if means[i] > 128 >= means[i - 1]:
            onsets.append(times[i])
    return onsets


def beep_times(movie):
    start = float(probe(movie, "a:0", "stream=start_time")[0])
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", movie, "-map", "0:a:0", "-ac", "1", "-ar", "48000",
                          "-f", "s16le", "-"], check=True, capture_output=True).stdout
    samples = memoryview(raw).cast("h")
    onsets, quiet = [], 0
    threshold = int(0.1 * 32767)
    for i, s in enumerate(samples):
        if abs(s) > threshold:
            if quiet >= 24000:
                onsets.append(start + i / 48000)
            quiet = 0
        else:
            quiet += 1
    return onsets


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    build = os.path.abspath(args[0])
    seconds = float(args[args.index("--seconds") + 1]) if "--seconds" in args else 180.0
    keep = args[args.index("--keep") + 1] if "--keep" in args else None
    if "QC_DESKTOP_DIR" not in os.environ:
        return subprocess.call([os.path.join(SOURCE, "tests/harness/desktop"), "--no-a11y", sys.executable,
                                os.path.abspath(__file__)] + args)
    with tempfile.TemporaryDirectory() as temp:
        movie = os.path.join(temp, "avsync.mov")
        late = [float(v) for v in subprocess.run([os.path.join(build, "bench", "bench_capture_avsync"), str(seconds), movie],
                                                  check=True, capture_output=True, text=True).stdout.split()]
        if keep:
            shutil.copy(movie, keep)
        flashes, beeps = flash_times(movie), beep_times(movie)
    # Each flash went up when this program's thread woke, a little after its beep was due:
    # that lateness is taken out when every flash was seen.
    corrected = len(late) == len(flashes)
    leads = []
    for beep in beeps:
        index = min(range(len(flashes)), key=lambda i: abs(flashes[i] - beep), default=None)
        if index is not None and abs(flashes[index] - beep) < 0.5:
            leads.append((beep, (flashes[index] - beep) * 1000 - (late[index] if corrected else 0)))
    if len(leads) < 10:
        print(f"only {len(leads)} flash-and-beep pairs found ({len(flashes)} flashes, {len(beeps)} beeps)")
        return 1
    if "--list" in args:
        print(" ".join(f"{v:.1f}" for _, v in leads))
    values = sorted(v for _, v in leads)
    pct = lambda p: values[min(len(values) - 1, int(p * len(values)))]
    first = [v for t, v in leads if t < leads[0][0] + 30]
    last = [v for t, v in leads if t > leads[-1][0] - 30]
    print("flash lateness " + ("taken out" if corrected else f"not taken out ({len(late)} flashes sent, {len(flashes)} seen)")
          + f"; median lateness {statistics.median(late):.2f} ms, max {max(late):.2f} ms")
    print(f"{len(leads)} pairs over {seconds:.0f} s on {os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}")
    print(f"sound lead over picture (ms): median {statistics.median(values):.1f}, p5 {pct(0.05):.1f}, "
          f"p95 {pct(0.95):.1f}, min {values[0]:.1f}, max {values[-1]:.1f}, spread {values[-1] - values[0]:.1f}")
    print(f"median of the first 30 s {statistics.median(first):.1f} ms, of the last 30 s {statistics.median(last):.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
