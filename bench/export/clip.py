#!/usr/bin/env python3
"""Clip benchmark: a 10 s clip exported from the middle of a long take, by our export
(bench_export_driver with a range, the application's own code path) and by ffmpeg doing the
same cut and encode (seek, H.264 with the same settings, the two sound tracks mixed into AAC),
in alternating runs on the same machine. The same clip from a 1-minute take shows how much of
the time and memory grows with the take's length.

    bench/export/clip.py build/bench [--hours 1] [--runs 3] [--size 320x240] [--before OTHER_BUILD]

The takes are a minute of FFmpeg's moving test picture at 30 fps with a 440 Hz "system" tone
(stereo) and a 660 Hz "mic" tone (mono), both AAC at 48 kHz, repeated without re-encoding to
the take's length. Prints median wall times, the ratio to ffmpeg and peak resident memory.
With --before, a second build's driver (say, the code before a change) runs in turn with the
two others on the same takes, so that both are timed under the same load.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

FLOOR = ["-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
         "-filter_complex", "[0:a:0][0:a:1]amix=inputs=2:normalize=0[a]", "-map", "0:v", "-map", "[a]",
         "-c:a", "aac", "-b:a", "256k", "-ar", "48000", "-ac", "2", "-movflags", "+faststart"]


def timed(cmd):
    """Runs cmd under /usr/bin/time; returns (wall seconds, peak resident MB)."""
    out = subprocess.run(["/usr/bin/time", "-f", "%e %M"] + cmd, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("failed: " + " ".join(cmd) + "\n" + out.stderr[-2000:])
    wall, rss = out.stderr.strip().splitlines()[-1].split()
    return float(wall), int(rss) / 1024.0


def take(folder, name, seconds, size):
    package = os.path.join(folder, name + ".quellcast")
    os.makedirs(package)
    unit = os.path.join(folder, name + "-minute.mov")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc2=s={size}:r=30:d=60",
                    "-f", "lavfi", "-i", "sine=f=440:d=60:sample_rate=48000",
                    "-f", "lavfi", "-i", "sine=f=660:d=60:sample_rate=48000",
                    "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "60",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac:a:0", "2", "-ac:a:1", "1",
                    "-metadata:s:a:0", "title=system", "-metadata:s:a:1", "title=mic", unit], check=True)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-stream_loop", str(max(0, seconds // 60 - 1)), "-i", unit,
                    "-map", "0", "-c", "copy", "-t", str(seconds), os.path.join(package, "screen.mov")], check=True)
    return package


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--hours", type=float, default=1)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--size", default="320x240")
    p.add_argument("--before", help="a second build whose driver runs in turn with this one")
    a = p.parse_args()
    driver = os.path.join(a.build, "bench", "bench_export_driver")
    before = os.path.join(a.before, "bench", "bench_export_driver") if a.before else None
    print(f"cores: {len(os.sched_getaffinity(0))} of {os.cpu_count()}, load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}, runs: {a.runs} (medians)")
    extra = " before s | before ratio | before MB |" if before else ""
    print("| take | clip | ours s | ffmpeg s | ratio | ours MB | ffmpeg MB |" + extra)
    print("|---|---|---|---|---|---|---|" + ("---|---|---|" if before else ""))
    with tempfile.TemporaryDirectory() as tmp:
        for name, seconds in (("minute", 60), ("long", int(a.hours * 3600))):
            package = take(tmp, name, seconds, a.size)
            start = seconds / 2 - 5
            ours, floor, earlier = [], [], []
            for run in range(a.runs):
                ours.append(timed([driver, package, "h264", "plain", os.path.join(tmp, "ours.mp4"), "30",
                                   str(start), str(start + 10)]))
                if before:
                    earlier.append(timed([before, package, "h264", "plain", os.path.join(tmp, "before.mp4"), "30",
                                          str(start), str(start + 10)]))
                floor.append(timed(["ffmpeg", "-v", "error", "-y", "-ss", str(start), "-t", "10", "-i",
                                    os.path.join(package, "screen.mov")] + FLOOR + [os.path.join(tmp, "floor.mp4")]))
            o = statistics.median(w for w, _ in ours)
            f = statistics.median(w for w, _ in floor)
            row = (f"| {seconds} s | {start:.0f}-{start + 10:.0f} s | {o:.2f} | {f:.2f} | {o / f:.2f} | "
                   f"{max(r for _, r in ours):.0f} | {max(r for _, r in floor):.0f} |")
            if before:
                b = statistics.median(w for w, _ in earlier)
                row += f" {b:.2f} | {b / f:.2f} | {max(r for _, r in earlier):.0f} |"
            print(row, flush=True)


if __name__ == "__main__":
    main()
