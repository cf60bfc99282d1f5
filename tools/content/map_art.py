#!/usr/bin/python3
"""Draws the travel map and the academy's board under it: the map picture, the academy's mark
of a mission, the flags of the
missions and of the traveller, the dot of the route, a cloud, the haze and the eagle (the
chapters' trophies are drawn with the chapters' art); and writes the chime of a mission appearing on the map (the map's
music is music.py's).

Run from anywhere with Debian's Python, Pillow and NumPy (tools/content/install):
tools/content/map_art.py
"""

import os
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from look import ROOT, glow, grid, rgb, save_jpg, save_png, smoothstep, value_noise, with_alpha  # noqa: E402

# The map's rectangle on the screen: everything drawn on the map stays inside it.
MAP_X, MAP_Y, MAP_W, MAP_H = 72, 57, 879, 652

FRAME = (70, 52, 36)
SEA = (64, 120, 168)
LAND = (150, 176, 104)
HILLS = (120, 146, 84)
SAND = (214, 196, 140)
BOARD = (96, 124, 84)
COMPLETED = (64, 176, 84)
PENDING = (214, 64, 52)
TRAVELLER = (236, 190, 48)
POLE = (60, 44, 32)
DOT = (92, 60, 36)
EAGLE = (64, 48, 40)


def noise(width, height, seed, scale):
    """Smooth value noise in [0, 1]: a coarse random grid scaled up with smooth steps."""
    return value_noise(width, height, np.random.default_rng(seed), scale)


def blend(a, b, t):
    return a * (1 - t[:, :, None]) + b * t[:, :, None]


def paint(image, mask, colour, soft=None):
    """Lays a colour over the image where the mask holds (or by the soft weight given)."""
    weight = mask.astype(float) if soft is None else soft
    return blend(image, np.broadcast_to(rgb(colour), image.shape), weight)


def grown(mask, radius):
    """The mask grown by the radius in pixels (a disc's worth of shifted copies)."""
    out = mask.copy()
    r = int(np.ceil(radius))
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if 0 < dx * dx + dy * dy <= radius * radius:
                out |= np.roll(np.roll(mask, dy, 0), dx, 1)
    return out


def shrunk(mask, radius):
    return ~grown(~mask, radius)


def smooth_edges(mask):
    """A mask's coverage with its stair steps softened to one pixel, so an edge reads sharp at
    the size it is shown and shows no steps."""
    m = mask.astype(float)
    total = sum(np.roll(np.roll(m, dy, 0), dx, 1) for dy in (-1, 0, 1) for dx in (-1, 0, 1))
    return total / 9.0


def grain(width, height, seed):
    """Fine texture: small blotches and per-pixel speckle, so a flat area reads as a surface
    at play size instead of a blur."""
    rng = np.random.default_rng(seed)
    return 0.06 * (noise(width, height, seed + 100, 3) - 0.5) + 0.03 * (rng.random((height, width)) - 0.5)


# Where each chapter's missions stand on the map (their "position" keys in data/skin/game):
# each chapter's country is drawn round them.
PLACES = {
    2: [(260, 610), (330, 560), (300, 480), (380, 430), (460, 470), (520, 540)],
    3: [(600, 600), (680, 620), (740, 580), (790, 520), (760, 450), (700, 400)],
    4: [(620, 340), (560, 300), (500, 250), (430, 230), (360, 260), (300, 200)],
    5: [(230, 300), (180, 240), (200, 180), (260, 150), (330, 130), (400, 150)],
    6: [(470, 140), (540, 110), (610, 130), (680, 170), (720, 230), (780, 280)],
    7: [(860, 300), (900, 360), (920, 430), (910, 510), (880, 580), (820, 640)],
    8: [(610, 500), (550, 470), (490, 440), (450, 380), (520, 350), (580, 410)],
}
COUNTRY = {2: (156, 196, 96), 3: (112, 172, 132), 4: (64, 118, 64), 5: (186, 110, 72),
           6: (150, 154, 166), 7: (196, 204, 222), 8: (220, 192, 118)}


def near_places(x, y, places, radius):
    return np.any([np.hypot(x - px, y - py) < radius for px, py in places], axis=0)


