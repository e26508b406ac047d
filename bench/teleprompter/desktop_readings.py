#!/usr/bin/env python3
"""Readings through the real executable on the test desktop, the voice coming from a virtual
microphone.

Run inside the test desktop:
    tests/harness/desktop /usr/bin/python3 bench/teleprompter/desktop_readings.py QUELLCAST [options]

Readers of several kinds: three scripts (`tour`, the ten sentences this bench began with;
`meeting`, twelve sentences with a name, two cities, times and counts; `server`, a technical one
with a port number, status codes and "hit undo"), read by espeak-ng in a US or a British voice, at
130 or 180 words a minute, after a lead of silence (0, 1 or 5 s of the reading's own silence after
the panel shows and listening began), into a null sink whose monitor is the default input, with
or without a faint noise floor (white noise at -49 dBFS, a real microphone's hiss, under
everything from before listening begins). What is read: `perfect`, the script as written;
`talk`, the first half, about 10 s of talk that is not the script, then the rest; `paraphrase`,
the first half, one sentence in other words, then the rest; `skiptalk`, the reading the bench
began with (sentences 1 to 3 of `tour`, the fourth skipped, the fifth, talk, 6 to 10).
The `server` script is kept out of the tuning (nothing in the tracker or the recogniser was
tried on it before its figures were read): its figures are given apart.

Each reading starts the application with the teleprompter on and following the voice, starts a
take, plays the reading and stops the take 3 s after the voice ends. What it reports, per reading
and over the word-perfect readings of the tuned and the held-out scripts:
- from the panel's text, grabbed twenty times a second, the dimming: each said word's lag (dimmed
  at minus when espeak-ng ended it, by its own word events), the first four words' (the start),
  the words dimmed before they were said, whether the last word was dimmed; after talk, how long
  after the first word read again the dimming moved into the script again (the return);
- from the panel's status row, grabbed ten times a second, how often and how long the
  microphone icon was not green (off script, lost) while the reader was on the script;
- from the application's own log, the state at each of the recogniser's final results ("voice
  follow: heard ... -> STATE at word N"): "paraphrasing" (shown "Following (in your words)") for a
  reader who reads as written, or off script and lost outside the talk, are false states;
- the torn share of the grabs in which the text moved, the core count and the load average.
`--long WORDS` instead times a script of that many words: from the take's start to the panel on
the screen and to listening, and whether the first sentence read is then followed. The long script
is the three scripts over and over, numbered; with `--vocabulary` it is the tour's first sentences
and then sentences of words drawn from the recogniser's dictionary (its commonest the likeliest),
so that it holds as many different words as a long text of its own would.
"""

import argparse
import array
import ctypes
import json
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import wave

SCRIPTS = {
    "tour": (
        "Welcome to this short tour of the new editor. Open the settings menu and choose a color for the timeline. "
        "Then press the save button to keep your changes. Now we look at the list of recent files. "
        "Pick the first one and open it in a new window. The preview shows every frame of your take. "
        "Drag the yellow handle to trim the start of the clip. Export the movie when you are happy with it. "
        "The file goes to the folder you chose before. That is all for today, thank you for watching."),
    "meeting": (
        "Good morning, my name is Clara Jensen and I work for a small studio in Rotterdam. "
        "Every Monday at 10 the twelve of us meet for twenty minutes. "
        "Last week we shipped 4 releases and closed 31 tickets. "
        "Today I will show you how we plan a release in three steps. "
        "First, open the board and filter it by the label urgent. "
        "You should now see seven cards in the first column. "
        "Drag the top two cards into the column called this week. "
        "At half past two the build starts on its own. "
        "It takes about 18 minutes on a quiet day. "
        "When it is done, you get a message with a green tick. "
        "If the tick is red, call Marco at our office in Lisbon. "
        "That is the whole routine, and it saves us an hour every week."),
    "server": (
        "Start the local server from the terminal with the run command. "
        "It listens on port 8080 unless you give it another one. "
        "Open the browser and go to the address on the first line. "
        "If the page shows a 404 status code, the path is wrong. "
        "Check the routes file and look for a missing slash. "
        "Now change the title in the config file and save it. "
        "The page reloads by itself within a second or two. "
        "If you made a mistake, just hit undo and save again. "
        "A 500 error means the server itself has failed. "
        "Read the last lines of the log to find out why. "
        "When you are done, stop the server with control C."),
}
HELD_OUT = {"server"}
TALK = "Oh, hold on a second, I just need a sip of water, sorry about that."
LONG_TALK = ("Oh, hold on, somebody is at the door. Sorry about that, it was the neighbour with a parcel for "
             "the people upstairs, they are never at home during the day.")
