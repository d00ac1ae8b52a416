#!/usr/bin/env python3
"""Writes the interface sounds and the background loop into resources/audio/.

Run from the repository root: python3 scripts/make-sounds.py
Everything is synthesised here from sine tones (standard library only), 22050 Hz mono 16-bit.
The .wav files it writes are the ones committed; run it again only to change the sounds.
"""
import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "audio")


def note(name):
    """Frequency of a note such as "A4" or "C#5"."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def tone(buf, start, freq, length, volume, attack=0.008, decay=6.0, wrap=False, harmonics=(1.0, 0.25, 0.08)):
    """Adds a soft bell-like tone: quick attack, exponential decay, a few quiet overtones."""
    first = int(start * RATE)
    count = int(length * RATE)
    for i in range(count):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        # A short fade at the very end so nothing clicks when the tone is cut.
        tail = min(1.0, (count - i) / (0.01 * RATE))
        s = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        j = first + i
        if wrap:
            j %= len(buf)
        elif j >= len(buf):
            break
        buf[j] += volume * env * tail * s


def write(name, buf, peak=0.7):
    top = max(1e-9, max(abs(v) for v in buf))
    scale = peak / top
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, v * scale)) * 32767)) for v in buf))


def blank(seconds):
    return [0.0] * int(seconds * RATE)


def effects():
    # A soft, short tick for every button.
    b = blank(0.12)
    tone(b, 0, note("E6"), 0.12, 1.0, attack=0.002, decay=40, harmonics=(1.0, 0.15))
    write("button", b, 0.55)

    # Two notes up: a panel opening.
    b = blank(0.3)
    tone(b, 0.0, note("G5"), 0.2, 1.0, decay=18)
    tone(b, 0.08, note("C6"), 0.22, 1.0, decay=14)
    write("openClose", b, 0.55)

    # A bright rising major arpeggio for a level passed.
    b = blank(0.9)
    for k, n in enumerate(["C5", "E5", "G5", "C6"]):
        tone(b, k * 0.11, note(n), 0.9 - k * 0.11, 1.0, decay=5)
    tone(b, 0.33, note("E6"), 0.55, 0.4, decay=5)
    write("win", b, 0.65)

    # A gentle falling minor third, kind rather than harsh.
    b = blank(0.8)
    tone(b, 0.0, note("E5"), 0.4, 1.0, decay=6)
    tone(b, 0.22, note("C#5"), 0.58, 1.0, decay=5)
    tone(b, 0.22, note("A4"), 0.58, 0.5, decay=5)
    write("fail", b, 0.55)

    # Sparkling coins: quick high notes.
    b = blank(0.6)
    for k, n in enumerate(["E6", "G6", "B6", "E7"]):
        tone(b, k * 0.06, note(n), 0.6 - k * 0.06, 0.8, attack=0.003, decay=9, harmonics=(1.0, 0.1))
    write("getAward", b, 0.6)


def music():
    # 16 beats at 80 per minute: a 12-second loop of soft pads and a music-box arpeggio.
    beat = 0.75
    loop = blank(16 * beat)
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    for c, chord in enumerate(chords):
        start = c * 4 * beat
        for n in chord:
            tone(loop, start, note(n), 4 * beat + 1.0, 0.22, attack=0.4, decay=0.55, wrap=True,
                 harmonics=(1.0, 0.1))
        tone(loop, start, note(chord[0]) / 2, 4 * beat, 0.25, attack=0.05, decay=0.8, wrap=True,
             harmonics=(1.0,))
        pattern = [chord[0], chord[1], chord[2], chord[1]]
        for k in range(8):
            n = pattern[k % 4]
            freq = note(n) * 2
            tone(loop, start + k * beat / 2, freq, 1.4, 0.16 if k % 2 == 0 else 0.11, attack=0.004,
                 decay=3.2, wrap=True, harmonics=(1.0, 0.2))
    write("music_bg", loop, 0.45)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    effects()
    music()