def countries(x, y, wobble):
    """The chapter whose missions are nearest to each pixel (0 where none is within reach)."""
    best = np.full(x.shape, 1e9)
    owner = np.zeros(x.shape, dtype=int)
    for chapter, places in PLACES.items():
        d = np.min([np.hypot(x - px, y - py) for px, py in places], axis=0) + wobble
        closer = d < best
        best[closer] = d[closer]
        owner[closer] = chapter
    owner[best > 110] = 0
    return owner


def scatter(rng, count, width, height, keep, spacing=0):
    """Up to `count` random points where `keep` holds, each at least `spacing` from those
    kept before it."""
    xs = rng.integers(0, width, count)
    ys = rng.integers(0, height, count)
    points = []
    for px, py in zip(xs, ys):
        if keep[py, px] and all((px - qx) ** 2 + (py - qy) ** 2 >= spacing * spacing for qx, qy in points):
            points.append((int(px), int(py)))
    return points


def local(image, px, py, reach):
    """The part of the image round a point, and the pixel-centre coordinates in it."""
    height, width = image.shape[:2]
    top, left = max(0, py - reach), max(0, px - reach)
    bottom, right = min(height, py + reach), min(width, px + reach)
    x, y = grid(right - left, bottom - top)
    return image[top:bottom, left:right], x + left, y + top


def trees(image, points, colour):
    """Round tree tops, each with a shadow, a darker rim and a light side, the nearer ones over
    the farther."""
    for px, py in sorted(points, key=lambda p: p[1]):
        part, x, y = local(image, px, py, 12)
        r = 6.5
        d = np.hypot(x - px, y - py)
        shadow = np.hypot(x - px - 2, y - py - 3) < r
        part[:] = paint(part, shadow, (40, 60, 36), 0.5 * shadow)
        part[:] = paint(part, d < r, shade_of(colour, 0.55), np.clip(r + 0.5 - d, 0.0, 1.0))
        part[:] = paint(part, d < r - 1.5, colour, np.clip(r - 1.0 - d, 0.0, 1.0))
        part[:] = paint(part, np.hypot(x - px + 2, y - py + 2) < 2.5, shade_of(colour, 1.35))
    return image


def peaks(image, points):
    """Mountains: a grey cone lit from the left with a snow cap and a dark outline."""
    for px, py in sorted(points, key=lambda p: p[1]):
        part, x, y = local(image, px, py + 1, 30)
        h, w = 26, 22
        inside = (y < py) & (y > py - h) & (np.abs(x - px) < (y - (py - h)) * w / h)
        rim = inside & ~shrunk(inside, 1.5)
        part[:] = paint(part, inside, (120, 124, 138))
        part[:] = paint(part, inside & (x < px), (166, 170, 184))
        part[:] = paint(part, inside & (y < py - h * 0.6), (246, 248, 252))
        part[:] = paint(part, rim, (70, 72, 84))
    return image


def shade_of(colour, k):
    return tuple(min(255, int(c * k)) for c in colour)


def river(x, y, points, width):
    """A mask of a river running through the points, as wide as given."""
    d = np.full(x.shape, 1e9)
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        abx, aby = bx - ax, by - ay
        t = np.clip(((x - ax) * abx + (y - ay) * aby) / (abx * abx + aby * aby), 0.0, 1.0)
        d = np.minimum(d, np.hypot(x - ax - t * abx, y - ay - t * aby))
    return d < width


def temple(image, x, y, cx, cy):
    """A stepped golden temple seen from above: three squares one on the other, outlined."""
    for half, colour in ((30, (196, 160, 70)), (21, (222, 188, 92)), (12, (244, 214, 120))):
        square = (np.abs(x - cx) < half) & (np.abs(y - cy) < half)
        image = paint(image, square, colour)
        image = paint(image, square & ~shrunk(square, 1.5), (120, 92, 40))
    return image


