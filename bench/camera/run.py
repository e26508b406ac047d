#!/usr/bin/env python3
"""Camera recording beside the screen recorder, against ffmpeg doing the same work, and the
delay from a camera picture to the preview painting it.

Usage: bench/camera/run.py BUILD_DIR [--runs N] [--seconds S]
BUILD_DIR holds bench/bench_camera_record, bench/bench_camera_preview, bench/bench_capture_painter
and bench/bench_capture_record (configure with -DQC_BENCH=ON, Release). Runs inside the test
desktop (tests/harness/desktop) by itself.

For each run, while a painter redraws the 1920x1080 screen 60 times a second and the screen
recorder records it, each of these runs for S seconds on a 1280x720 30 fps test pattern:
  - the camera recorder writing "camera.mov" (test camera included),
  - the test camera alone (its pattern and BGRA pictures cost something of their own),
  - ffmpeg generating the same pattern in BGRA and encoding it with libx264 ultrafast at the
    recorder's bit rate (3,686,400 bit/s) into a MOV.
Prints the medians of CPU seconds per second of each (100 % = one core), the recorder's own
share (recorder minus test camera), frames written per frame offered, and the preview's
delay from a picture's time stamp to the start of its painting, with the core count.
"""
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def timed(cmd):
    """Runs cmd; returns (exit status, stdout, user+system CPU seconds of it and its threads)."""
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    out = proc.stdout.read().decode()
    err = proc.stderr.read().decode(errors="replace")
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.stderr.write(err[-2000:])
    return code, out, usage.ru_utime + usage.ru_stime


def frames(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                          "-show_entries", "stream=nb_read_packets", "-of", "default=nw=1:nk=1", path],
                         capture_output=True, text=True).stdout.split()
    return int(out[0]) if out else 0


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    build = os.path.abspath(args[0])
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 3
    seconds = float(args[args.index("--seconds") + 1]) if "--seconds" in args else 10.0
    if "QC_DESKTOP_DIR" not in os.environ:
        return subprocess.call([os.path.join(SOURCE, "tests/harness/desktop"), "--no-a11y", sys.executable,
                                os.path.abspath(__file__)] + args)
    bench = os.path.join(build, "bench")
    results = {"camera recorder": [], "test camera alone": [], "ffmpeg, same work": []}
    kept = []
    with tempfile.TemporaryDirectory() as tmp:
        for run in range(runs):
            for name in results:
                out = os.path.join(tmp, "camera-%d.mov" % run)
                if os.path.exists(out):
                    os.remove(out)
                paint = subprocess.Popen([os.path.join(bench, "bench_capture_painter"), "60"],
                                         stdout=subprocess.DEVNULL)
                screen = subprocess.Popen([os.path.join(bench, "bench_capture_record"), str(seconds + 1),
                                           os.path.join(tmp, "screen.mov")])
                if name == "camera recorder":
                    cmd = [os.path.join(bench, "bench_camera_record"), str(seconds), out]
                elif name == "test camera alone":
                    cmd = [os.path.join(bench, "bench_camera_record"), str(seconds), out, "--source-only"]
                else:
                    cmd = ["ffmpeg", "-nostdin", "-v", "error", "-re", "-f", "lavfi", "-i",
                           "testsrc2=size=1280x720:rate=30,format=bgra", "-t", str(seconds), "-c:v", "libx264",
                           "-preset", "ultrafast", "-b:v", "3686400", "-pix_fmt", "yuv420p", "-y", out]
                code, stdout, cpu = timed(cmd)
                screen.wait()
                paint.terminate()
                paint.wait()
                if code != 0:
                    print("%s failed" % name)
                    return 1
                results[name].append(cpu / seconds)
                if name == "camera recorder":
                    offered = int(stdout.split()[0])
                    kept.append(frames(out) / max(offered, 1))
        code, stdout, _ = timed([os.path.join(bench, "bench_camera_preview"), str(seconds)])
    print("cores: %d; %d runs of %.0f s; 1280x720 at 30 fps beside the screen recorder (1920x1080, 60 fps painter)"
          % (os.cpu_count(), runs, seconds))
    for name, values in results.items():
        print("%-20s median CPU %.1f %% of one core (%.1f %% of the machine)"
              % (name, statistics.median(values) * 100, statistics.median(values) * 100 / os.cpu_count()))
    own = [a - b for a, b in zip(results["camera recorder"], results["test camera alone"])]
    print("%-20s median CPU %.1f %% of one core" % ("recorder's own share", statistics.median(own) * 100))
    print("frames written per frame offered: median %.3f" % statistics.median(kept))
    print("preview: " + stdout.strip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
