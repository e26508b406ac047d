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
when each reading began. From the panel's text, grabbed twenty times a second, the share of
the grabs in which the text moved that were torn (see TextWatch). Not measured here: the words
dimmed and the lag.
"""

import array
import ctypes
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
# The panel's line step at scale 1: 1.45 times the default type size of 32 px.
LINE_STEP = 32 * 1.45
LINE = re.compile(r'^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ) voice follow: heard ".*" \u2192 (\w+) at word ([\d.]+)$')


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout.strip()


def seconds(wav):
    return float(run("soxi", "-D", wav))


def speak(text, wav):
    run("espeak-ng", "-v", "en-us", "-s", "150", "-w", wav, text)


class _EspeakEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("unique_identifier", ctypes.c_uint), ("text_position", ctypes.c_int),
                ("length", ctypes.c_int), ("audio_position", ctypes.c_int), ("sample", ctypes.c_int),
                ("user_data", ctypes.c_void_p), ("id", ctypes.c_char * 8)]


def spoken_words(text):
    """When each word of `text` begins and ends as espeak-ng says it (US English, 150 words a
    minute, as the command line makes the reading): [(character offset, start, end)], seconds.
    The library gives each word's start; its end is the last 10 ms with sound before the next."""
    lib = ctypes.CDLL("libespeak-ng.so.1")
    if not getattr(spoken_words, "rate", None):
        spoken_words.rate = lib.espeak_Initialize(2, 0, None, 0)  # synchronous
        lib.espeak_SetVoiceByName(b"en-us")
        lib.espeak_SetParameter(1, 150, 0)  # the rate
    samples, starts = array.array("h"), []

    def collect(wav, count, events):
        i = 0
        while events[i].type != 0:
            if events[i].type == 1:  # a word
                starts.append((events[i].text_position - 1, events[i].audio_position / 1000))
            i += 1
        if count > 0:
            samples.extend(wav[:count])
        return 0

    callback = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_short), ctypes.c_int,
                                ctypes.POINTER(_EspeakEvent))(collect)
    lib.espeak_SetSynthCallback(callback)
    data = text.encode()
    lib.espeak_Synth(data, len(data) + 1, 0, 1, 0, 1 | 0x1000, None, None)
    lib.espeak_Synchronize()
    rate = spoken_words.rate
    window = rate // 100
    words = []
    for i, (offset, start) in enumerate(starts):
        until = starts[i + 1][1] if i + 1 < len(starts) else len(samples) / rate
        end = start
        last = int(until * rate)
        while last - window >= int(start * rate):
            chunk = samples[last - window:last]
            if (sum(v * v for v in chunk) / window) ** 0.5 > 300:
                end = last / rate
                break
            last -= window
        words.append((offset, start, end))
    return words


def script_words_of(text, first_word):
    """The script word each character offset of `text` begins, for a stretch of the script
    that begins at word `first_word`."""
    offsets, word = {}, first_word
    for m in re.finditer(r"\S+", text):
        offsets[m.start()] = word
        word += 1
    return offsets


def make_reading(folder):
    """The reading's sound, where the skipped sentence was left out, and when its talk off the
    script begins and ends in it."""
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
    return reading, seconds(files[0]), talk_from, talk_to


def reading_words():
    """The script words of the reading as spoken: {script word: (start, end)} in seconds of the
    reading (the talk off the script is no script word)."""
    firsts = [sum(len(x.split()) for x in SENTENCES[:k]) for k in range(len(SENTENCES) + 1)]
    pieces = [(" ".join(SENTENCES[0:3]), firsts[0]), (SENTENCES[4], firsts[4]), (TALK, None),
              (" ".join(SENTENCES[5:10]), firsts[5])]
    said, at = {}, 0.0
    for text, first in pieces:
        words = spoken_words(text)
        offsets = script_words_of(text, first) if first is not None else {}
        for offset, start, end in words:
            if offset in offsets:
                said[offsets[offset]] = (at + start, at + end)
        wav = tempfile.NamedTemporaryFile(suffix=".wav", delete=False).name
        speak(text, wav)
        at += seconds(wav)
        os.unlink(wav)
    return said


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


