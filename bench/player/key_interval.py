#!/usr/bin/env python3
"""What the screen recorder's key frame interval costs and gives: three 30 s 1080p60 screen
scenes (a page of text scrolled in bursts, a page typed into with a blinking caret, a dark
window with a video playing over most of it and a pointer going round), each encoded as the
recorder writes a take (libx264 ultrafast with zero latency, the recorder's average rate of
0.08 bit a pixel at 60 fps, no B-frames, a fragmented MOV) at each interval given. Prints per
scene and interval the file's size, its SSIM and PSNR against the scene, and the paused seek
through the movie reader (bench_seek_driver: median and 95th percentile of 40 random seeks).

    bench/player/key_interval.py build/bench [--intervals 120,60]

Pin it with taskset; the seeks use every core it is given.
"""
import argparse
import json
import os
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT = os.path.join(HERE, "..", "..", "src", "platform", "movie", "MovieReader.cpp")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
SIZE = "1920x1080"
SECONDS = 30


def scenes():
    page = f"drawtext=fontfile={FONT}:textfile={TEXT}:expansion=none:fontsize=22:fontcolor=0x202020:line_spacing=4:x=40"
    return {
        # Scrolled 300 px in half a second, every two seconds.
        "scrolled": f"color=c=white:s={SIZE}:r=60:d={SECONDS},"
                    f"{page}:y='60-300*(floor(t/2)+min(mod(t\\,2)/0.5\\,1))',format=yuv420p",
        # A still page, a counter typed six times a second and a caret blinking every half second.
        "typed": f"color=c=white:s={SIZE}:r=60:d={SECONDS},{page}:y=60,"
                 f"drawtext=fontfile={FONT}:text='%{{eif\\:floor(t*6)\\:d}}':fontsize=22:fontcolor=black:x=40:y=1040,"
                 f"drawbox=x=200:y=1036:w=2:h=28:color=black:t=fill:enable='lt(mod(t\\,1)\\,0.5)',format=yuv420p",
        # A dark window with a side panel of text and a video playing in most of it.
        "video": f"color=c=0x1e1e1e:s={SIZE}:r=60:d={SECONDS},"
                 f"drawtext=fontfile={FONT}:textfile={TEXT}:expansion=none:fontsize=16:fontcolor=0xd0d0d0:x=20:y=20[bg];"
                 f"testsrc2=s=1500x844:r=60:d={SECONDS}[v];[bg][v]overlay=x=400:y=100:shortest=1,"
                 f"drawbox=x='960+500*cos(t)':y='540+300*sin(t)':w=14:h=20:color=black:t=fill,format=yuv420p",
    }


def ffmpeg_metric(movie, graph, metric):
    out = subprocess.run(["ffmpeg", "-v", "info", "-i", movie, "-f", "lavfi", "-i", graph, "-lavfi", f"[0:v][1:v]{metric}",
                          "-f", "null", "-"], capture_output=True, text=True).stderr
    found = re.search(r"All:([0-9.]+)" if metric == "ssim" else r"average:([0-9.inf]+)", out)
    return found.group(1) if found else "?"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--intervals", default="120,60")
    a = p.parse_args()
    seek = os.path.join(a.build, "bench", "bench_seek_driver")
    width, height = (int(x) for x in SIZE.split("x"))
    rate = int(width * height * 60 * 0.08)  # as ScreenRecorder::averageBitRate
    print(f"cores: {len(os.sched_getaffinity(0))} of {os.cpu_count()}, "
          f"load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}")
    with tempfile.TemporaryDirectory() as tmp:
        for name, graph in scenes().items():
            for interval in (int(x) for x in a.intervals.split(",")):
                movie = os.path.join(tmp, f"{name}-{interval}.mov")
                subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", graph, "-frames:v", str(SECONDS * 60),
                                "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-b:v", str(rate),
                                "-bf", "0", "-g", str(interval), "-pix_fmt", "yuv420p",
                                "-movflags", "empty_moov+default_base_moof", "-frag_duration", "1000000", movie],
                               check=True)
                seeks = json.loads(subprocess.run([seek, movie], capture_output=True, text=True, check=True).stdout)
                print(json.dumps({"scene": name, "key_interval": interval, "bytes": os.path.getsize(movie),
                                  "ssim": ffmpeg_metric(movie, graph, "ssim"), "psnr_db": ffmpeg_metric(movie, graph, "psnr"),
                                  **seeks}), flush=True)


if __name__ == "__main__":
    main()