PARAPHRASES = {
    "tour": "Next up we take a peek at the files you opened lately.",
    "meeting": "Right now there should be seven cards showing in column one.",
    "server": "Then edit the config file so the title reads differently, and save.",
}
# The panel's line step at scale 1: 1.45 times the default type size of 32 px.
LINE_STEP = 32 * 1.45
LINE = re.compile(r'^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ) voice follow: heard ".*" \u2192 (\w+) at word ([\d.]+)$')


def sentences_of(script):
    return [m.group(0).strip() for m in re.finditer(r"[^.]+\.", script)]


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout.strip()


def seconds(wav):
    return float(run("soxi", "-D", wav))


class _EspeakEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("unique_identifier", ctypes.c_uint), ("text_position", ctypes.c_int),
                ("length", ctypes.c_int), ("audio_position", ctypes.c_int), ("sample", ctypes.c_int),
                ("user_data", ctypes.c_void_p), ("id", ctypes.c_char * 8)]


class _EspeakVoice(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("languages", ctypes.c_char_p), ("identifier", ctypes.c_char_p),
                ("gender", ctypes.c_ubyte), ("age", ctypes.c_ubyte), ("variant", ctypes.c_ubyte),
                ("xx1", ctypes.c_ubyte), ("score", ctypes.c_int), ("spare", ctypes.c_void_p)]


_espeak = {}


def synthesize(text, voice, rate):
    """espeak-ng saying `text` in `voice` at `rate` words a minute: (samples, sample rate, words)
    with words [(character offset, start, end)] in seconds, from espeak-ng's own word events; a
    word's end is the last 10 ms with sound before the next word."""
    if not _espeak:
        lib = ctypes.CDLL("libespeak-ng.so.1")
        _espeak["lib"], _espeak["rate"] = lib, lib.espeak_Initialize(2, 0, None, 0)  # synchronous
    lib = _espeak["lib"]
    if _espeak.get("voice") != voice:
        wanted = _EspeakVoice(languages=voice.encode())
        lib.espeak_SetVoiceByProperties(ctypes.byref(wanted))
        _espeak["voice"] = voice
    lib.espeak_SetParameter(1, rate, 0)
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
    sample_rate = _espeak["rate"]
    window = sample_rate // 100
    words = []
    for i, (offset, start) in enumerate(starts):
        until = starts[i + 1][1] if i + 1 < len(starts) else len(samples) / sample_rate
        end = start
        last = int(until * sample_rate)
        while last - window >= int(start * sample_rate):
            chunk = samples[last - window:last]
            if (sum(v * v for v in chunk) / window) ** 0.5 > 300:
                end = last / sample_rate
                break
            last -= window
        words.append((offset, start, end))
    return samples, sample_rate, words


def script_words_of(text, first_word):
    """The script word each character offset of `text` begins, for a stretch of the script
    that begins at word `first_word`."""
    offsets, word = {}, first_word
    for m in re.finditer(r"\S+", text):
        offsets[m.start()] = word
        word += 1
    return offsets


