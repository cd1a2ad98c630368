#!/usr/bin/env python3
"""Writes the capture sounds into resources/sounds/.

Short synthesized tones (16-bit mono PCM WAVE), drawn here rather than taken
from anywhere. The build copies them into the "sounds" folder beside the
executable. Run this script again after changing a sound and commit its
output:

    tools/make-sounds.py
"""
import math
import os
import struct
import wave

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "resources", "sounds")
RATE = 22050


def tone(freq, seconds, volume=0.45, decay=9.0):
    """A sine tone with a short attack and an exponential fade."""
    n = int(RATE * seconds)
    attack = int(RATE * 0.004)
    out = []
    for i in range(n):
        t = i / RATE
        envelope = math.exp(-decay * t) * min(1.0, i / attack if attack else 1.0)
        out.append(volume * envelope * math.sin(2 * math.pi * freq * t))
    return out


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def delayed(samples, seconds):
    return [0.0] * int(RATE * seconds) + samples


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples)
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    os.makedirs(OUT, exist_ok=True)
    # A rising two-note chime.
    write("sound1.wav", mix(tone(880, 0.22), delayed(tone(1318.5, 0.30), 0.09)))
    # A short click.
    write("sound2.wav", tone(2200, 0.05, decay=60.0))
    # A soft low pop.
    write("sound3.wav", mix(tone(440, 0.18, decay=20.0), tone(660, 0.12, volume=0.2, decay=25.0)))


if __name__ == "__main__":
    main()
