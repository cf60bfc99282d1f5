#!/usr/bin/env bash
# Pictures of the game's screens as a new player meets them, taken from the real game (the
# build's build/bin/vimo) in a virtual X display of the game's own size, with a fresh personal
# folder: the title, the options, the best scores, the player list, its delete confirmation
# and a new name typed, the new game's mode, the travel map of the academy with each page of
# its tip and its menu, the first mission with its first tip, the pause menu with the options
# and each of its confirmations, and the first mission after shots aimed from the picture
# itself, with the points and captions that rise from the bursts. Then, from a save file of
# its own, the meadow's first mission with the first coin's arrival.
#   tools/content/screens.sh [OUT_DIR]    (default tools/content/previews/screens)
# Needs Xvfb, xdotool and ImageMagick's import (Debian: xvfb xdotool imagemagick) and the
# content generators' Python with Pillow (tools/content/install). The waits are generous: a
# busy machine draws slowly.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/tools/content/previews/screens}
bin=$root/build/bin/vimo
python=/usr/bin/python3
[ -x "$bin" ] || { echo "no $bin: build first"; exit 1; }
mkdir -p "$out"

home=$(mktemp -d)
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$display_file")
rm -f "$display_file"
export HOME=$home XDG_DATA_HOME=$home/xdg SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
game=""
trap 'kill $game $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT

# Starts the game on the personal folder of XDG_DATA_HOME and finds its window.
start_game() {
    (cd "$(dirname "$bin")" && exec ./vimo) >>"$home/vimo.out" 2>&1 &
    game=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --pid $game 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window of the game"; exit 1; }
}
stop_game() { kill $game 2>/dev/null; wait $game 2>/dev/null; }

pause() { sleep "$1"; }
key() { xdotool key --window "$window" "$1"; pause "${2:-1.5}"; }
# A click at a point of the game's 1024 x 768 screen: the pointer comes over it, then presses.
click() {
    xdotool mousemove --window "$window" $(($1 - 4)) $(($2 - 4)); pause 0.2
    xdotool mousemove --window "$window" "$1" "$2"; pause 0.3
    xdotool click 1; pause "${3:-2.5}"
}
# A shot: a press at the first point, a pull to the second, a release there.
drag() {
    xdotool mousemove --window "$window" "$1" "$2"; pause 0.3
    xdotool mousedown 1; pause 0.3
    xdotool mousemove --window "$window" $((($1 + $3) / 2)) $((($2 + $4) / 2)); pause 0.2
    xdotool mousemove --window "$window" "$3" "$4"; pause 0.3
    xdotool mouseup 1
}
shot() { import -window root "$out/$1.png" && echo "$out/$1.png"; }

# The shot a player would take in the picture: the pieces are the red and blue discs on the
# field; a piece is sent at the largest group of its own colour (pieces of a colour touching
# each other) that it can reach with nothing in its way, the nearest such group first.
# Prints the press and the release point, or nothing when no shot is clear.
aim() {
    "$python" - "$1" <<'PY'
import math
import sys

from PIL import Image

FIELD = (62, 78, 962, 690)    # inside the walls
CORNER = (0, 600, 166, 768)   # the creation idol's corner
RADIUS = 20
PULL = 80                     # of the most a pull counts, 100


def colour(p):
    r, g, b = p
    if r > 200 and g < 120 and b < 110:
        return 1
    if b > 200 and r < 110 and 90 < g < 170:
        return 2
    return 0


def inside(x, y):
    return (FIELD[0] <= x < FIELD[2] and FIELD[1] <= y < FIELD[3]
            and not (CORNER[0] <= x < CORNER[2] and CORNER[1] <= y < CORNER[3]))


def pieces(picture):
    px = picture.load()
    seen = set()
    found = []
    for y in range(FIELD[1], FIELD[3]):
        for x in range(FIELD[0], FIELD[2]):
            if (x, y) in seen or not inside(x, y) or not colour(px[x, y]):
                continue
            c = colour(px[x, y])
            stack, points = [(x, y)], []
            seen.add((x, y))
            while stack:
                a, b = stack.pop()
                points.append((a, b))
                for n in ((a + 1, b), (a - 1, b), (a, b + 1), (a, b - 1)):
                    if n not in seen and inside(*n) and colour(px[n]) == c:
                        seen.add(n)
                        stack.append(n)
            if len(points) > 300:
                found.append((c, sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points)))
    return found


