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

What it reports comes from the application's own log: the state the tracker handed out at each
of the recogniser's final results ("voice follow: heard ... -> STATE at word N"). A state other
than following is false unless it falls within the talk off the script (from its start to 3 s
after its end, the log's stamps being whole seconds). Beside the figures: the core count and the
load average when each reading began.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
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
        played_at = time.time()
        subprocess.run(["paplay", "--device=voice", reading], check=True)
        time.sleep(3)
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
    return {"load": load, "finals": len(finals), "false_states": false_states,
            "talk_shown": any(s in ("offScript", "lost") and talk_from - 1 <= t <= talk_to + 3 for t, s, _ in finals)}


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
    false_total = sum(len(r.get("false_states", [])) for r in results)
    print(json.dumps({"executable": executable, "cores": os.cpu_count(), "readings": results,
                      "false_states": false_total,
                      "readings_with_false_states": sum(1 for r in results if r.get("false_states")),
                      "talk_shown_in": sum(1 for r in results if r.get("talk_shown"))}, indent=1))


if __name__ == "__main__":
    main()
