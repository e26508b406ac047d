#!/usr/bin/env python3
"""Export benchmark: our export (bench_export_driver, the application's own code path) side by
side with ffmpeg doing the same work (decode the same file, encode with the same encoder
settings, threads and sound), in alternating runs on the same machine.

    bench/export/run.py build/bench [--seconds 60] [--runs 3] [--sizes 1920x1080,3840x2160]
                        [--formats h264,hevc,proRes,gif] [--looks plain,canvas,pointer,zoom,zoomblur]
                        [--versus build/other]

With --versus, a second build's driver (another version of the code) runs in each round too,
after ours in odd rounds and before it in even ones, and its median time and ratio to the same
floor are printed beside ours; a line per round gives both builds' wall and processor times
with the load each started at.
A line after each row gives the processor time (user and system, medians) of ours, ffmpeg's and
the other build's: on a busy machine it moves far less with the load than the wall time.

The fixture is generated here with FFmpeg's test sources: a moving 60 fps test picture with a
440 Hz tone, written as a fragmented MOV like a take (H.264 picture, PCM sound). Prints a table of median wall times, the
ratio to ffmpeg (the floor), frames per second, peak resident memory, our per-stage times and
the PSNR of the plain H.264 export and of ffmpeg's against the source.

Two more looks run when asked for: "webcam" (a 1280 x 720 webcam recording of its own, shown as the
corner bubble with its shadow; the package is the same screen with "camera.mov" beside it) and
"appswitch" (an app-switch cut every 5 s, with the default motion blur).

For every format but GIF five looks run: "plain" (the screen as recorded, no pointer), "canvas"
(gradient, padding, corners, shadow), "pointer" (the plain screen with the pointer drawn:
a fast sweep that needs all 64 sub-frames of the longest motion blur, a click every half second
with ripples on), and "zoom" and "zoomblur" (a zoom that follows a circling pointer over the
whole take, without and with zoom motion blur). Their "vs plain" column is the ratio of their
time to the plain export's. After each zoom row a line gives a second floor: ffmpeg doing the same
kind of work, its picture cropped to the zoomed view as it follows the same circling pointer and
scaled back up bilinearly before the same encode. The encoder works harder on a magnified picture
that pans every frame than on the recording as it is, so this floor, not the plain one, shows what
the zoom's drawing adds (ffmpeg has no zoom motion blur, so "zoomblur" is set against the zoom
without it). ffmpeg's crop moves by whole pixels while our camera glides by fractions of one, which
the encoder finds harder still; so a third floor is ffmpeg decoding our own zoomed export and
encoding those same pictures again with the same settings. After each pointer row a line gives
what drawing costs per frame against the plain export: the render stage (the pointer layer and
the frame's one composite) and the picture conversions the drawn frame needs, in milliseconds of
processor time per frame.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

FLOOR = {
    "h264": ["-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
             "-c:a", "aac", "-b:a", "256k", "-movflags", "+faststart"],
    "hevc": ["-c:v", "libx265", "-preset", "medium", "-crf", "20", "-pix_fmt", "yuv420p", "-tag:v", "hvc1",
             "-x265-params", "log-level=error", "-c:a", "aac", "-b:a", "256k", "-movflags", "+faststart"],
    "proRes": ["-c:v", "prores_ks", "-profile:v", "standard", "-vendor", "apl0", "-pix_fmt", "yuv422p10le",
               "-c:a", "pcm_s16le"],
    "gif": ["-an", "-vf", "fps=15,scale='min(960,iw)':-1:flags=bicubic,split[a][b];[a]palettegen=stats_mode=full[p];"
            "[b][p]paletteuse=dither=sierra2_4a", "-loop", "0"],
}
EXT = {"h264": "mp4", "hevc": "mp4", "proRes": "mov", "gif": "gif"}
COLOUR = ["-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709"]


# Processor seconds (user and system) of the last command `timed` ran: on a loaded machine the
# wall time follows the load, the processor time far less.
last_cpu = [0.0]


def timed(cmd):
    """Runs cmd under /usr/bin/time; returns (wall seconds, peak resident MB, stdout)."""
    out = subprocess.run(["/usr/bin/time", "-f", "%e %M %U %S"] + cmd, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("failed: " + " ".join(cmd) + "\n" + out.stderr[-2000:])
    wall, rss, user, system = out.stderr.strip().splitlines()[-1].split()
    last_cpu[0] = float(user) + float(system)
    return float(wall), int(rss) / 1024.0, out.stdout


def zoom_filter(size):
    """ffmpeg's crop and scale for the driver's zoom: twice, centred on a pointer circling the
    screen's middle (radius 0.3 of each side, once every 8 s), the view kept on the screen."""
    width, height = size.split("x")
    x = "clip(iw*(0.5+0.3*cos(2*PI*t/8))-iw/4\\,0\\,iw/2)"
    y = "clip(ih*(0.5+0.3*sin(2*PI*t/8))-ih/4\\,0\\,ih/2)"
    return ["-vf", f"crop=w=iw/2:h=ih/2:x='{x}':y='{y}',scale={width}:{height}:flags=bilinear"]