def map_picture():
    """The island of the journey in a wooden frame: each chapter's country round its missions
    (meadow, river, forest, canyon, mountains, the high cliffs, the temple in the middle), a
    sharp coast with a sandy beach and a dark outline, shallows and wave marks in the sea, and
    a fine grain all over, so that it reads crisp at the size it is shown."""
    width, height = 1024, 768
    x, y = grid(width, height)
    rng = np.random.default_rng(21)
    cx, cy = MAP_X + MAP_W / 2, MAP_Y + MAP_H / 2
    shape = np.hypot((x - cx) / (MAP_W * 0.5), (y - cy) / (MAP_H * 0.5))
    shape = shape + 0.3 * (noise(width, height, 3, 96) - 0.5) + 0.05 * (noise(width, height, 13, 20) - 0.5)
    land = shape < 0.86
    every = [p for places in PLACES.values() for p in places]
    land |= near_places(x, y, every, 48)
    land = shrunk(grown(land, 4), 4)

    image = np.empty((height, width, 3))
    image[:] = rgb(SEA)
    shallow = grown(land, 14) & ~land
    image = paint(image, shallow, (96, 156, 196), 0.7 * smooth_edges(shallow))
    for px, py in scatter(rng, 500, width, height, ~grown(land, 20)):
        dash = (np.abs(y - py) < 0.8) & (np.abs(x - px) < 5)
        image = paint(image, dash, (140, 186, 220), 0.6 * smooth_edges(dash))

    owner = countries(x, y, 40 * (noise(width, height, 15, 32) - 0.5))
    ground = np.empty_like(image)
    ground[:] = rgb(LAND)
    hills = smoothstep(0.55, 0.6, noise(width, height, 4, 48))
    ground = paint(ground, hills > 0.5, HILLS, 0.6 * hills)
    for chapter, colour in COUNTRY.items():
        mine = owner == chapter
        ground = paint(ground, mine, colour, 0.85 * smooth_edges(mine))
    # The canyon's strata and the meadow's flowers.
    canyon = owner == 5
    strata = (np.sin((y + 14 * noise(width, height, 16, 40)) * 0.45) > 0.6) & canyon
    ground = paint(ground, strata, (150, 80, 52), 0.8 * smooth_edges(strata))
    for px, py in scatter(rng, 1500, width, height, (owner == 2) & shrunk(land, 10)):
        ground[py, px] = rgb((250, 236, 120) if (px + py) % 2 else (255, 255, 255))
    # The river of the river country, from the hills down to the sea.
    water = river(x, y, [(720, 360), (770, 430), (800, 500), (760, 560), (700, 600), (640, 650), (600, 720)], 4.5)
    water &= land
    ground = paint(ground, grown(water, 1.5), (70, 110, 150))
    ground = paint(ground, water, (90, 150, 200))

    image = blend(image, ground, smooth_edges(land))
    beach = land & ~shrunk(land, 6)
    image = paint(image, beach, SAND, smooth_edges(beach))
    coast = land & ~shrunk(land, 2)
    image = paint(image, coast, (120, 106, 70), smooth_edges(coast))

    keep_clear = ~near_places(x, y, every, 22)
    image = trees(image, scatter(rng, 4000, width, height, (owner == 4) & shrunk(land, 10) & keep_clear, 11),
                  (84, 140, 70))
    image = trees(image, scatter(rng, 400, width, height, (owner == 2) & shrunk(land, 12) & keep_clear, 40),
                  (110, 160, 80))
    image = peaks(image, scatter(rng, 3000, width, height, (owner == 6) & shrunk(land, 24) & keep_clear, 30))
    image = temple(image, x, y, 530, 425)

    image = image * (1.0 + grain(width, height, 5))[:, :, None]
    outside = (x < MAP_X) | (y < MAP_Y) | (x > MAP_X + MAP_W) | (y > MAP_Y + MAP_H)
    image[outside] = rgb(FRAME) * (0.9 + 0.2 * noise(width, height, 6, 8))[outside][:, None]
    return with_alpha(np.clip(image, 0.0, 1.0), np.ones((height, width)))


# The academy's missions on its board (their "position" keys in data/skin/game/chapter1.sdt).
ACADEMY = [(180, 600), (300, 560), (420, 600), (540, 560)]