def groups(found):
    group = list(range(len(found)))

    def top(i):
        while group[i] != i:
            i = group[i]
        return i
    for i, (c, x, y) in enumerate(found):
        for j, (d, u, v) in enumerate(found[:i]):
            if c == d and math.hypot(x - u, y - v) < 2 * RADIUS + 8:
                group[top(i)] = top(j)
    return [top(i) for i in range(len(found))]


def blocked(a, b, others):
    (ax, ay), (bx, by) = a, b
    length = math.hypot(bx - ax, by - ay)
    for x, y in others:
        t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / (length * length)
        if 0 < t < 1 and math.hypot(ax + t * (bx - ax) - x, ay + t * (by - ay) - y) < 2 * RADIUS:
            return True
    return False


found = pieces(Image.open(sys.argv[1]).convert("RGB"))
group = groups(found)
best = None
for i, (c, ax, ay) in enumerate(found):
    for j, (d, bx, by) in enumerate(found):
        if i == j or c != d or group[i] == group[j]:
            continue
        size = sum(1 for g in group if g == group[j]) + 1
        distance = math.hypot(bx - ax, by - ay)
        others = [(x, y) for k, (_, x, y) in enumerate(found) if k != i and group[k] != group[j]]
        if (best is None or (size, -distance) > best[0]) and not blocked((ax, ay), (bx, by), others):
            best = ((size, -distance), ax, ay, bx, by)
if best:
    _, ax, ay, bx, by = best
    distance = math.hypot(bx - ax, by - ay)
    print(round(ax), round(ay), round(ax - (bx - ax) / distance * PULL), round(ay - (by - ay) / distance * PULL))
PY
}

# Of the pictures named after the first (a picture of the field at rest), the one with the
# most of the rising texts on the field: the chains' green captions count most, then the
# white points. A picture taken while a big chain shakes the field (the walls' corners not
# where they rest) is passed over. Prints its name and its counts, or nothing.
most_captions() {
    "$python" - "$@" <<'PY'
import sys

from PIL import Image, ImageChops, ImageStat

CORNERS = ((42, 60, 64, 82), (960, 60, 982, 82), (960, 680, 982, 702))  # no text reaches them


def shaken(picture, rest):
    return any(max(ImageStat.Stat(ImageChops.difference(picture.crop(c), rest.crop(c))).mean) > 12 for c in CORNERS)


rest = Image.open(sys.argv[1]).convert("RGB")
best = None
for name in sys.argv[2:]:
    whole = Image.open(name).convert("RGB")
    if shaken(whole, rest):
        continue
    picture = whole.crop((62, 78, 962, 690))
    green = white = 0
    for r, g, b in picture.getdata():
        if g > 200 and r < 90 and b < 90:
            green += 1
        elif min(r, g, b) > 235:
            white += 1
    if best is None or (green, white) > best[1:]:
        best = (name, green, white)
if best:
    print(*best)
PY
}

