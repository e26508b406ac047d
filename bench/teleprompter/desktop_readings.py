#!/usr/bin/env python3
"""Readings through the real executable on the test desktop, the voice coming from a virtual
microphone.

Run inside the test desktop:
    tests/harness/desktop /usr/bin/python3 bench/teleprompter/desktop_readings.py QUELLCAST [READINGS]

Each reading starts the application with the teleprompter on and following the voice, starts a
take, and plays espeak-ng (US English, 150 words a minute) reading a ten-sentence script into a
null sink whose monitor is the default input: sentences 1 to 3, the fourth skipped, the fifth,
about 4 s of talk off the script, then sentences 6 to 10. The take is stopped 3 s after the
voice ends.

What it reports: from the panel's status row, grabbed from the X server ten times a second, how
often and how long the microphone icon was not green (off script or lost) while the reader was
on the script, and how soon after the talk began it showed the talk; from the application's own
log, the state at each of the recogniser's final results ("voice follow: heard ... -> STATE at
word N"). A state other than following is false unless it falls within the talk off the script
(from its start to 3 s after its end). Beside the figures: the core count and the load average
when each reading began. Not measured here: the words dimmed, the lag, torn frames.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

SCRIPT = (
    "Welcome to this short tour of the new editor. Open the settings menu and choose a color for the timeline. "
    "Then press the save button to keep your changes. Now we look at the list of recent files. "
    "Pick the first one and open it in a new window. The preview shows every frame of your take. "
    "Drag the yellow handle to trim the start of the clip. Export the movie when you are happy with it. "
    "The file goes to the folder you chose before. That is all for today, thank you for watching."
)
SENTENCES = [s.strip() + "." for s in SCRIPT.split(".") if s.strip()]
TALK = "Oh, hold on a second, I just need a sip of water, sorry about that."
LINE = re.compile(r'^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ) voice follow: heard ".*" \u2192 (\w+) at word ([\d.]+)$')


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout.strip()


def seconds(wav):
    return float(run("soxi", "-D", wav))


def speak(text, wav):
    run("espeak-ng", "-v", "en-us", "-s", "150", "-w", wav, text)


def make_reading(folder):
    """The reading's sound and when its talk off the script begins and ends in it."""
    pieces = [" ".join(SENTENCES[0:3]), SENTENCES[4], TALK, " ".join(SENTENCES[5:10])]
    files = []
    for i, text in enumerate(pieces):
        wav = os.path.join(folder, "piece%d.wav" % i)
        speak(text, wav)
        files.append(wav)
    talk_from = seconds(files[0]) + seconds(files[1])
    talk_to = talk_from + seconds(files[2])
    reading = os.path.join(folder, "reading.wav")
    run("sox", *files, "-r", "48000", "-c", "1", reading)
    return reading, talk_from, talk_to


def log_lines(path, start):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()[start:]
    except FileNotFoundError:
        return ""


def wait_for_log(path, start, text, limit):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if text in log_lines(path, start):
            return True
        time.sleep(0.05)
    return False


def stamp_seconds(stamp):
    return time.mktime(time.strptime(stamp, "%Y-%m-%dT%H:%M:%SZ")) - time.timezone


def panel_geometry():
    """The teleprompter panel's place on the screen: x, y, width, height, or None."""
    try:
        info = run("xwininfo", "-name", "Teleprompter")
    except subprocess.CalledProcessError:
        return None
    values = {}
    for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"), ("w", "Width"), ("h", "Height")):
        m = re.search(name + r":\s+(-?\d+)", info)
        if not m:
            return None
        values[key] = int(m.group(1))
    return values