def academy_picture():
    """The academy's training ground, drawn as the island's countries are: a lawn with a
    gravel walk past the four practice yards (one for each mission, the mission's mark standing
    in it), the academy's hall with its courtyard at the top, hedges and trees round about, in
    the same wooden frame."""
    width, height = 1024, 768
    x, y = grid(width, height)
    rng = np.random.default_rng(22)
    image = np.empty((height, width, 3))
    image[:] = rgb(BOARD)
    lawn = smoothstep(0.5, 0.56, noise(width, height, 7, 40))
    image = paint(image, lawn > 0.5, (112, 146, 92), 0.7 * lawn)
    # Mowing stripes across the lawn.
    stripes = ((x // 24).astype(int) % 2 == 0)
    image = paint(image, stripes, (120, 150, 100), 0.25 * np.ones(x.shape))

    walk = river(x, y, [(110, 640), (180, 600), (300, 560), (420, 600), (540, 560), (640, 520),
                        (700, 420), (640, 330), (520, 300)], 9)
    image = paint(image, walk, (150, 130, 96), smooth_edges(walk))
    image = paint(image, walk & ~shrunk(walk, 1.5), (110, 92, 64), smooth_edges(walk & ~shrunk(walk, 1.5)))

    for px, py in ACADEMY:
        yard = (np.abs(x - px) < 40) & (np.abs(y - py) < 30)
        image = paint(image, yard, (206, 186, 140), smooth_edges(yard))
        image = paint(image, yard & ~shrunk(yard, 2), (120, 98, 64))
        # The yard's training pieces: a red and a blue disc in each.
        for dx, colour in ((-22, (214, 64, 52)), (24, (60, 116, 214))):
            piece = np.hypot(x - px - dx, y - py + 12) < 5
            image = paint(image, piece, colour, smooth_edges(piece))

    hall = (np.abs(x - 520) < 120) & (np.abs(y - 170) < 60)
    court = (np.abs(x - 520) < 70) & (y > 230) & (y < 300)
    image = paint(image, court, (200, 190, 170), smooth_edges(court))
    image = paint(image, court & ~shrunk(court, 2), (130, 120, 100))
    image = paint(image, hall, (168, 84, 64))
    ridge = hall & (np.abs(y - 170) < 3)
    image = paint(image, hall & (y < 170), (196, 104, 78))
    image = paint(image, ridge, (120, 56, 44))
    image = paint(image, hall & ~shrunk(hall, 2), (90, 44, 36))

    hedge = ((np.abs(x - 140) < 8) & (y > 120) & (y < 500)) | ((np.abs(x - 880) < 8) & (y > 120) & (y < 640))
    image = paint(image, hedge, (54, 96, 52), smooth_edges(hedge))
    image = paint(image, hedge & ~shrunk(hedge, 1.5), (36, 64, 36))
    clear = ~grown(walk | hall | court | hedge, 14)
    for px, py in ACADEMY:
        clear &= ~((np.abs(x - px) < 60) & (np.abs(y - py) < 48))
    inside = (x > MAP_X + 12) & (x < MAP_X + MAP_W - 12) & (y > MAP_Y + 12) & (y < MAP_Y + MAP_H - 12)
    image = trees(image, scatter(rng, 3000, width, height, clear & inside & (noise(width, height, 23, 80) > 0.62), 16),
                  (84, 140, 70))

    image = image * (1.0 + grain(width, height, 8))[:, :, None]
    outside = (x < MAP_X) | (y < MAP_Y) | (x > MAP_X + MAP_W) | (y > MAP_Y + MAP_H)
    image[outside] = rgb(FRAME) * (0.9 + 0.2 * noise(width, height, 6, 8))[outside][:, None]
    return with_alpha(np.clip(image, 0.0, 1.0), np.ones((height, width)))


def academy_mark(size=40):
    """The academy's mark for a mission on its board, as the chapters have theirs: a target on
    a post, standing on its bottom edge."""
    x, y = grid(size, size)
    d = np.hypot(x - size / 2, y - size * 0.38)
    face = d < size * 0.36
    image = with_alpha(rgb((250, 250, 250)), face.astype(float))
    post = (np.abs(x - size / 2) < 2) & (y >= size * 0.6)
    image[post] = np.append(rgb(POLE), 1.0)
    for r, colour in ((0.28, (214, 64, 52)), (0.2, (250, 250, 250)), (0.12, (214, 64, 52))):
        image[d < size * r, :3] = rgb(colour)
    rim = face & (d > size * 0.36 - 2)
    image[rim, :3] = rgb((90, 44, 36))
    return image


def flag(colour, width=24, height=40):
    """A pennant on a pole whose foot is the image's bottom middle."""
    x, y = grid(width, height)
    mid = width / 2.0
    pole = (np.abs(x - mid) < 1.5) & (y > 2)
    cloth = (x > mid + 1) & (y > 3) & (y < 19) & (x - mid < 11 - 0.6 * np.abs(y - 11))
    foot = np.hypot(x - mid, y - (height - 3)) < 3
    image = with_alpha(0.0, np.zeros((height, width)))
    image[pole | foot] = np.append(rgb(POLE), 1.0)
    image[cloth] = np.append(rgb(colour), 1.0)
    edge = cloth & ~np.roll(cloth, 1, axis=0)
    image[edge, :3] = rgb(colour) * 0.6
    return image


def dot(width=14, height=6):
    """One dash of the route, longer than it is high, in the middle of a wider clear image so
    that dashes one image width less 3 apart leave a gap: it turns along the route."""
    x, y = grid(width, height)
    d = np.hypot((x - width / 2) / 4.5, (y - height / 2) / (height / 2))
    return with_alpha(rgb(DOT), np.clip((1.0 - d) * 4.0, 0.0, 1.0))


def cloud(width=256, height=128):
    """A soft white cloud of a few overlapping blobs."""
    x, y = grid(width, height)
    alpha = np.zeros((height, width))
    for bx, by, r in ((0.3, 0.6, 0.28), (0.5, 0.45, 0.34), (0.72, 0.6, 0.26), (0.5, 0.68, 0.3)):
        d = np.hypot((x / width - bx) * 2.0, (y / height - by) * 1.0) / r
        alpha = np.maximum(alpha, np.clip(1.0 - d, 0.0, 1.0) ** 0.7)
    return with_alpha(rgb((250, 250, 255)), alpha)


def eagle(width=96, height=48):
    """A dark bird seen from below, wings spread."""
    x, y = grid(width, height)
    u, v = (x - width / 2) / (width / 2), (y - height / 2) / (height / 2)
    wings = (np.abs(v - 0.25 * np.abs(u) + 0.1) < 0.22 * (1.0 - np.abs(u) ** 2)) & (np.abs(u) < 1)
    body = np.hypot(u / 0.12, (v - 0.1) / 0.7) < 1
    image = with_alpha(rgb(EAGLE), (wings | body).astype(float))
    return image


def chime(relative, rate=22050):
    """A soft rising two-note chime under half a second, as 16-bit mono."""
    target = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    t = np.arange(int(0.45 * rate)) / rate
    out = np.zeros(t.size)
    for start, f in ((0.0, 659.25), (0.12, 987.77)):
        local = np.clip(t - start, 0.0, None)
        out += (t >= start) * np.sin(2 * np.pi * f * local) * np.exp(-local * 9.0)
    out = 0.4 * out / np.max(np.abs(out))
    with wave.open(target, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes((out * 32767).astype("<i2").tobytes())


def main():
    save_jpg("art/map/map.jpg", map_picture())
    save_jpg("art/academy/board.jpg", academy_picture())
    save_png("art/academy/mark.png", academy_mark())
    save_png("art/map/flag_completed.png", flag(COMPLETED))
    save_png("art/map/flag_pending.png", flag(PENDING))
    save_png("art/map/traveller.png", flag(TRAVELLER, 28, 46))
    save_png("art/map/path_step.png", dot())
    save_png("art/map/cloud.png", cloud())
    save_png("art/map/haze.png", glow(64, (236, 236, 246), 0.3))
    save_png("art/map/eagle.png", eagle())
    chime("sound/map_appear.wav")


if __name__ == "__main__":
    main()