class DimBorder:
    """Where the dimming ends in each grab of the panel's text: the number of script words shown
    as read. The lines in the band where the text is not faded are cut into words at gaps of 6
    columns or more; a word is read (dimmed) when under a fifth of its columns reach the bright
    text's white. The script's lines are learnt from the grabs as they come into view, each as
    the widths of its words (a new line once seen alike in three grabs in a row right below the
    last line learnt), so a line is known wherever it is drawn; a grab with a piece narrower than
    a letter (letters cut apart) is not read, nor one whose dimming ends at the start of a line
    whose line before is not in the band (that line may end in words not yet read). A count is
    taken once two grabs in a row agree."""

    def __init__(self, width, height, panel_height):
        self.width, self.height, self.panel_height = width, height, panel_height
        self.lines, self.candidate = [], [None, 0]

    def words_of(self, frame, top, bottom):
        W = self.width
        columns = [max(frame[y * W + x] for y in range(top, bottom)) for x in range(30, W - 20)]
        words, start, gap, bright, inked = [], None, 0, 0, 0
        for i, v in enumerate(columns + [0] * 8):
            if v >= 40:
                if start is None:
                    start, bright, inked = i, 0, 0
                gap = 0
                inked += 1
                bright += v >= 200
            elif start is not None:
                gap += 1
                if gap >= 7:
                    words.append((i - gap + 1 - start, bright < 0.2 * inked))
                    start = None
        return words

    @staticmethod
    def alike(a, b, share):
        return len(a) == len(b) and sum(abs(x - y) <= 4 for x, y in zip(a, b)) >= share * len(a)

    def read(self, frame):
        W, H, PH = self.width, self.height, self.panel_height
        profile = [sum(1 for v in frame[y * W + 36:y * W + W - 28] if v > 30) for y in range(H)]
        rows = []
        for top, _, height in TextWatch.bands(profile, 0, H):
            if top > 0.16 * PH and top + height < 0.8 * PH and height > 11:
                words = self.words_of(frame, top, top + height)
                if words and min(w for w, _ in words) >= 8:
                    rows.append(([w for w, _ in words], [d for _, d in words]))
        if not self.lines:
            self.lines = [widths for widths, _ in rows]
        index = [next((i for i, known in enumerate(self.lines) if self.alike(known, widths, 0.8)), None)
                 for widths, _ in rows]
        for i in range(1, len(rows)):
            if index[i] is None and index[i - 1] == len(self.lines) - 1:
                fresh = rows[i][0]
                same = self.candidate[0] is not None and self.alike(self.candidate[0], fresh, 1)
                self.candidate = [fresh, self.candidate[1] + 1 if same else 1]
                if self.candidate[1] >= 3:
                    self.lines.append(fresh)
                    index[i] = len(self.lines) - 1
                    self.candidate = [None, 0]
                break
        for i, ((_, dims), line) in enumerate(zip(rows, index)):
            if line is not None and not all(dims):
                lead = 0
                while lead < len(dims) and dims[lead]:
                    lead += 1
                # A line that begins bright is where the dimming ends only when the line before
                # it is seen whole and dimmed: above the band it may end in words not yet read.
                if lead == 0 and line > 0 and not (i > 0 and index[i - 1] == line - 1 and all(rows[i - 1][1])):
                    return None
                return sum(len(known) for known in self.lines[:line]) + lead
        return None

    def over(self, frames, times):
        """(time, words shown as read) at each change, from the grabs and their times."""
        changes, last, pending = [], None, None
        for frame, t in zip(frames, times):
            count = self.read(frame)
            if count is None:
                continue
            if count == pending and count != last:
                changes.append((t, count))
                last = count
            pending = count
        return changes


def dimming_figures(changes, said):
    """From the changes of the dimming and when each script word was said: the words dimmed
    before they were said (with more than 0.1 s to spare: espeak-ng and the recogniser may put
    the border between two words a few hundredths apart), how early the earliest was, and each
    said word's lag (dimmed at minus its end), by word."""
    first_dimmed = {}
    for t, count in changes:
        for word in range(count):
            first_dimmed.setdefault(word, t)
    early, earliest = [], 0.0
    for word, t in sorted(first_dimmed.items()):
        begins = min((start for w, (start, _) in said.items() if w >= word), default=None)
        if begins is not None and begins - t > 0.1:
            early.append(word)
            earliest = max(earliest, begins - t)
    lags = {w: round(first_dimmed[w] - end, 2) for w, (_, end) in said.items() if w in first_dimmed}
    return early, round(earliest, 2), lags


