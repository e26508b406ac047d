#!/usr/bin/env python3
"""Preview player benchmark: makes a 1080p60 take with a 440 Hz tone at an eighth of full scale (FFmpeg's test sources, a
fragmented MOV like a take) and plays it through bench_player_driver on the headless test
desktop (Xvfb, PulseAudio null sink): "full" with canvas, zoom and pointer motion blur, "plain"
with only the pointer drawn, "webcam" the full look with a webcam bubble and slides at cuts (not
played unless asked for).

    bench/player/run.py build/bench [--seconds 30] [--runs 3] [--size 1920x1080] [--looks full,plain,webcam]
                        [--key-interval 120]

Prints the machine's core count and load, then one JSON line per run and the medians.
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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--seconds", type=float, default=30)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--size", default="1920x1080")
    p.add_argument("--looks", default="full,plain")
    # Pictures between key frames: the screen recorder's (platform/movie/VideoEncoder.cpp).
    p.add_argument("--key-interval", type=int, default=120)
    a = p.parse_args()
    driver = os.path.join(a.build, "bench", "bench_player_driver")
    print(f"cores: {len(os.sched_getaffinity(0))} of {os.cpu_count()}, "
          f"load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}, key interval: {a.key_interval}")
    with tempfile.TemporaryDirectory() as tmp:
        package = os.path.join(tmp, "Take.quellcast")
        os.makedirs(package)
        length = a.seconds + 12
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc2=s={a.size}:r=60:d={length}",
                        "-f", "lavfi", "-i", f"sine=f=440:d={length}:sample_rate=48000",
                        "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20", "-pix_fmt", "yuv420p",
                        "-g", str(a.key_interval),
                        "-c:a", "pcm_s16le", "-ac", "2", "-metadata:s:a:0", "title=system",
                        "-movflags", "empty_moov+default_base_moof", "-frag_duration", "10000000",
                        os.path.join(package, "screen.mov")], check=True)
        # The webcam look plays a package of its own: the same screen movie and a 720p webcam as the
        # camera recorder writes it (30 a second, 4 bits a pixel a second).
        webcam = os.path.join(tmp, "Webcam.quellcast")
        if "webcam" in a.looks.split(","):
            os.makedirs(webcam)
            os.symlink(os.path.join(package, "screen.mov"), os.path.join(webcam, "screen.mov"))
            subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc=s=1280x720:r=30:d={length}",
                            "-c:v", "libx264", "-preset", "ultrafast", "-b:v", str(1280 * 720 * 4), "-pix_fmt", "yuv420p",
                            "-g", str(a.key_interval), "-movflags", "empty_moov+default_base_moof", "-frag_duration",
                            "10000000", os.path.join(webcam, "camera.mov")], check=True)
        keys = ["dropped_per_minute", "play_to_first_frame_ms", "seek_median_ms", "seek_p95_ms", "step_back_median_ms",
                "step_back_p95_ms", "scrub_settle_median_ms", "scrub_settle_max_ms", "av_offset_median_ms",
                "av_offset_p95_abs_ms"]
        for look in a.looks.split(","):
            results = []
            for _ in range(a.runs):
                out = subprocess.run([DESKTOP, driver, webcam if look == "webcam" else package, str(a.seconds), look],
                                     capture_output=True, text=True)
                if out.returncode != 0:
                    sys.exit("failed:\n" + out.stderr[-2000:])
                line = json.loads(out.stdout.strip().splitlines()[-1])
                print(json.dumps(line), flush=True)
                results.append(line)
            print(f"medians ({look}): " + ", ".join(f"{k} {statistics.median(r[k] for r in results):.1f}" for k in keys),
                  flush=True)

if __name__ == "__main__":
    main()