class StatusWatch:
    """Grabs the panel's status row ten times a second and notes, at each grab, whether the
    microphone icon is green (following, or following in the reader's words) or white (waiting
    for the first words, off script, lost)."""

    STRIP = 28

    def __init__(self, geometry):
        self.width = geometry["w"] - geometry["w"] % 2
        x = geometry["x"]
        y = geometry["y"] + geometry["h"] - self.STRIP
        self.samples = []  # (wall time, green pixels, leftmost green x)
        self.process = subprocess.Popen(
            ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-framerate", "10", "-video_size",
             "%dx%d" % (self.width, self.STRIP), "-i", "%s+%d,%d" % (os.environ["DISPLAY"], x, y),
             "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        size = self.width * self.STRIP * 3
        while True:
            frame = self.process.stdout.read(size)
            if len(frame) < size:
                return
            stamp = time.time()
            green = 0
            left = None
            for row in range(0, self.STRIP, 2):
                base = row * self.width * 3
                for column in range(0, self.width, 2):
                    i = base + column * 3
                    r, g, b = frame[i], frame[i + 1], frame[i + 2]
                    if g > 120 and g > r + 60 and g > b + 50:
                        green += 1
                        left = column if left is None else min(left, column)
            self.samples.append((stamp, green, left))

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.thread.join(5)


def states_over_time(samples, played_at, talk_from, talk_to, reading_end):
    """False states from the grabs: the icon not green (off script or lost) from the first green
    grab to the reading's end, outside the talk off the script (from its start to 3 s after its
    end). Following in the reader's words has the green icon too: it is not told apart here."""
    timeline = [(t - played_at, green > 0, left) for t, green, left in samples]
    if not any(is_green and 0 <= t <= reading_end for t, is_green, _ in timeline):
        return None
    started = next(t for t, is_green, _ in timeline if is_green)
    false_states, false_seconds, shown = 0, 0.0, None
    previous_false = False
    for i, (t, is_green, left) in enumerate(timeline):
        if t < started or t > reading_end:
            previous_false = False
            continue
        wrong = not is_green
        in_talk = talk_from <= t <= talk_to + 3
        if wrong and in_talk and not is_green and shown is None:
            shown = round(t - talk_from, 2)
        is_false = wrong and not in_talk
        if is_false:
            step = (timeline[i + 1][0] - t) if i + 1 < len(timeline) else 0.1
            false_seconds += step
            if not previous_false:
                false_states += 1
        previous_false = is_false
    return {"false_states": false_states, "false_seconds": round(false_seconds, 1), "talk_shown_after": shown,
            "grabs": len(timeline)}


def one_reading(executable, reading, talk_from, talk_to):
    home = os.environ["HOME"]
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "quellcast", "quellcast.json")
    logs = os.path.join(os.environ["XDG_STATE_HOME"], "Quellcast", "Logs", "Quellcast.log")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w") as f:
        json.dump({"setupShown": True, "teleprompterEnabled": True, "teleprompterScript": SCRIPT,
                   "teleprompterFollowVoice": True, "teleprompterLanguage": "en",
                   "recordMicrophone": False}, f)
    start = len(log_lines(logs, 0))
    load = os.getloadavg()[0]
    app = subprocess.Popen([executable], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=home)
    try:
        if not wait_for_log(logs, start, "app: started (pid %d)" % app.pid, 60):
            return {"error": "the application did not start"}
        subprocess.run([executable, "quellcast://record?x=0&y=0&w=640&h=480&name=Reading&countdown=0"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        if not wait_for_log(logs, start, "voice follow: listening", 60):
            return {"error": "voice following never listened", "log": log_lines(logs, start)[-2000:]}
        geometry = None
        deadline = time.monotonic() + 30
        while geometry is None and time.monotonic() < deadline:
            geometry = panel_geometry()
            time.sleep(0.1)
        if geometry is None:
            return {"error": "no teleprompter panel on the screen"}
        watch = StatusWatch(geometry)
        time.sleep(1)
        played_at = time.time()
        subprocess.run(["paplay", "--device=voice", reading], check=True)
        time.sleep(3)
        watch.stop()
        grabbed = states_over_time(watch.samples, played_at, talk_from, talk_to, seconds(reading) + 2)
        subprocess.run([executable, "quellcast://stop"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)
        wait_for_log(logs, start, "recording stopped", 30)
    finally:
        app.terminate()
        try:
            app.wait(30)
        except subprocess.TimeoutExpired:
            app.kill()
    finals = []
    false_states = []
    for line in log_lines(logs, start).splitlines():
        m = LINE.match(line)
        if not m:
            continue
        at = stamp_seconds(m.group(1)) - played_at
        state = m.group(2)
        finals.append((round(at, 1), state, float(m.group(3))))
        in_talk = talk_from - 1 <= at <= talk_to + 3
        if state == "paraphrasing" or (state in ("offScript", "lost") and not in_talk):
            false_states.append((round(at, 1), state))
    return {"load": load, "finals": len(finals), "false_states_at_finals": false_states, "grabbed": grabbed}


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: desktop_readings.py QUELLCAST [READINGS]")
    executable = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    # The go-ahead for the keyboard and caret data a take asks for before it starts.
    run("gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
        "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>")
    module = run("pactl", "load-module", "module-null-sink", "sink_name=voice", "rate=48000", "channels=1")
    keep_awake = subprocess.Popen(["pacat", "--playback", "--device=voice", "--raw", "--latency-msec=20"],
                                  stdin=open("/dev/zero", "rb"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        run("pactl", "suspend-sink", "voice", "1")
        run("pactl", "suspend-sink", "voice", "0")
        run("pactl", "set-default-source", "voice.monitor")
        with tempfile.TemporaryDirectory() as folder:
            reading, talk_from, talk_to = make_reading(folder)
            results = [one_reading(executable, reading, talk_from, talk_to) for _ in range(count)]
    finally:
        keep_awake.terminate()
        run("pactl", "unload-module", module)
    grabbed = [r["grabbed"] for r in results if r.get("grabbed")]
    print(json.dumps({"executable": executable, "cores": os.cpu_count(), "readings": results,
                      "false_states": sum(g["false_states"] for g in grabbed),
                      "readings_with_false_states": sum(1 for g in grabbed if g["false_states"]),
                      "false_seconds": [g["false_seconds"] for g in grabbed],
                      "talk_shown_after": [g["talk_shown_after"] for g in grabbed]}, indent=1))

if __name__ == "__main__":
    main()