class TextWatch:
    """Grabs the panel's text twenty times a second and judges each grab in which the text moved
    (a line of it is at another height than in the grab before) whole or torn. The text's lines
    all move together, so in a whole grab, within the band where the text is not faded: the
    lines step down by one line's height, a line sits at the same height in the left and the
    right half of the panel, each line keeps its ink as it moves (letters cut by the window's
    shape lose a part of it), and the text is all there (a grab with less than half the ink of
    the grabs on either side of it was taken while the panel was blank or half drawn). A grab
    that mixes two positions of the text, or shows it cut or half drawn, breaks one of these."""

    RATE = 20
    INK = bytes(1 if b > 30 else 0 for b in range(256))

    def __init__(self, geometry, line_step, folder):
        self.width = geometry["w"] - geometry["w"] % 2
        self.panel_height = geometry["h"]
        self.height = (int(geometry["h"] * 0.8)) // 2 * 2
        self.line_step = line_step
        self.frames = []  # (wall time, moving, torn, why)
        self.previous = None
        self.reference = []
        # Every grab is kept (greyscale, one after the other) with the times it was taken, for
        # reading the dimming afterwards; QC_BENCH_RAW names a folder to keep them in.
        self.stamps = []
        self.raw_name = os.path.join(os.environ.get("QC_BENCH_RAW") or folder, "text-%d" % int(time.time() * 1000))
        self.raw = open(self.raw_name + ".gray", "wb")
        self.process = subprocess.Popen(
            ["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-framerate", str(self.RATE), "-video_size",
             "%dx%d" % (self.width, self.height), "-i", "%s+%d,%d" % (os.environ["DISPLAY"], geometry["x"], geometry["y"]),
             "-f", "rawvideo", "-pix_fmt", "gray", "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    @staticmethod
    def bands(profile, first, last):
        """(top, centre of ink, height) of each run of inked rows wholly inside [first, last);
        a gap of a row or two (inside a descender's tail) does not end a run."""
        found, top, end, weight, moment = [], None, None, 0, 0
        for y in range(first, last):
            if profile[y] > 2:
                if top is not None and y - end > 3:
                    if top > first:
                        found.append((top, moment / weight, end + 1 - top))
                    top = None
                if top is None:
                    top, weight, moment = y, 0, 0
                end = y
                weight += profile[y]
                moment += profile[y] * y
        return found

    def judge(self, full, left, right):
        first, last = int(self.panel_height * 0.2), int(self.panel_height * 0.75)
        # (A run shorter than a quarter of a line is the tail of the descenders of a line above.)
        lines = [band for band in self.bands(full, first, last) if band[2] >= self.line_step / 4]
        for (top_a, _, _), (top_b, _, _) in zip(lines, lines[1:]):
            if abs((top_b - top_a) - self.line_step) > 3 and top_b - top_a < 2 * self.line_step - 3:
                return "lines %d px apart" % (top_b - top_a)
        halves = self.bands(left, first, last), self.bands(right, first, last)
        for _, centre, height in halves[0]:
            near = [c for _, c, h in halves[1] if abs(c - centre) < self.line_step / 2 and h > self.line_step / 3]
            if height > self.line_step / 3 and near and abs(near[0] - centre) > 4:
                return "a line %.0f px higher on one side" % abs(near[0] - centre)
        return None

    def lines_of(self, full):
        """(centre, ink) of each whole line in the band where the text is not faded."""
        first, last = int(self.panel_height * 0.2), int(self.panel_height * 0.75)
        return [(centre, sum(full[top:top + height])) for top, centre, height in self.bands(full, first, last)
                if height >= self.line_step / 4]

    def cut(self, lines):
        """A line with a fifth less ink than it had in the last whole grab (its letters cut)."""
        for centre, ink in lines:
            near = [i for c, i in self.reference if abs(c - centre) < self.line_step / 2]
            if near and ink < 0.8 * near[0]:
                return "a line with %d%% of its ink" % (100 * ink // near[0])
        return None

    def _read(self):
        size = self.width * self.height
        half = self.width // 2
        while True:
            frame = self.process.stdout.read(size)
            if len(frame) < size:
                return
            stamp = time.time()
            self.raw.write(frame)
            self.stamps.append(stamp)
            ink = frame.translate(self.INK)
            full, left, right = [], [], []
            for y in range(self.height):
                row = ink[y * self.width:(y + 1) * self.width]
                l = row[40:half].count(1)
                r = row[half:self.width - 30].count(1)
                left.append(l)
                right.append(r)
                full.append(l + r)
            # Moved: a line of the text is at another height (dimming words changes how much ink
            # a row has, not where the lines are).
            tops = [top for top, _, _ in self.bands(full, 0, self.height)]
            moving = self.previous is not None and tops != self.previous
            self.previous = tops
            why = self.judge(full, left, right) if moving else None
            lines = self.lines_of(full)
            if moving and why is None:
                why = self.cut(lines)
            if why is None:
                self.reference = lines
            total = sum(full[int(self.panel_height * 0.2):int(self.panel_height * 0.75)])
            self.frames.append((stamp, moving, why is not None, why, total))
            keep = os.environ.get("QC_BENCH_FRAMES")
            if keep and moving and len(self.frames) % (1 if why else 25) == 0:
                # The grab as a greyscale picture, to look at.
                name = "%s/%04d-%s.pgm" % (keep, len(self.frames), "torn" if why else "whole")
                with open(name, "wb") as f:
                    f.write(b"P5 %d %d 255\n" % (self.width, self.height) + frame)

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.thread.join(5)

    def keep(self, played_at):
        """Closes the kept grabs; the name they are kept under, without its extension."""
        self.raw.close()
        with open(self.raw_name + ".json", "w") as f:
            json.dump({"width": self.width, "height": self.height, "panel_height": self.panel_height,
                       "times": [round(t - played_at, 3) for t in self.stamps]}, f)
        return self.raw_name


    def summary(self, played_at, reading_end):
        # A grab with less than half the text of the grabs on either side of it caught the
        # panel blank or half drawn.
        frames = []
        for i, (stamp, moving, torn, why, total) in enumerate(self.frames):
            if 0 < i < len(self.frames) - 1 and moving and not torn:
                around = min(self.frames[i - 1][4], self.frames[i + 1][4])
                if total < 0.5 * around:
                    torn, why = True, "%d%% of the text of the grabs around it" % (100 * total // max(around, 1))
            if 0 <= stamp - played_at <= reading_end:
                frames.append((stamp, moving, torn, why))
        moving = [f for f in frames if f[1]]
        torn = [f for f in moving if f[2]]
        return {"grabs": len(frames), "moving": len(moving), "torn": len(torn),
                "torn_share": round(len(torn) / len(moving), 3) if moving else None,
                "torn_why": sorted({f[3] for f in torn})[:6]}


def dimming_of(kept, said):
    """The dimming figures of the grabs kept under `kept` (see TextWatch.keep)."""
    with open(kept + ".json") as f:
        meta = json.load(f)
    size = meta["width"] * meta["height"]
    border = DimBorder(meta["width"], meta["height"], meta["panel_height"])
    with open(kept + ".gray", "rb") as f:
        frames = iter(lambda: f.read(size), b"")
        changes = border.over((frame for frame in frames if len(frame) == size), meta["times"])
    early, earliest, lags = dimming_figures(changes, said)
    return {"dimmed_early": len(early), "early_words": early, "earliest": earliest, "lags": lags,
            "lines_learnt": sum(len(line) for line in border.lines)}


def states_over_time(samples, played_at, talk_from, talk_to, reading_end):
    """False states from the grabs: the icon not green (off script or lost) from the first green
    grab to the reading's end, outside the talk off the script (from its start to 3 s after its
    end). Following in the reader's words has the green icon too: it is not told apart here."""
    timeline = [(t - played_at, green > 0, left) for t, green, left in samples]
    if not any(is_green and 0 <= t <= reading_end for t, is_green, _ in timeline):
        return None
    started = next(t for t, is_green, _ in timeline if is_green)
    false_states, false_seconds, shown, false_at = 0, 0.0, None, []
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
                false_at.append([round(t, 1), 0])
            false_at[-1][1] = round(false_at[-1][1] + step, 2)
        previous_false = is_false
    return {"false_states": false_states, "false_seconds": round(false_seconds, 1), "talk_shown_after": shown,
            "grabs": len(timeline), "false_at": false_at}


def one_reading(executable, reading, talk_from, talk_to, said, folder):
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
        text = TextWatch(geometry, LINE_STEP, folder)
        time.sleep(1)
        played_at = time.time()
        subprocess.run(["paplay", "--device=voice", reading], check=True)
        time.sleep(3)
        watch.stop()
        text.stop()
        kept = text.keep(played_at)
        tearing = text.summary(played_at, seconds(reading) + 2)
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
    dimming = dimming_of(kept, said)
    if not os.environ.get("QC_BENCH_RAW"):
        os.unlink(kept + ".gray")
    return {"load": load, "finals": finals, "false_states_at_finals": false_states, "grabbed": grabbed,
            "tearing": tearing, "dimming": dimming}


def percentile(values, share):
    """The value at `share` of the sorted values, between the two nearest by linear
    interpolation (as tests/support/Percentile.h)."""
    if not values:
        return None
    ordered = sorted(values)
    at = share * (len(ordered) - 1)
    low = int(at)
    high = min(low + 1, len(ordered) - 1)
    return round(ordered[low] + (ordered[high] - ordered[low]) * (at - low), 2)


def moments(dimmings, said):
    """The lag at the moments a reader notices most, over all readings: median and 95th of the
    first four said words of the script (start), of the sentence after the skipped one (after
    a skip) and of the sentence after the talk (after talk), and of every said word of the
    second and third sentences (mid); with the words dimmed early in each reading."""
    first = [sum(len(x.split()) for x in SENTENCES[:k]) for k in range(len(SENTENCES) + 1)]

    def said_from(sentence, count):
        words = [w for w in sorted(said) if first[sentence] <= w < first[sentence + 1]]
        return words[:count] if count else words

    figures = {}
    for name, words in (("start", said_from(0, 4)), ("mid", said_from(1, 0) + said_from(2, 0)),
                        ("after_skip", said_from(4, 4)), ("after_talk", said_from(5, 4))):
        lags = [d["lags"][w] for d in dimmings for w in words if w in d["lags"]]
        figures[name] = {"median": percentile(lags, 0.5), "p95": percentile(lags, 0.95), "words": len(lags)}
    figures["dimmed_early"] = [d["dimmed_early"] for d in dimmings]
    figures["earliest"] = [d["earliest"] for d in dimmings]
    return figures


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--frames":
        # The dimming of grabs kept by an earlier run (QC_BENCH_RAW), oldest first.
        said = reading_words()
        kept = sorted(name[:-5] for name in os.listdir(sys.argv[2]) if name.endswith(".json"))
        dimmings = [dimming_of(os.path.join(sys.argv[2], name), said) for name in kept]
        print(json.dumps({"readings": dimmings, "moments": moments(dimmings, said)}, indent=1))
        return
    if len(sys.argv) < 2:
        sys.exit("usage: desktop_readings.py QUELLCAST [READINGS] | --frames FOLDER")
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
            reading, skip_at, talk_from, talk_to = make_reading(folder)
            said = reading_words()
            results = [one_reading(executable, reading, talk_from, talk_to, said, folder) for _ in range(count)]
    finally:
        keep_awake.terminate()
        run("pactl", "unload-module", module)
    grabbed = [r["grabbed"] for r in results if r.get("grabbed")]
    print(json.dumps({"executable": executable, "cores": os.cpu_count(), "skip_at": round(skip_at, 2),
                      "talk": [round(talk_from, 2), round(talk_to, 2)], "readings": results,
                      "false_states": sum(g["false_states"] for g in grabbed),
                      "readings_with_false_states": sum(1 for g in grabbed if g["false_states"]),
                      "false_seconds": [g["false_seconds"] for g in grabbed],
                      "talk_shown_after": [g["talk_shown_after"] for g in grabbed],
                      "torn_share": [r["tearing"]["torn_share"] for r in results if r.get("tearing")],
                      "load": [round(r["load"], 1) for r in results if "load" in r],
                      "moments": moments([r["dimming"] for r in results if r.get("dimming")], said)}, indent=1))

if __name__ == "__main__":
    main()