def psnr(file, source):
    # Both from their first picture, so that a start offset in either file does not pair
    # different pictures.
    graph = "[0:v]setpts=PTS-STARTPTS[a];[1:v]setpts=PTS-STARTPTS[b];[a][b]psnr"
    out = subprocess.run(["ffmpeg", "-v", "info", "-i", file, "-i", source, "-lavfi", graph, "-f", "null", "-"],
                         capture_output=True, text=True)
    found = re.search(r"average:([0-9.]+|inf)", out.stderr)
    return found.group(1) if found else "?"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--seconds", type=float, default=60)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--sizes", default="1920x1080,3840x2160")
    p.add_argument("--formats", default="h264,hevc,proRes,gif")
    p.add_argument("--looks", default="plain,canvas,pointer,zoom,zoomblur", help="every format but GIF; GIF runs plain")
    p.add_argument("--versus", help="a second build folder whose export runs beside ours in every round")
    a = p.parse_args()
    driver = os.path.join(a.build, "bench", "bench_export_driver")
    other = os.path.join(a.versus, "bench", "bench_export_driver") if a.versus else None
    print(f"cores: {len(os.sched_getaffinity(0))} of {os.cpu_count()}, load: {' '.join(f'{x:.1f}' for x in os.getloadavg())}, "
          f"seconds: {a.seconds}, runs: {a.runs} (medians)")
    versus_head = " versus s | versus ratio |" if other else ""
    print("| size | format | look | ours s | ffmpeg s | ratio | vs plain | ours fps | ours MB | ffmpeg MB | decode | compose | convert | encode |"
          + versus_head)
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|" + ("---|---|" if other else ""))
    looks = a.looks.split(",")
    with tempfile.TemporaryDirectory() as tmp:
        for size in a.sizes.split(","):
            package = os.path.join(tmp, size + ".quellcast")
            os.makedirs(package)
            source = os.path.join(package, "screen.mov")
            subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc2=s={size}:r=60:d={a.seconds}",
                            "-f", "lavfi", "-i", f"sine=f=440:d={a.seconds}:sample_rate=48000",
                            "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20", "-pix_fmt", "yuv420p"] + COLOUR +
                           # PCM sound: FFmpeg's fragmented MOV shifts the second picture by the AAC
                           # encoder's priming, which would make the floor's PSNR compare
                           # neighbouring pictures.
                           ["-c:a", "pcm_s16le", "-ac", "2", "-metadata:s:a:0", "title=system",
                            "-movflags", "empty_moov+default_base_moof", "-frag_duration", "10000000", source], check=True)
            if "webcam" in looks:
                # The same screen beside a webcam recording, in a package of its own so that the
                # other looks do not pick the webcam up.
                webcam_package = os.path.join(tmp, size + "-webcam.quellcast")
                os.makedirs(webcam_package)
                os.symlink(source, os.path.join(webcam_package, "screen.mov"))
                subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc=s=1280x720:r=30:d={a.seconds}",
                                "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20", "-pix_fmt", "yuv420p"] + COLOUR +
                               ["-movflags", "empty_moov+default_base_moof", "-frag_duration", "10000000",
                                os.path.join(webcam_package, "camera.mov")], check=True)
            frames = a.seconds * 60
            for fmt in a.formats.split(","):
                plain = None
                plain_stages = None
                for canvas in (looks if fmt != "gif" else ["plain"]):
                    ours, floor, theirs, zoomed, again = [], [], [], [], []
                    cpu = {"ours": [], "floor": [], "versus": [], "zoomed": [], "again": []}
                    stages = []
                    for run in range(a.runs):
                        out = os.path.join(tmp, f"ours.{EXT[fmt]}")
                        ref = os.path.join(tmp, f"floor.{EXT[fmt]}")
                        used = webcam_package if canvas == "webcam" else package
                        # The other build goes first every second round, so that a load that
                        # rises or falls through a round favours neither.
                        other_first = other and run % 2 == 1
                        load_versus = 0.0

                        def run_other():
                            nonlocal load_versus
                            load_versus = os.getloadavg()[0]
                            theirs.append(timed([other, used, fmt, canvas, os.path.join(tmp, f"versus.{EXT[fmt]}"), "60"])[0])
                            cpu["versus"].append(last_cpu[0])

                        if other_first:
                            run_other()
                        load_ours = os.getloadavg()[0]
                        wall, rss, text = timed([driver, used, fmt, canvas, out, "60"])
                        cpu["ours"].append(last_cpu[0])
                        ours.append((wall, rss))
                        stages.append(json.loads(text.strip().splitlines()[-1]))
                        if other and not other_first:
                            run_other()
                        if other:
                            print(f"round {run + 1} ({size}, {fmt}, {canvas}): ours {wall:.2f} s / {cpu['ours'][-1]:.1f} s processor "
                                  f"at load {load_ours:.1f}, versus {theirs[-1]:.2f} s / {cpu['versus'][-1]:.1f} s at load "
                                  f"{load_versus:.1f}{' (versus first)' if other_first else ''}, ratio {wall / theirs[-1]:.3f}",
                                  flush=True)
                        colour = COLOUR if fmt != "gif" else []
                        floor.append(timed(["ffmpeg", "-v", "error", "-y", "-i", source] + FLOOR[fmt] + colour + [ref])[:2])
                        cpu["floor"].append(last_cpu[0])
                        if canvas in ("zoom", "zoomblur"):
                            zoomed.append(timed(["ffmpeg", "-v", "error", "-y", "-i", source] + zoom_filter(size) + FLOOR[fmt]
                                                + colour + [ref])[0])
                            cpu["zoomed"].append(last_cpu[0])
                            again.append(timed(["ffmpeg", "-v", "error", "-y", "-i", out] + FLOOR[fmt] + colour
                                               + [os.path.join(tmp, f"again.{EXT[fmt]}")])[0])
                            cpu["again"].append(last_cpu[0])
                    o = statistics.median(w for w, _ in ours)
                    f = statistics.median(w for w, _ in floor)
                    shown = frames / 4 if fmt == "gif" else frames
                    st = {k: statistics.median(s[k] for s in stages) for k in ("decode", "compose", "convert", "encode")}
                    if canvas == "plain":
                        plain = o
                    versus = f"{o / plain:.2f}" if plain else "-"
                    print(f"| {size} | {fmt} | {canvas} | {o:.2f} | {f:.2f} | {o / f:.2f} | {versus} | {shown / o:.1f} | "
                          f"{max(r for _, r in ours):.0f} | {max(r for _, r in floor):.0f} | {st['decode']:.1f} | "
                          f"{st['compose']:.1f} | {st['convert']:.1f} | {st['encode']:.1f} |"
                          + (f" {statistics.median(theirs):.2f} | {statistics.median(theirs) / f:.2f} |" if other else ""),
                          flush=True)
                    c = {k: statistics.median(v) for k, v in cpu.items() if v}
                    print(f"processor time ({size}, {fmt}, {canvas}): ours {c['ours']:.1f} s, ffmpeg {c['floor']:.1f} s, "
                          f"ratio {c['ours'] / c['floor']:.2f}" +
                          (f"; versus {c['versus']:.1f} s, ratio {c['versus'] / c['floor']:.2f}" if "versus" in c else ""),
                          flush=True)
                    if zoomed:
                        z = statistics.median(zoomed)
                        print(f"ffmpeg zooming the same way ({size}, {fmt}, {canvas}): {z:.2f} s, ours {o / z:.2f}x of it; "
                              f"processor time {c['zoomed']:.1f} s, ours {c['ours'] / c['zoomed']:.2f}x of it", flush=True)
                        r = statistics.median(again)
                        print(f"ffmpeg encoding our zoomed pictures again ({size}, {fmt}, {canvas}): {r:.2f} s, ours {o / r:.2f}x "
                              f"of it; processor time {c['again']:.1f} s, ours {c['ours'] / c['again']:.2f}x of it", flush=True)
                    if canvas == "plain":
                        plain_stages = (st, o)
                    if canvas == "pointer" and plain_stages:
                        ps, po = plain_stages
                        per = lambda v: 1000.0 * v / frames
                        print(f"pointer layer ({size}, {fmt}): render {per(st['compose']):.2f} ms/frame, conversions "
                              f"{per(st['convert']):.2f} ms/frame against {per(ps['convert']):.2f} plain; "
                              f"{frames / o:.1f} fps against {frames / po:.1f} plain ({o / po:.2f}× the time)",
                              flush=True)
                    if fmt == "h264" and canvas == "plain":
                        print(f"PSNR against the source ({size}): ours {psnr(out, source)} dB, ffmpeg {psnr(ref, source)} dB",
                              flush=True)


if __name__ == "__main__":
    main()