def pieces_of(name, kind):
    """What is read: [(text, first script word, or None for words that are not the script's)],
    and the index of the piece of talk off the script (None when there is none)."""
    sentences = sentences_of(SCRIPTS[name])
    first = [sum(len(x.split()) for x in sentences[:k]) for k in range(len(sentences) + 1)]
    half = len(sentences) // 2
    if kind == "perfect":
        return [(" ".join(sentences), 0)], None
    if kind == "talk":
        return [(" ".join(sentences[:half]), 0), (LONG_TALK, None), (" ".join(sentences[half:]), first[half])], 1
    if kind == "paraphrase":
        return [(" ".join(sentences[:half]), 0), (PARAPHRASES[name], None),
                (" ".join(sentences[half + 1:]), first[half + 1])], 1
    if kind == "skiptalk":
        return [(" ".join(sentences[0:3]), 0), (sentences[4], first[4]), (TALK, None),
                (" ".join(sentences[5:]), first[5])], 2
    raise ValueError(kind)


def make_reading(folder, name, kind, voice, rate, lead):
    """The reading's sound (48 kHz, mono) after `lead` seconds of silence; the script words as
    said, {script word: (start, end)} in seconds of the sound; and when its talk off the script
    begins and ends (None without talk)."""
    pieces, talk_piece = pieces_of(name, kind)
    all_samples, said, talk, sample_rate = array.array("h"), {}, None, 0
    for index, (text, first) in enumerate(pieces):
        samples, sample_rate, words = synthesize(text, voice, rate)
        if not all_samples:
            all_samples.extend([0] * int(lead * sample_rate))
        at = len(all_samples) / sample_rate
        offsets = script_words_of(text, first) if first is not None else {}
        for offset, start, end in words:
            if offset in offsets:
                said[offsets[offset]] = (at + start, at + end)
        if index == talk_piece:
            talk = (at + words[0][1], at + words[-1][2])
        all_samples.extend(samples)
    raw = os.path.join(folder, "reading-%s-%s-%s-%d.wav" % (name, kind, voice, rate))
    with wave.open(raw, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(sample_rate)
        f.writeframes(all_samples.tobytes())
    reading = raw[:-4] + "-48k.wav"
    run("sox", raw, "-r", "48000", "-c", "1", reading)
    return reading, said, talk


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
    last line learnt), so a line is known wherever it is drawn; a grab with two pieces narrower
    than a letter (letters cut apart; one alone is a word like "I", 4 px wide) is not read, nor
    one whose dimming ends at the start of a line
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
                if words and sum(1 for w, _ in words if w < 8) < 2:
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
    last = None

    def frames_of(f):
        nonlocal last
        for frame in iter(lambda: f.read(size), b""):
            if len(frame) == size:
                last = frame
                yield frame

    with open(kept + ".gray", "rb") as f:
        changes = border.over(frames_of(f), meta["times"])
    early, earliest, lags = dimming_figures(changes, said)
    return {"dimmed_early": len(early), "early_words": early, "earliest": earliest, "lags": lags,
            "lines_learnt": sum(len(line) for line in border.lines), "all_dimmed_at_end": all_dimmed(border, last)}


def all_dimmed(border, frame):
    """Whether the grab shows every word dimmed, wherever in the panel it is drawn (a script
    read to its end scrolls its last line above the band the dimming is read in)."""
    if frame is None:
        return None
    W, H = border.width, border.height
    profile = [sum(1 for v in frame[y * W + 36:y * W + W - 28] if v > 30) for y in range(H)]
    # (A run is told once the next one begins: one inked row past the end tells the last.)
    profile += [0] * 5 + [10]
    words = [w for top, _, height in TextWatch.bands(profile, 0, H + 6) if height > 11 and top + height <= H
             for w in border.words_of(frame, top, top + height) if w[0] >= 8]
    return bool(words) and all(dimmed for _, dimmed in words)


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


STATE = re.compile(r'^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ) voice follow: now (\w+) at word ([\d.]+)$')


