#!/usr/bin/env python3
"""Screen recording against ffmpeg's own x11grab, on the same changing 1920x1080 screen.

Usage: bench/capture/run.py BUILD_DIR [--runs N] [--seconds S]
BUILD_DIR holds bench/bench_capture_painter and bench/bench_capture_record (configure with
-DQC_BENCH=ON, Release). Runs inside the test desktop (tests/harness/desktop) by itself.

For each run: a painter redraws the whole screen 60 times a second; then our recorder, our
recorder with one of our windows kept out, and `ffmpeg -f x11grab` with the same size, rate
and encoder settings each record S seconds of it. Prints the medians of frames written per
frame offered and CPU seconds per recorded second, with the core count. Frames offered are
the painter's own count over the recording (60 a second unless the machine slows it); a
picture that repeats a screen already written does not count as a frame written.
QC_BENCH_PRESET sets ffmpeg's x264 preset (default ultrafast, the recorder's own).

Then a still screen (no painter): the top 1920x980 of it recorded for S seconds with a window
of ours kept out of the picture that redraws a dot and a timer 30 times a second, as the
capture bar does during a take, once inside the recorded area and once below it. Prints the
medians of pictures written a second and CPU seconds per recorded second for both: a still
screen should cost the same whether or not the bar is inside the area. With --versus BUILD, a
second build's recorder records the still screen too, in the same rounds.
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PRESET = os.environ.get("QC_BENCH_PRESET", "ultrafast")
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def timed(cmd):
    """Runs cmd; returns (exit status, user+system CPU seconds of it and its threads)."""
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.stderr.write(err[-2000:])
    return code, usage.ru_utime + usage.ru_stime


def frames_and_duration(path):
    """Pictures in the file, how many of them show a new screen, and the file's duration.

    The painter's background takes a new colour every frame and its bottom-right corner is
    never covered, so a picture whose corner differs from the previous picture's shows a new
    screen; a repeated picture (a recorder that re-sends a screen it already had) does not.
    """
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                          "-show_entries", "stream=nb_read_packets:format=duration", "-of", "default=nw=1:nk=1",
                          path], capture_output=True, text=True).stdout.split()
    corners = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-vf", "crop=8:8:1908:1068,scale=1:1",
                              "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                             capture_output=True).stdout
    distinct, previous = 0, None
    for i in range(0, len(corners) - 2, 3):
        rgb = corners[i:i + 3]
        if previous is None or max(abs(a - b) for a, b in zip(rgb, previous)) > 1:
            distinct += 1
        previous = rgb
    return int(out[0]), distinct, float(out[1])


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    build = os.path.abspath(args[0])
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 3
    seconds = float(args[args.index("--seconds") + 1]) if "--seconds" in args else 30.0
    if "QC_DESKTOP_DIR" not in os.environ:
        return subprocess.call([os.path.join(SOURCE, "tests/harness/desktop"), "--no-a11y", sys.executable,
                                os.path.abspath(__file__)] + args)
    painter = os.path.join(build, "bench", "bench_capture_painter")
    record = os.path.join(build, "bench", "bench_capture_record")
    results = {"quellcast": [], "quellcast, own window kept out": [], "ffmpeg x11grab": []}
    with tempfile.TemporaryDirectory() as tmp:
        for run in range(runs):
            paint = subprocess.Popen([painter, "60"], stdout=subprocess.PIPE, text=True)

            def painted():
                paint.send_signal(signal.SIGUSR1)
                frames, at = paint.stdout.readline().split()
                return int(frames), float(at)

            time.sleep(1.0)
            try:
                jobs = {
                    "quellcast": [record, str(seconds), os.path.join(tmp, "ours.mov")],
                    "quellcast, own window kept out": [record, str(seconds), os.path.join(tmp, "kept.mov"),
                                                       "--keep-out"],
                    "ffmpeg x11grab": ["ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "x11grab",
                                       "-framerate", "60", "-video_size", "1920x1080", "-i", os.environ["DISPLAY"],
                                       "-t", str(seconds), "-c:v", "libx264", "-preset", PRESET, "-bf", "0",
                                       "-g", "120", "-rc-lookahead", "10", "-b:v", "9953280", "-pix_fmt",
                                       "yuv420p", os.path.join(tmp, "ffmpeg.mov")],
                }
                for name, cmd in jobs.items():
                    before = painted()
                    code, cpu = timed(cmd)
                    after = painted()
                    painter_rate = (after[0] - before[0]) / (after[1] - before[1])
                    if code != 0:
                        print(f"{name}: failed with status {code}")
                        continue
                    frames, distinct, duration = frames_and_duration(cmd[2] if name != "ffmpeg x11grab" else cmd[-1])
                    offered = duration * painter_rate
                    results[name].append((distinct / offered, cpu / duration, frames / offered))
                    print(f"run {run + 1} {name}: {frames} pictures, {distinct} new screens in {duration:.2f} s "
                          f"of a screen changing {painter_rate:.1f} times a second "
                          f"({distinct / offered:.3f} of offered), {cpu / duration:.3f} CPU s per s, "
                          f"load {os.getloadavg()[0]:.1f}", flush=True)
            finally:
                paint.terminate()
                paint.wait()
    versus = os.path.abspath(args[args.index("--versus") + 1]) if "--versus" in args else None
    still = {}
    with tempfile.TemporaryDirectory() as tmp:
        for run in range(runs):
            for label, folder in [("quellcast", build)] + ([("versus", versus)] if versus else []):
                for where in ("inside", "outside"):
                    name = f"{label}, bar {where}"
                    out = os.path.join(tmp, f"still-{label}-{where}.mov")
                    code, cpu = timed([os.path.join(folder, "bench", "bench_capture_record"), str(seconds), out,
                                       "--bar", where])
                    if code != 0:
                        print(f"{name}: failed with status {code}")
                        continue
                    frames, _, duration = frames_and_duration(out)
                    still.setdefault(name, []).append((frames / duration, cpu / duration))
                    print(f"run {run + 1} still screen, {name}: {frames} pictures in {duration:.2f} s "
                          f"({frames / duration:.2f} a second), {cpu / duration:.3f} CPU s per s, "
                          f"load {os.getloadavg()[0]:.1f}", flush=True)
    print(f"\nmedians of {runs} runs of {seconds:.0f} s, 1920x1080 changing every frame at up to 60/s, "
          f"x264 {PRESET}, nproc {os.cpu_count()}")
    print(f"{'recorder':34} {'new screens/offered':>20} {'pictures/offered':>17} {'CPU s per s':>12}")
    for name, rows in results.items():
        if rows:
            print(f"{name:34} {statistics.median(r[0] for r in rows):20.3f} "
                  f"{statistics.median(r[2] for r in rows):17.3f} {statistics.median(r[1] for r in rows):12.3f}")
    print(f"\nstill screen, 1920x980, a kept-out window drawing 30 times a second (medians of {runs} runs)")
    print(f"{'recorder':34} {'pictures/s':>11} {'CPU s per s':>12}")
    for name, rows in still.items():
        print(f"{name:34} {statistics.median(r[0] for r in rows):11.2f} {statistics.median(r[1] for r in rows):12.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
