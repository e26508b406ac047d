#!/usr/bin/env python3
"""Preview player benchmark: makes a 1080p60 take of FFmpeg's moving test picture with a 440 Hz
tone at an eighth of full scale and plays it through bench_player_driver on the headless test
desktop (Xvfb, PulseAudio null sink): "full" with canvas, zoom and pointer motion blur, "plain"
with only the pointer drawn, "webcam" the full look with a webcam bubble and slides at cuts (not
played unless asked for).

The take is encoded as the screen recorder writes one (platform/movie/VideoEncoder.cpp,
capture/screen/ScreenRecorder.cpp, platform/movie/MovieWriter.cpp): libx264 ultrafast tuned for
zero latency (each picture in as many slices as the encoder has threads, one per core it may
run on), an average rate of 0.08 bit a pixel at 60 fps, no B-frames, a key picture every 120,
BT.709 studio range, AAC sound and half-second fragments. A take made otherwise decodes at
another speed, and a paused seek decodes every picture from the key picture before it: encoded
at a constant quality of 20 instead, the same picture came to 33 Mbit/s in one slice a picture
against the recorder's 10 Mbit/s, and took FFmpeg 3.3 ms a picture to decode on one thread
against 2.1 ms, so the seeks measured were longer than those on a recorded take.

    bench/player/run.py build/bench [--seconds 30] [--runs 3] [--size 1920x1080] [--looks full,plain,webcam]
                        [--key-interval 120] [--versus build/other]

With --versus, a second build's driver plays the same take in turn with ours, run for run.
Prints the machine's core count and load, the take's slices a picture, then one JSON line per
run and the medians (each with the load after it).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP = os.path.join(HERE, "..", "..", "tests", "harness", "desktop")


def load():
    return " ".join(f"{x:.1f}" for x in os.getloadavg())


def make_take(movie, size, seconds, key_interval):
    width, height = (int(x) for x in size.split("x"))
    rate = int(width * height * 60 * 0.08)  # as ScreenRecorder::averageBitRate
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc2=s={size}:r=60:d={seconds}",
                    "-f", "lavfi", "-i", f"sine=f=440:d={seconds}:sample_rate=48000",
                    "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-b:v", str(rate), "-bf", "0",
                    "-g", str(key_interval), "-pix_fmt", "yuv420p", "-color_range", "tv", "-colorspace", "bt709",
                    "-color_primaries", "bt709", "-color_trc", "bt709",
                    "-c:a", "aac", "-b:a", "192000", "-ac", "2", "-metadata:s:a:0", "title=system",
                    "-movflags", "empty_moov+default_base_moof", "-frag_duration", "500000", movie], check=True)


def slices(movie):
    """The slices of the take's first picture, read from its slice headers."""
    out = subprocess.run(["ffmpeg", "-v", "trace", "-i", movie, "-map", "0:v", "-c", "copy", "-bsf:v", "trace_headers",
                          "-frames:v", "1", "-f", "null", "-"], capture_output=True, text=True).stderr
    return sum("first_mb_in_slice" in line for line in out.splitlines())


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--seconds", type=float, default=30)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--size", default="1920x1080")
    p.add_argument("--looks", default="full,plain")
    # Pictures between key frames: the screen recorder's (platform/movie/VideoEncoder.cpp).
    p.add_argument("--key-interval", type=int, default=120)
    p.add_argument("--versus", help="a second build folder whose driver plays the same take in turn with ours")
    a = p.parse_args()
    drivers = {"ours": os.path.join(a.build, "bench", "bench_player_driver")}
    if a.versus:
        drivers["versus"] = os.path.join(a.versus, "bench", "bench_player_driver")
    print(f"cores: {len(os.sched_getaffinity(0))} of {os.cpu_count()}, load: {load()}, key interval: {a.key_interval}",
          flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        package = os.path.join(tmp, "Take.quellcast")
        os.makedirs(package)
        movie = os.path.join(package, "screen.mov")
        make_take(movie, a.size, a.seconds + 12, a.key_interval)
        print(f"take: {os.path.getsize(movie)} bytes, {slices(movie)} slices a picture", flush=True)
        # The webcam look plays a package of its own: the same screen movie and a 720p webcam as the
        # camera recorder writes it (30 a second, 4 bits a pixel a second).
        webcam = os.path.join(tmp, "Webcam.quellcast")
        if "webcam" in a.looks.split(","):
            os.makedirs(webcam)
            os.symlink(movie, os.path.join(webcam, "screen.mov"))
            subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc=s=1280x720:r=30:d={a.seconds + 12}",
                            "-c:v", "libx264", "-preset", "ultrafast", "-b:v", str(1280 * 720 * 4), "-pix_fmt", "yuv420p",
                            "-g", str(a.key_interval), "-movflags", "empty_moov+default_base_moof", "-frag_duration",
                            "10000000", os.path.join(webcam, "camera.mov")], check=True)
        keys = ["dropped_per_minute", "play_to_first_frame_ms", "seek_median_ms", "seek_p95_ms", "step_back_median_ms",
                "step_back_p95_ms", "scrub_settle_median_ms", "scrub_settle_max_ms", "av_offset_median_ms",
                "av_offset_p95_abs_ms", "av_first_frame_offset_median_ms", "new_mix_heard_median_ms"]
        for look in a.looks.split(","):
            results = {name: [] for name in drivers}
            for _ in range(a.runs):
                for name, driver in drivers.items():
                    out = subprocess.run([DESKTOP, driver, webcam if look == "webcam" else package, str(a.seconds), look],
                                         capture_output=True, text=True)
                    if out.returncode != 0:
                        sys.exit(f"{name} failed:\n" + out.stderr[-2000:])
                    line = json.loads(out.stdout.strip().splitlines()[-1])
                    print(json.dumps({"build": name, **line, "load": load()}), flush=True)
                    results[name].append(line)
            for name, lines in results.items():
                # A driver of an older build may not measure every figure.
                print(f"medians ({look}, {name}): "
                      + ", ".join(f"{k} {statistics.median(r[k] for r in lines):.1f}" for k in keys
                                  if all(k in r for r in lines)) + f"; load {load()}",
                      flush=True)


if __name__ == "__main__":
    main()