def write_settings(script):
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "quellcast", "quellcast.json")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w") as f:
        json.dump({"setupShown": True, "teleprompterEnabled": True, "teleprompterScript": script,
                   "teleprompterFollowVoice": True, "teleprompterLanguage": "en",
                   "recordMicrophone": False, "recordLinks": "allowed"}, f)


def logs_path():
    return os.path.join(os.environ["XDG_STATE_HOME"], "Quellcast", "Logs", "Quellcast.log")


def start_app(executable):
    """The application started and a take begun: (process, log offset, take started at), or an
    error's text."""
    start = len(log_lines(logs_path(), 0))
    app = subprocess.Popen([executable], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=os.environ["HOME"])
    if not wait_for_log(logs_path(), start, "app: started (pid %d)" % app.pid, 60):
        stop_app(app)
        return "the application did not start"
    began = time.time()
    subprocess.run([executable, "quellcast://record?x=0&y=0&w=640&h=480&name=Reading&countdown=0"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    return app, start, began


def stop_app(app):
    app.terminate()
    try:
        app.wait(30)
    except subprocess.TimeoutExpired:
        app.kill()


def wait_for_panel(limit=60):
    geometry, deadline = None, time.monotonic() + limit
    while geometry is None and time.monotonic() < deadline:
        geometry = panel_geometry()
        if geometry is None:
            time.sleep(0.05)
    return geometry


def one_reading(executable, case, reading, said, talk, word_count, folder):
    write_settings(SCRIPTS[case["script"]])
    load = os.getloadavg()[0]
    started = start_app(executable)
    if isinstance(started, str):
        return {"error": started}
    app, start, _ = started
    logs = logs_path()
    talk_from, talk_to = talk if talk else (float("inf"), float("inf"))
    try:
        if not wait_for_log(logs, start, "voice follow: listening", 60):
            return {"error": "voice following never listened", "log": log_lines(logs, start)[-2000:]}
        listening_at = time.time()
        geometry = wait_for_panel(30)
        if geometry is None:
            return {"error": "no teleprompter panel on the screen"}
        watch = StatusWatch(geometry)
        text = TextWatch(geometry, LINE_STEP, folder)
        time.sleep(0.3)  # the grabs under way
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
        stop_app(app)
    finals, false_states, changes = [], [], []
    for line in log_lines(logs, start).splitlines():
        m = LINE.match(line) or STATE.match(line)
        if not m:
            continue
        at = round(stamp_seconds(m.group(1)) - played_at, 1)
        state = m.group(2)
        (finals if LINE.match(line) else changes).append((at, state, float(m.group(3))))
        in_talk = talk_from - 1 <= at <= talk_to + 3
        if state == "paraphrasing" or (state in ("offScript", "lost") and not in_talk):
            false_states.append((at, state))
    if os.environ.get("QC_BENCH_RAW"):
        # The application's log of the reading beside its grabs, and the sound played with the
        # script words' times in it, to replay it through the recogniser.
        with open(kept + ".log", "w") as f:
            f.write(log_lines(logs, start))
        shutil.copyfile(reading, kept + ".wav")
        with open(kept + ".said.json", "w") as f:
            json.dump({"case": case, "lead": case["lead"], "talk": talk,
                       "said": {w: list(times) for w, times in sorted(said.items())}}, f)
    dimming = dimming_of(kept, said)
    if not os.environ.get("QC_BENCH_RAW"):
        os.unlink(kept + ".gray")
    figures = {"load": round(load, 1), "speech_after_listening": round(played_at + case["lead"] - listening_at, 2),
               "finals": finals, "states": changes, "false_states_in_log": false_states, "grabbed": grabbed,
               "tearing": tearing, "dimming": {k: v for k, v in dimming.items() if k != "lags"}}
    lags = dimming["lags"]
    words = sorted(said)
    figures["start_lags"] = [lags.get(w) for w in words[:4]]
    figures["lags"] = [lags[w] for w in words if w in lags]
    figures["undimmed"] = [w for w in words if w not in lags]
    # The last word's dimming is seen in the grabs of the reading's end, wherever its line is.
    figures["last_word_dimmed"] = (word_count - 1) in lags or bool(dimming["all_dimmed_at_end"])
    if talk:
        after = [w for w in words if said[w][0] > talk_to]
        if after:
            first = after[0]
            dims = [lags[w] + said[w][1] for w in after if w in lags]
            figures["return_after"] = round(min(dims) - said[first][0], 2) if dims else None
        figures["states_in_talk"] = sorted({s for t, s, _ in changes + finals if talk_from - 0.5 <= t <= talk_to + 3})
        figures["lost_shown"] = any(s == "lost" for _, s, _ in changes + finals)
    return figures


def percentile(values, share):
    """The value at `share` of the sorted values, between the two nearest by linear
    interpolation (as tests/support/Percentile.h)."""
    values = [v for v in values if v is not None]
    if not values:
        return None
    ordered = sorted(values)
    at = share * (len(ordered) - 1)
    low = int(at)
    high = min(low + 1, len(ordered) - 1)
    return round(ordered[low] + (ordered[high] - ordered[low]) * (at - low), 2)


def summary(results):
    """Over a set of readings: the start's and every word's lag (median, 95th), the readings
    with a false state, the words dimmed early, the readings whose last word was dimmed, the
    return after talk."""
    done = [r for r in results if "error" not in r]
    starts = [lag for r in done for lag in r["start_lags"]]
    # A word never seen dimmed (its line gone by first) is counted apart.
    never = sum(1 for lag in starts if lag is None)
    starts = [lag for lag in starts if lag is not None]
    lags = [lag for r in done for lag in r["lags"]]

    def false_count(r):
        grabbed = r["grabbed"]["false_states"] if r.get("grabbed") else 0
        return max(grabbed, len(r["false_states_in_log"]))

    return {"readings": len(results), "failed": len(results) - len(done),
            "start_median": percentile(starts, 0.5), "start_p95": percentile(starts, 0.95),
            "start_words_never_dimmed": never,
            "lag_median": percentile(lags, 0.5), "lag_p95": percentile(lags, 0.95),
            "readings_with_false_states": sum(1 for r in done if false_count(r)),
            "false_states": sum(false_count(r) for r in done),
            "dimmed_early": sum(r["dimming"]["dimmed_early"] for r in done),
            "earliest": max([r["dimming"]["earliest"] for r in done], default=None),
            "last_word_dimmed": "%d of %d" % (sum(1 for r in done if r["last_word_dimmed"]), len(done)),
            "return_after": [r.get("return_after") for r in done if "return_after" in r],
            "lost_shown": sum(1 for r in done if r.get("lost_shown"))}


class Microphone:
    """The null sink whose monitor is the default input, kept running by a stream of digital
    silence, or of the noise floor."""

    def __init__(self):
        self.module = run("pactl", "load-module", "module-null-sink", "sink_name=voice", "rate=48000", "channels=1")
        self.floor, self.feeder, self.source = None, None, None
        self.set_floor(None)
        time.sleep(0.5)
        run("pactl", "suspend-sink", "voice", "1")
        run("pactl", "suspend-sink", "voice", "0")
        run("pactl", "set-default-source", "voice.monitor")

    def set_floor(self, dbfs):
        if self.feeder is not None and dbfs == self.floor:
            return
        self.close_feed()
        self.floor = dbfs
        play = ["pacat", "--playback", "--device=voice", "--raw", "--rate=48000", "--channels=1",
                "--format=s16le", "--latency-msec=20"]
        if dbfs is None:
            self.feeder = subprocess.Popen(play, stdin=open("/dev/zero", "rb"), stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
        else:
            # sox's white noise is even over [-vol, vol]: its RMS is vol / sqrt(3).
            vol = 10 ** (dbfs / 20) * 3 ** 0.5
            self.source = subprocess.Popen(["sox", "-q", "-n", "-r", "48000", "-c", "1", "-b", "16", "-e", "signed",
                                            "-t", "raw", "-", "synth", "36000", "whitenoise", "vol", "%.6f" % vol],
                                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.feeder = subprocess.Popen(play, stdin=self.source.stdout, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
            # Only the player reads the noise: sox ends with it.
            self.source.stdout.close()
        time.sleep(0.3)

    def close_feed(self):
        for p in (self.feeder, self.source):
            if p is not None:
                p.kill()
                p.wait()
        self.feeder = self.source = None

    def close(self):
        self.close_feed()
        run("pactl", "unload-module", self.module)


DICTIONARY = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"


def drawn_sentence(draw, vocabulary):
    """A sentence of 6 to 18 words drawn from the dictionary's words, the first ones likeliest."""
    words = draw.choices(vocabulary[0], vocabulary[1], k=draw.randint(6, 18))
    return " ".join([words[0].capitalize()] + words[1:]) + "."


def long_script(words, paragraph, vocabulary=False):
    """A script of about `words` words: the three scripts over and over, each sentence numbered
    so no two are alike, a paragraph every `paragraph` sentences (0: one paragraph); or, with
    `vocabulary`, the tour's sentences and then sentences drawn from the dictionary (the same
    ones on every run)."""
    sentences = [x for name in ("tour", "meeting", "server") for x in sentences_of(SCRIPTS[name])]
    tour = len(sentences_of(SCRIPTS["tour"]))
    drawn = None
    if vocabulary:
        with open(DICTIONARY) as source:
            known = [line.split(" ", 1)[0] for line in source]
        known = sorted({w for w in known if re.fullmatch(r"[a-z']+", w)})
        draw = random.Random(7)
        draw.shuffle(known)
        known = known[:40000]
        drawn = (draw, (known, [1 / (i + 1) ** 1.05 for i in range(len(known))]))
    out, count, n = [], 0, 0
    while count < words:
        sentence = sentences[n % len(sentences)]
        if drawn and n >= tour:
            sentence = drawn_sentence(*drawn)
        elif n >= len(sentences):
            sentence = sentence[:-1] + ", part %d." % (n // len(sentences))
        out.append(sentence)
        count += len(sentence.split())
        n += 1
        if paragraph and n % paragraph == 0:
            out.append("\n\n")
    return " ".join(out)


def long_reading(executable, words, paragraph, vocabulary, folder):
    """The take's start to the panel and to listening with a script of `words` words; then the
    first sentence read: whether it is followed (the status green), and whether a line hot key
    moves the text."""
    script = long_script(words, paragraph, vocabulary)
    write_settings(script)
    load = os.getloadavg()[0]
    started = start_app(executable)
    if isinstance(started, str):
        return {"error": started}
    app, start, began = started
    logs = logs_path()
    figures = {"words": len(script.split()), "different": len({w.strip(".,").lower() for w in script.split()}),
               "load": round(load, 1)}
    try:
        geometry = wait_for_panel(90)
        figures["panel_after"] = round(time.time() - began, 2) if geometry else None
        if not wait_for_log(logs, start, "voice follow: listening", 90):
            figures["listening_after"] = None
            return figures
        figures["listening_after"] = round(time.time() - began, 2)
        if geometry is None:
            return figures
        watch = StatusWatch(geometry)
        reading, said, _ = make_reading(folder, "tour", "perfect", "en-us", 150, 0.5)
        first_sentence = os.path.join(folder, "first.wav")
        run("sox", reading, first_sentence, "trim", "0", "%.2f" % (said[sorted(said)[6]][1] + 1.5))
        played_at = time.time()
        subprocess.run(["paplay", "--device=voice", first_sentence], check=True)
        time.sleep(2)
        greens = [t - played_at for t, green, _ in watch.samples if green > 0 and t >= played_at]
        figures["followed_after"] = round(greens[0], 2) if greens else None
        watch.stop()
        shot = lambda: subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-video_size",
                                       "%dx%d" % (geometry["w"] - geometry["w"] % 2, geometry["h"] // 2 * 2),
                                       "-i", "%s+%d,%d" % (os.environ["DISPLAY"], geometry["x"], geometry["y"]),
                                       "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"],
                                      capture_output=True).stdout
        first = shot()
        run("xdotool", "key", "ctrl+alt+bracketright")
        moved = False
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and not moved:
            time.sleep(0.2)
            moved = shot() != first
        figures["line_key_moved_text"] = moved
        subprocess.run([executable, "quellcast://stop"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)
        wait_for_log(logs, start, "recording stopped", 30)
    finally:
        stop_app(app)
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("executable")
    parser.add_argument("--scripts", default="tour,meeting,server")
    parser.add_argument("--voices", default="en-us,en-gb")
    parser.add_argument("--rates", default="130,180")
    parser.add_argument("--leads", default="1,5")
    parser.add_argument("--noise", default="off", help="off, on or both (a -49 dBFS floor)")
    parser.add_argument("--kinds", default="perfect")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--long", type=int, default=0, help="time a script of this many words instead")
    parser.add_argument("--paragraph", type=int, default=8, help="the long script's sentences a paragraph (0: one)")
    parser.add_argument("--vocabulary", action="store_true",
                        help="the long script's sentences after the tour's drawn from the recogniser's dictionary")
    args = parser.parse_args()
    executable = os.path.abspath(args.executable)
    # The go-ahead for the keyboard and caret data a take asks for before it starts.
    run("gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
        "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>")
    microphone = Microphone()
    results = []
    try:
        with tempfile.TemporaryDirectory() as folder:
            if args.long:
                figures = [long_reading(executable, args.long, args.paragraph, args.vocabulary, folder)
                           for _ in range(args.repeat)]
                print(json.dumps({"executable": executable, "cores": os.cpu_count(), "long": figures}, indent=1))
                return
            floors = {"off": [None], "on": [-49.0], "both": [None, -49.0]}[args.noise]
            for floor in floors:
                microphone.set_floor(floor)
                for name in args.scripts.split(","):
                    for kind in args.kinds.split(","):
                        if kind == "skiptalk" and name != "tour":
                            continue
                        for voice in args.voices.split(","):
                            for rate in (int(r) for r in args.rates.split(",")):
                                for lead in (float(x) for x in args.leads.split(",")):
                                    reading, said, talk = make_reading(folder, name, kind, voice, rate, lead)
                                    words = sum(len(x.split()) for x in sentences_of(SCRIPTS[name]))
                                    case = {"script": name, "kind": kind, "voice": voice, "rate": rate,
                                            "lead": lead, "noise": floor}
                                    for _ in range(args.repeat):
                                        figures = one_reading(executable, case, reading, said, talk, words, folder)
                                        results.append(dict(case, **figures))
                                        print(json.dumps(results[-1]), file=sys.stderr, flush=True)
    finally:
        microphone.close()
    perfect = [r for r in results if r["kind"] == "perfect"]
    report = {"executable": executable, "cores": os.cpu_count(),
              "load": [r.get("load") for r in results], "readings": results,
              "tuned_perfect": summary([r for r in perfect if r["script"] not in HELD_OUT]),
              "held_out_perfect": summary([r for r in perfect if r["script"] in HELD_OUT])}
    for kind in ("talk", "paraphrase", "skiptalk"):
        of_kind = [r for r in results if r["kind"] == kind]
        if of_kind:
            report[kind] = summary(of_kind)
    print(json.dumps(report, indent=1))


if __name__ == "__main__":
    main()
