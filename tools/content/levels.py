#!/usr/bin/python3
"""Measures what a player hears at the default volumes: the title's and the academy's music
and the sounds of a shot, each as the mixer plays them (data times the sound's volume times its
volume group's), and the two together.

The mixer's gain is linear: a sample's value times the sound's volume times its group's volume,
on the side a sound is panned to at full level and on the other at 1 - |pan|. The defaults are
the shell's: effects 0.75, music 0.4 (a new player's settings start from them).

A shot is played as a script of the field's events (seconds from the release): the launch,
the knocks of the shot piece, the pieces of its colour catching fire one after another, and
their bursts a fuse of 1.5 s later. Each event names the sound the data gives it (an impact at
the volume its strength gives; a sound sprite at volume 1); a file the data lacks is silent, as
in the game, so the same script measures the data before and after a change.

Levels are in dBFS of the mixer's output (1.0 = full scale): the peak of either side, the RMS of
the whole (music) and the loudest RMS over 100 ms (both), so a short knock and a long loop compare
on the same footing.

Run from anywhere with Debian's Python, NumPy and oggdec (tools/content/install):
tools/content/levels.py [DATA_DIR]
"""

import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
EFFECTS = 0.75
MUSIC = 0.4
WINDOW = int(0.1 * RATE)

# (time, sound, volume, pan): a shot into a group of three of its colour, hitting it hard,
# bouncing off a wall and touching a piece of another colour on its way out.
SHOT = [
    (0.00, "sound/ignite.wav", 1.0, -0.2),
    (0.22, "sound/impact_medium.wav", 1.0, 0.1),
    (0.22, "sound/ignite.wav", 1.0, 0.1),
    (0.24, "sound/ignite.wav", 1.0, 0.15),
    (0.26, "sound/ignite.wav", 1.0, 0.05),
    (0.45, "sound/impact_hard.wav", 0.5, 0.5),
    (0.70, "sound/impact_medium.wav", 0.3, 0.3),
    (1.50, "sound/burst_1.wav", 1.0, -0.2),
    (1.72, "sound/burst_2.wav", 1.0, 0.1),
    (1.74, "sound/burst_3.wav", 1.0, 0.15),
    (1.76, "sound/burst_1.wav", 1.0, 0.05),
]

# A bigger chain: eight pieces set alight in waves a physics step apart (one, two, three, two),
# as the fire spreads through pieces that touch, and bursting in the same waves.
WAVES = [0, 1, 1, 2, 2, 2, 3, 3]
CHAIN = [(0.0, "sound/ignite.wav", 1.0, 0.0), (0.2, "sound/impact_medium.wav", 1.0, 0.0)] + \
    [(0.2 + 0.016 * w, "sound/ignite.wav", 1.0, 0.1 * (i - 4)) for i, w in enumerate(WAVES)] + \
    [(1.7 + 0.016 * w, "sound/burst_%d.wav" % (i % 3 + 1), 1.0, 0.1 * (i - 4)) for i, w in enumerate(WAVES)]


def read_wav(path):
    with wave.open(path, "rb") as source:
        rate = source.getframerate()
        channels = source.getnchannels()
        data = np.frombuffer(source.readframes(source.getnframes()), "<i2").astype(float) / 32768.0
    data = data.reshape(-1, channels).T
    if channels == 1:
        data = np.vstack([data, data])
    if rate != RATE:
        # The mixer reads a slower sample linearly interpolated.
        t = np.arange(int(data.shape[1] * RATE / rate)) * rate / RATE
        data = np.vstack([np.interp(t, np.arange(data.shape[1]), side) for side in data])
    return data


def read_ogg(path):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "music.wav")
        subprocess.run(["oggdec", "--quiet", "-o", out, path], check=True)
        return read_wav(out)


def panned(data, pan):
    return np.vstack([data[0] * min(1.0, 1.0 - pan), data[1] * min(1.0, 1.0 + pan)])


def play(data_dir, script):
    track = np.zeros((2, int(3.0 * RATE)))
    for at, name, volume, pan in script:
        path = os.path.join(data_dir, name)
        if not os.path.exists(path):
            continue
        sound = panned(read_wav(path), pan) * volume * EFFECTS
        start = int(at * RATE)
        end = min(track.shape[1], start + sound.shape[1])
        track[:, start:end] += sound[:, :end - start]
    return track


def db(value):
    return 20 * np.log10(max(value, 1e-9))


def moving_sum(values, n):
    """The sums of every n consecutive values."""
    total = np.concatenate([[0.0], np.cumsum(values)])
    return total[n:] - total[:-n]


def loudest_window(track):
    power = np.mean(track ** 2, axis=0)
    if power.size < WINDOW:
        return np.sqrt(np.mean(power))
    return np.sqrt(np.max(moving_sum(power, WINDOW)) / WINDOW)


def row(name, track, whole=True):
    peak = np.max(np.abs(track))
    rms = np.sqrt(np.mean(track ** 2)) if whole else float("nan")
    print("| %-40s | %6.1f | %7s | %6.1f | %5.2f |" % (
        name, db(loudest_window(track)), "%.1f" % db(rms) if whole else "-", db(peak), peak))


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
    title = read_ogg(os.path.join(data_dir, "music", "title.ogg")) * MUSIC
    academy = read_ogg(os.path.join(data_dir, "music", "academy.ogg")) * MUSIC
    shot = play(data_dir, SHOT)
    chain = play(data_dir, CHAIN)
    print("| sound at the default volumes             | RMS 100 ms | RMS all | peak dB | peak |")
    print("|---|---|---|---|---|")
    row("title music (40%)", title)
    row("academy music (40%)", academy)
    for name in ("impact_medium", "impact_hard", "ignite", "burst_1", "burst_2", "burst_3"):
        path = os.path.join(data_dir, "sound", name + ".wav")
        if os.path.exists(path):
            row(name + " (effects 75%, volume 1)", read_wav(path) * EFFECTS, whole=False)
    row("a shot, effects only", shot, whole=False)
    row("a chain of 8, effects only", chain, whole=False)
    # The shot over the loudest stretch of the academy's music.
    at = int(np.argmax(moving_sum(np.mean(academy ** 2, axis=0), shot.shape[1])))
    row("a shot over the academy music", shot + academy[:, at:at + shot.shape[1]], whole=False)
    row("a chain of 8 over the academy music", chain + academy[:, at:at + chain.shape[1]], whole=False)


if __name__ == "__main__":
    main()