start_game
pause 5
for _ in 1 2 3; do key space 1; done
pause 3
shot title
click 512 462; shot options
click 722 507
click 512 522; shot best_scores
key Escape
click 512 342; shot players
click 632 514; shot players_delete_confirmation
click 612 446
# A new player's name typed with a space before it, then left.
click 392 514
xdotool type --window "$window" " Ann"; pause 1
shot new_player
key Escape
click 612 606
# Play: the new game's mode (casual), then the travel map with its tips, one a page.
click 512 402 3
shot mode_choice
key Return 4
shot academy_map_tip
key Return 2
shot academy_map_tip_lives
key Return 2
shot academy_map_tip_upgrade
key Return 2
shot academy_map
key Escape 2
shot academy_map_menu
key Escape 2
key Return 5
shot mission_tip
for _ in 1 2 3 4; do key Return 1.5; done
shot mission
# The pause menu and its options; the tips are turned off there, so that none stops the
# shots that follow (closing the options goes back to the game).
key Escape 2
shot pause_menu
click 512 286; shot pause_options
click 540 286 1
click 422 522 2
# Shots as a player aims them, each followed by a burst of pictures while its texts rise; the
# picture with the most of them stays. Between shots the field settles and the turn ends.
frames=$home/frames
mkdir -p "$frames"
for n in 1 2 3 4 5 6 7 8; do
    import -window root "$frames/field.png"
    [ -e "$frames/rest.png" ] || cp "$frames/field.png" "$frames/rest.png"
    target=$(aim "$frames/field.png")
    [ -n "$target" ] || { echo "no clear shot on the field"; break; }
    set -- $target
    drag "$1" "$2" "$3" "$4"
    for f in 1 2 3 4 5 6 7 8; do
        import -window root "$frames/shot$n-$f.png"
        pause 0.1
    done
    pause 3
done
set -- $(most_captions "$frames/rest.png" "$frames"/shot*.png)
if [ $# -eq 3 ]; then
    cp "$1" "$out/mission_captions.png" && echo "$out/mission_captions.png (caption pixels: green $2, white $3)"
else
    echo "no picture of the field at rest after the shots"
fi
key Escape 2
click 512 356; shot pause_main_menu_confirmation
click 602 442
key Escape 2
click 512 426; shot pause_quit_confirmation
click 602 442

# A second game, from a save file of our own: a player in the meadow's first mission in the
# strategic mode, a few points short of the first coin, with two lives, no coin and every tip
# still to come: the first burst brings the coin and its tip.
stop_game
export XDG_DATA_HOME=$home/meadow
mkdir -p "$XDG_DATA_HOME/KQ/Vimo"
"$python" - "$XDG_DATA_HOME/KQ/Vimo/game.cfg" <<'PY'
import struct
import sys


def text(value):
    data = value.encode("cp1252")
    return struct.pack("<I", len(data)) + data


# version 1, name, full screen off, system pointer, tips and animations on, the volumes,
# difficulty 2, chapter 2, mission 1, its story seen, no tip shown, no quality yet, no
# trophy, score 99990 (the first coin at 100000), 2 lives, no powerup, not fresh.
player = (bytes([1]) + text("Player") + bytes([0, 1, 1, 1]) + struct.pack("<ff", 0.7, 0.4)
          + struct.pack("<iii", 2, 2, 1) + bytes([1]) + struct.pack("<I", 0) + struct.pack("<ii", 0, 0)
          + bytes(8) + bytes([0]) + struct.pack("<ii", 99990, 2) + struct.pack("<5i", 0, 0, 0, 0, 0)
          + bytes([0]))
save = bytes([1]) + struct.pack("<I", 1) + player + text("Player") + struct.pack("<I", 0) + bytes([0])
with open(sys.argv[1], "wb") as out:
    out.write(save)
PY
start_game
pause 5
for _ in 1 2 3; do key space 1; done
pause 3
# Play, go on with the game in progress, the map's tips, then the mission and its tips.
click 512 402 3
key Return 4
for _ in 1 2 3; do key Return 2; done
key Return 5
for _ in 1 2 3 4 5 6; do key Return 1.5; done
import -window root "$frames/meadow.png"
target=$(aim "$frames/meadow.png")
if [ -n "$target" ]; then
    set -- $target
    drag "$1" "$2" "$3" "$4"
    # The coin flies in to the panel before it counts and its tip shows.
    pause 7
    shot coin_arrival
else
    echo "no clear shot in the meadow"
fi
