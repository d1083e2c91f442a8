#!/usr/bin/env python3
"""Draws the battle's art: the cat, pet, monster and boss armatures, the
full-screen skill and shield armatures, the animation packs of the effects
with their sprite sheets, the drop pictures and the small effect pictures.

Python 3 standard library plus ImageMagick's `convert`. Run from anywhere:

    python3 assets/src/battle_art/make_battle_art.py

Every output is rewritten; the outputs are committed (the game reads them).
What exists and where its names come from: docs/battle-art.md.
"""

import json
import math
import os
import shutil
import subprocess
import sys
import struct
import tempfile
import zlib

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TMP = None  # scratch folder for the single frames before they go on a sheet
PNG_OPTS = ["-strip", "-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9"]


def out(path):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def picture(path, w, h, ops, final=True):
    """One picture of w x h on a transparent ground, drawn by ImageMagick ops."""
    cmd = ["convert", "-size", "%dx%d" % (w, h), "xc:none"] + ops + PNG_OPTS + [path]
    subprocess.run(cmd, check=True)
    if final:
        shrink(path)


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def shrink(path):
    """Rewrites a picture as an indexed PNG (palette with per-entry alpha):
    the art is flat colours, so a palette keeps the files a few KB. Colours
    are rounded more coarsely until at most 256 remain."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    pixels = [raw[i:i + 4] for i in range(0, len(raw), 4)]
    for step_c, step_a in ((1, 1), (4, 8), (8, 16), (16, 32), (32, 64), (64, 128)):
        def q(p):
            if p[3] == 0:
                return b"\0\0\0\0"
            if step_c == 1:
                return bytes(p)
            a = min(255, (p[3] + step_a // 2) // step_a * step_a) if p[3] < 255 else 255
            return bytes(min(255, (c + step_c // 2) // step_c * step_c) for c in p[:3]) + bytes([a])
        mapped = [q(p) for p in pixels]
        colours = sorted(set(mapped), key=lambda c: (c[3] == 255, c))
        if len(colours) <= 256:
            break
    else:
        return  # keep the plain RGBA file
    index = {c: i for i, c in enumerate(colours)}
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        rows.extend(index[c] for c in mapped[y * w:(y + 1) * w])
    alphas = bytes(c[3] for c in colours if c[3] < 255)
    png = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
    png += _chunk(b"PLTE", b"".join(c[:3] for c in colours))
    if alphas:
        png += _chunk(b"tRNS", alphas)
    png += _chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + _chunk(b"IEND", b"")
    with open(path, "wb") as fh:
        fh.write(png)


# ---------------------------------------------------------------- drawing ---

def disc(cx, cy, r, fill, stroke="none", sw=0):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(sw),
            "-draw", "circle %g,%g %g,%g" % (cx, cy, cx, cy - r)]


def ellipse(cx, cy, rx, ry, fill, stroke="none", sw=0):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(sw),
            "-draw", "ellipse %g,%g %g,%g 0,360" % (cx, cy, rx, ry)]


def ring(cx, cy, r, colour, sw):
    return ["-fill", "none", "-stroke", colour, "-strokewidth", str(sw),
            "-draw", "circle %g,%g %g,%g" % (cx, cy, cx, cy - r)]


def poly(points, fill, stroke="none", sw=0):
    pts = " ".join("%g,%g" % p for p in points)
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(sw), "-draw", "polygon " + pts]


def lines(points, colour, sw):
    pts = " ".join("%g,%g" % p for p in points)
    return ["-fill", "none", "-stroke", colour, "-strokewidth", str(sw), "-draw", "polyline " + pts]


def rrect(x0, y0, x1, y1, r, fill, stroke="none", sw=0):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(sw),
            "-draw", "roundrectangle %g,%g %g,%g %g,%g" % (x0, y0, x1, y1, r, r)]


def star(cx, cy, r_out, r_in, n, fill, rot=0.0, stroke="none", sw=0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi * i / n + rot
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return poly(pts, fill, stroke, sw)


def eyes(cx, cy, dx, r, look=(0, 2)):
    ops = []
    for x in (cx - dx, cx + dx):
        ops += disc(x, cy, r, "white", "#222222", 2)
        ops += disc(x + look[0], cy + look[1], r * 0.5, "#111111")
    return ops


def text(x, y, size, fill, s, stroke="none"):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", "2", "-pointsize", str(size),
            "-gravity", "NorthWest", "-annotate", "+%d+%d" % (x, y), s]


def heavy_text(x, y, size, fill, s, edge):
    """Words in a light face made heavy: a wide edge first, then the words
    thickened by a stroke of their own colour."""
    return (["-fill", edge, "-stroke", edge, "-strokewidth", "9", "-pointsize", str(size),
             "-gravity", "NorthWest", "-annotate", "+%d+%d" % (x, y), s] +
            ["-fill", fill, "-stroke", fill, "-strokewidth", "%.1f" % (size / 45.0), "-annotate", "+%d+%d" % (x, y), s])


FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def font():
    return ["-font", FONT] if os.path.exists(FONT) else []


# ------------------------------------------------------------ sprite sheets ---

class Sheet:
    """Frames drawn one by one, then packed in rows onto one texture with two
    pixels of clear space around each (sheet textures are filtered)."""

    def __init__(self, path):
        self.path = path  # asset path of the .plist; the texture is the same stem + .png
        self.frames = []  # (name, w, h, file)

    def add(self, name, w, h, ops):
        f = os.path.join(TMP, "%d_%s" % (len(os.listdir(TMP)), name))
        picture(f, w, h, ops, final=False)
        self.frames.append((name, w, h, f))
        return name

    def names(self):
        return [f[0] for f in self.frames]

    def write(self):
        pad, maxw = 2, 1024
        x, y, row_h, width = pad, pad, 0, 0
        placed = []
        for name, w, h, f in self.frames:
            if x + w + pad > maxw and x > pad:
                x, y, row_h = pad, y + row_h + pad, 0
            placed.append((name, x, y, w, h, f))
            x += w + pad
            row_h = max(row_h, h)
            width = max(width, x)
        height = y + row_h + pad
        png = self.path[:-len(".plist")] + ".png"
        cmd = ["convert", "-size", "%dx%d" % (width, height), "xc:none"]
        for name, fx, fy, w, h, f in placed:
            cmd += [f, "-geometry", "+%d+%d" % (fx, fy), "-composite"]
        subprocess.run(cmd + PNG_OPTS + [out(png)], check=True)
        shrink(out(png))
        entries = []
        for name, fx, fy, w, h, f in placed:
            entries.append(
                "        <key>%s</key>\n        <dict>\n"
                "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                "            <key>offset</key><string>{0,0}</string>\n"
                "            <key>rotated</key><false/>\n"
                "            <key>sourceSize</key><string>{%d,%d}</string>\n"
                "        </dict>\n" % (name, fx, fy, w, h, w, h))
        with open(out(self.path), "w") as fh:
            fh.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
                     "    <key>frames</key>\n    <dict>\n")
            fh.write("".join(entries))
            fh.write("    </dict>\n    <key>metadata</key>\n    <dict>\n"
                     "        <key>format</key><integer>2</integer>\n"
                     "        <key>textureFileName</key><string>%s</string>\n"
                     "    </dict>\n</dict>\n</plist>\n" % os.path.basename(png))


def write_pack(pack, sheets, animations):
    """An animation pack "<pack>.xml": sheets relative to its folder and
    animations as (name, delay, [frame names])."""
    lines_ = ['<?xml version="1.0" encoding="UTF-8"?>', "<pack>", "    <plists>"]
    for s in sheets:
        lines_.append("        <plist>%s</plist>" % s)
    lines_ += ["    </plists>", "    <animations>"]
    for name, delay, frames in animations:
        lines_ += ["        <animation>", "            <name>%s</name>" % name,
                   "            <delay>%g</delay>" % delay]
        lines_ += ["            <spriteFrame>%s</spriteFrame>" % f for f in frames]
        lines_.append("        </animation>")
    lines_ += ["    </animations>", "</pack>", ""]
    with open(out(pack + ".xml"), "w") as fh:
        fh.write("\n".join(lines_))


def frame_pack(pack, w, h, n, draw, delay=0.06, anim=None):
    """A pack with one sheet of its own stem holding n frames draw(i, n) of
    w x h, and one animation named like the pack."""
    stem = os.path.basename(pack)
    sheet = Sheet(pack + ".plist")
    for i in range(n):
        sheet.add("%s_%d.png" % (stem, i), w, h, draw(i, n))
    sheet.write()
    write_pack(pack, [stem + ".plist"], [(anim or stem, delay, sheet.names())])


# --------------------------------------------------------------- armatures ---

def write_export(path, name, sheet, bones, movements):
    doc = {"version": 1, "textures": [os.path.basename(sheet)],
           "armatures": [{"name": name, "bones": bones, "movements": movements}]}
    with open(out(path), "w") as fh:
        json.dump(doc, fh, indent=1, ensure_ascii=False)
        fh.write("\n")


def bone(name, frame, parent="", z=0, x=0, y=0, anchor=None, extra=None, display=0, **rest):
    displays = [{"frame": frame}] if frame else []
    if anchor:
        displays[0]["anchor"] = anchor
    for e in extra or []:
        displays.append(e if e == "none" else {"frame": e})
    b = {"name": name, "z": z, "x": x, "y": y, "displays": displays}
    if parent:
        b["parent"] = parent
    if display != 0:
        b["display"] = display
    b.update(rest)
    return b


def move(name, duration, fps, bones, loop=False):
    return {"name": name, "duration": duration, "fps": fps, "loop": loop, "bones": bones}


def k(frame, **values):
    d = {"frame": frame}
    d.update(values)
    return d


# ------------------------------------------------------------------- cats ---

CATS = {  # skin -> fur, dark, stripes
    1: ("#f4a261", "#7a3e12", "#d9732b"),
    2: ("#3d3d4a", "#0f0f14", "#5a5a6e"),
    3: ("#f6f1ea", "#7b6f63", "#d9cfc4"),
}
POSE_ANGLES = [-48, -24, 0, 24, 48]  # the middles of the five 24-degree aiming sectors


def make_cat(skin):
    fur, dark, stripe = CATS[skin]
    name = "cat_%d" % skin
    sheet = Sheet("armature/%s.plist" % name)
    # the turret: a steel dome on a base
    sheet.add(name + "_turret.png", 140, 90,
              rrect(4, 50, 135, 86, 12, "#5c677d", "#23293a", 4) +
              ellipse(70, 54, 62, 40, "#8d99ae", "#23293a", 4) +
              rrect(20, 60, 120, 68, 3, "#ffd166"))
    # the head: round with two ears, eyes, nose and whiskers
    sheet.add(name + "_head.png", 96, 96,
              poly([(10, 40), (18, 2), (42, 22)], fur, dark, 3) +
              poly([(86, 40), (78, 2), (54, 22)], fur, dark, 3) +
              poly([(17, 30), (21, 12), (33, 24)], "#ffafcc") +
              poly([(79, 30), (75, 12), (63, 24)], "#ffafcc") +
              disc(48, 54, 38, fur, dark, 3) +
              lines([(40, 20), (44, 30)], stripe, 4) + lines([(56, 20), (52, 30)], stripe, 4) +
              eyes(48, 50, 14, 7, (0, 1)) +
              poly([(44, 62), (52, 62), (48, 67)], "#ff8fab") +
              lines([(14, 64), (34, 66)], dark, 2) + lines([(82, 64), (62, 66)], dark, 2) +
              lines([(14, 72), (34, 70)], dark, 2) + lines([(82, 72), (62, 70)], dark, 2))
    # the paws on the gun grip and the gun mount the weapon bone turns
    sheet.add(name + "_paw.png", 24, 20, ellipse(12, 10, 10, 8, fur, dark, 2))
    sheet.add(name + "_mount.png", 30, 56,
              rrect(7, 0, 23, 44, 5, "#adb5bd", "#343a40", 3) + rrect(2, 40, 28, 55, 5, "#495057", "#212529", 3))
    sheet.add(name + "_launcher.png", 40, 52,
              rrect(4, 0, 36, 40, 8, "#2a9d8f", "#16423c", 3) + disc(20, 14, 7, "#e9c46a", "#16423c", 2) +
              rrect(0, 38, 40, 51, 5, "#495057", "#212529", 3))
    sheet.add(name + "_flash.png", 30, 30, star(15, 15, 14, 6, 5, "#fff3b0", 0.0, "#ff9f1c", 2))
    sheet.write()
    bones = [
        bone("turret", name + "_turret.png", z=0, y=-10),
        bone("body", name + "_head.png", parent="turret", z=2, y=38),
        bone("weapon", name + "_mount.png", parent="turret", z=1, y=20, anchor=[0.5, 0.05],
             extra=[name + "_launcher.png", "none"]),
        bone("muzzle", name + "_flash.png", parent="weapon", z=3, y=60, display=-1),
        bone("paw_l", name + "_paw.png", parent="weapon", z=4, x=-14, y=22),
        bone("paw_r", name + "_paw.png", parent="weapon", z=4, x=14, y=22),
    ]
    movements = []
    for n, a in enumerate(POSE_ANGLES, 1):
        # frame 0 is the still aiming pose; the rest is the kick of one shot
        movements.append(move("attack_%d" % n, 8, 30, {
            "weapon": [k(0, rotation=a, display=0), k(2, rotation=a, y=-6, scaleY=0.92), k(8, rotation=a)],
            "body": [k(0, rotation=a * 0.35), k(2, rotation=a * 0.35, y=-2), k(8, rotation=a * 0.35)],
            "muzzle": [k(0, display=-1), k(1, display=0, scale=1.2), k(4, display=-1)],
        }))
    movements.append(move("arming", 24, 30, {
        "weapon": [k(0, display=0), k(6, y=-18, rotation=-30), k(18, y=-18, rotation=30), k(24)],
        "body": [k(0), k(12, y=4, scaleY=1.05, easing="sineInOut"), k(24)],
        "muzzle": [k(0, display=-1)],
    }))
    movements.append(move("arming_torpedo", 24, 30, {
        "weapon": [k(0, display=1, y=-20, scale=0.6), k(14, y=6, scale=1.1), k(24, display=1)],
        "body": [k(0), k(12, y=4, scaleY=1.05, easing="sineInOut"), k(24)],
        "muzzle": [k(0, display=-1)],
    }))
    for n, a in ((1, -30), (2, 30)):
        # the launcher tilts to the side of the target and lets the torpedo go
        movements.append(move("attack_torpedo_%d" % n, 16, 30, {
            "weapon": [k(0, display=1, rotation=a * 0.3), k(6, rotation=a, y=-8, event="torpedo_out"),
                       k(16, rotation=a * 0.3)],
            "body": [k(0), k(6, rotation=a * 0.3), k(16)],
            "muzzle": [k(0, display=-1)],
        }))
    movements.append(move("idle", 40, 20, {
        "body": [k(0), k(20, y=3, easing="sineInOut"), k(40)],
    }, loop=True))
    write_export("armature/%s.json" % name, name, sheet.path, bones, movements)


# ------------------------------------------------------------------- pets ---

def make_pet(sid):
    name = "pet_%d" % sid
    sheet = Sheet("armature/%s.plist" % name)
    if sid == 1:  # a yellow chick
        body = ellipse(36, 40, 30, 28, "#ffd23f", "#8a6d00", 3) + eyes(36, 34, 10, 6) + \
            poly([(30, 44), (42, 44), (36, 54)], "#f77f00", "#8a3b00", 2) + \
            poly([(30, 12), (36, 2), (40, 12)], "#ffd23f", "#8a6d00", 2)
        wing = ellipse(12, 9, 11, 7, "#f6bd16", "#8a6d00", 2)
    elif sid == 2:  # a blue penguin
        body = ellipse(36, 40, 28, 32, "#1d3557", "#0b1526", 3) + ellipse(36, 46, 18, 22, "white") + \
            eyes(36, 30, 9, 6) + poly([(31, 38), (41, 38), (36, 46)], "#f4a261")
        wing = ellipse(12, 9, 11, 7, "#1d3557", "#0b1526", 2)
    else:  # a violet electric mouse
        body = poly([(8, 22), (16, 0), (28, 16)], "#c77dff", "#3c096c", 3) + \
            poly([(64, 22), (56, 0), (44, 16)], "#c77dff", "#3c096c", 3) + \
            disc(36, 42, 28, "#c77dff", "#3c096c", 3) + eyes(36, 38, 10, 6) + \
            disc(20, 50, 5, "#ff4d6d") + disc(52, 50, 5, "#ff4d6d")
        wing = poly([(0, 12), (10, 0), (12, 8), (24, 2), (14, 18), (12, 10)], "#ffe14d", "#7a5c00", 1)
    sheet.add(name + "_body.png", 72, 72, body)
    sheet.add(name + "_limb.png", 24, 18, wing)
    sheet.add(name + "_spark.png", 24, 24, star(12, 12, 11, 4, 4, "#ffffff", 0.0, "#ffd166", 2))
    sheet.write()
    bones = [
        bone("body", name + "_body.png", z=1),
        bone("limb_l", name + "_limb.png", parent="body", z=0, x=-30, y=-4),
        bone("limb_r", name + "_limb.png", parent="body", z=0, x=30, y=-4, scaleX=-1),
        bone("spark", name + "_spark.png", parent="body", z=2, y=40, display=-1),
    ]
    movements = [
        move("idle", 40, 20, {"body": [k(0), k(20, y=3, scaleY=1.04, easing="sineInOut"), k(40)]}, loop=True),
        move("walk", 16, 24, {
            "body": [k(0), k(4, y=4), k(8), k(12, y=4), k(16)],
            "limb_l": [k(0, rotation=-25), k(8, rotation=25), k(16, rotation=-25)],
            "limb_r": [k(0, rotation=25), k(8, rotation=-25), k(16, rotation=25)],
        }, loop=True),
        move("attack", 18, 30, {
            "body": [k(0), k(5, y=-6, scale=0.9), k(8, y=6, scale=1.1), k(18)],
            "spark": [k(0, display=-1), k(8, display=0, event="shot", scale=1.3), k(14, display=-1)],
        }),
        # the pet screen shows the pet in a loop
        move("Animation1", 40, 20, {"body": [k(0), k(20, y=3, scaleY=1.04, easing="sineInOut"), k(40)]}, loop=True),
    ]
    write_export("armature/%s.json" % name, name, sheet.path, bones, movements)


# --------------------------------------------------------------- monsters ---

def monster_look(kind):
    """(width, height, body ops) per monster kind: a coloured shape with eyes."""
    if kind == "blob":
        return 80, 72, ellipse(40, 40, 36, 30, "#6a994e", "#1b3409", 4) + eyes(40, 36, 13, 8)
    if kind == "gunner":
        return 84, 80, rrect(8, 14, 76, 74, 18, "#e63946", "#5c0a10", 4) + eyes(42, 36, 14, 8) + \
            rrect(30, 56, 54, 66, 4, "#2b2d42")
    if kind == "dart":
        return 64, 84, poly([(32, 80), (4, 6), (32, 22), (60, 6)], "#9d4edd", "#3c096c", 4) + eyes(32, 34, 9, 6)
    if kind == "wave":
        return 96, 64, ellipse(48, 34, 44, 24, "#00b4d8", "#023e8a", 4) + \
            lines([(10, 46), (26, 38), (42, 46), (58, 38), (74, 46), (88, 38)], "#caf0f8", 4) + eyes(48, 28, 14, 7)
    if kind == "rock":
        return 90, 90, poly([(20, 14), (60, 6), (84, 34), (76, 76), (36, 86), (8, 56)], "#7f5539", "#3b2412", 4) + \
            disc(36, 36, 8, "#9c6644") + disc(60, 62, 6, "#9c6644") + eyes(45, 46, 12, 6)
    if kind == "egg":
        return 64, 80, ellipse(32, 44, 28, 34, "#fff3c4", "#8a6d3b", 4) + disc(20, 36, 5, "#f4a261") + \
            disc(42, 56, 6, "#90be6d") + disc(40, 24, 4, "#4d96ff")
    if kind == "hostage":  # a little pink kitten tied in a bubble of light
        return 72, 72, poly([(10, 30), (16, 4), (32, 18)], "#ffc8dd", "#8a2c52", 3) + \
            poly([(62, 30), (56, 4), (40, 18)], "#ffc8dd", "#8a2c52", 3) + \
            disc(36, 42, 28, "#ffc8dd", "#8a2c52", 3) + eyes(36, 38, 10, 6) + \
            poly([(32, 50), (40, 50), (36, 55)], "#ff4d6d")
    if kind == "bomber":
        return 88, 80, ellipse(44, 38, 38, 32, "#3a0ca3", "#10002b", 4) + eyes(44, 32, 14, 8) + \
            disc(44, 66, 10, "#222222", "#ff9f1c", 2)
    if kind == "laser":  # one big eye
        return 84, 84, disc(42, 42, 38, "#f72585", "#5a0a2e", 4) + disc(42, 42, 22, "white", "#222222", 3) + \
            disc(42, 46, 11, "#b5179e") + disc(42, 46, 5, "#111111")
    if kind == "bubble":
        return 72, 72, disc(36, 36, 32, "#bde0fe80", "#4895ef", 3) + disc(24, 24, 7, "#ffffffc0")
    raise ValueError(kind)


MONSTER_KINDS = ["blob", "gunner", "dart", "wave", "rock", "egg", "hostage", "bomber", "laser", "bubble"]

BOSSES = {  # star -> body, outline, horns
    1: ("#d62828", "#4a0808", "#fcbf49"),  # volcano
    2: ("#48cae4", "#03045e", "#ffffff"),  # frost
    3: ("#2d6a4f", "#081c15", "#b7e4c7"),  # forest
    4: ("#e9c46a", "#5c4407", "#e76f51"),  # desert
    5: ("#5a189a", "#10002b", "#ff6d00"),  # shadow
    6: ("#6c757d", "#1b1f23", "#00f5d4"),  # iron
}


def flash_ops(w, h):
    return ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3, "#ffffff90")


def make_monster(kind):
    name = "monster_" + kind
    w, h, body = monster_look(kind)
    sheet = Sheet("game/monster/%s_parts.plist" % name)
    sheet.add(name + "_body.png", w, h, body)
    sheet.add(name + "_flash.png", w, h, flash_ops(w, h))
    sheet.add(name + "_shadow.png", w, 16, ellipse(w / 2, 8, w / 2 - 6, 6, "#00000050"))
    extra_bones = []
    if kind == "hostage":
        sheet.add(name + "_tear.png", 12, 16, poly([(6, 0), (11, 10), (6, 15), (1, 10)], "#4cc9f0"))
        sheet.add(name + "_ghost.png", 40, 44, ellipse(20, 18, 16, 16, "#ffffffc0") +
                  poly([(4, 18), (36, 18), (36, 42), (28, 36), (20, 42), (12, 36), (4, 42)], "#ffffffc0") +
                  disc(14, 16, 3, "#333333") + disc(26, 16, 3, "#333333"))
        extra_bones = [bone("tear", name + "_tear.png", parent="body", z=3, x=-16, y=-4, display=-1),
                       bone("soul", name + "_ghost.png", parent="body", z=4, y=10, display=-1)]
    sheet.write()
    bones = [
        bone("shadow", name + "_shadow.png", z=0, y=-h / 2 - 2),
        bone("body", name + "_body.png", z=1),
        bone("flash", name + "_flash.png", parent="body", z=2, display=-1),
    ] + extra_bones
    movements = monster_movements(h)
    if kind == "hostage":
        movements = [m for m in movements if m["name"] != "dead"] + [
            move("cry", 24, 24, {
                "body": [k(0), k(4, rotation=-8), k(8, rotation=8), k(12, rotation=-8), k(16, rotation=8), k(24)],
                "tear": [k(0, display=0), k(24, y=-14, opacity=0)],
            }),
            # the soul leaves (frame event "out") and the kitten fades
            move("dead", 30, 24, {
                "body": [k(0), k(10, scaleY=0.8), k(30, scaleY=0.6, opacity=80)],
                "soul": [k(0, display=-1), k(8, display=0, event="out"), k(30, y=40, opacity=0)],
            }),
            move("rescure", 24, 24, {
                "body": [k(0), k(8, y=20, scale=1.1, easing="quadOut"), k(24, y=120, scale=0.6, opacity=0)],
                "shadow": [k(0), k(24, opacity=0)],
            }),
        ]
    write_export("game/monster/%s.ExportJson" % name, name, sheet.path, bones, movements)


def monster_movements(h, boss=False):
    wobble = 6 if boss else 4
    moves = [
        move("idle", 30, 20, {
            "body": [k(0), k(15, y=wobble, scaleX=0.96, scaleY=1.05, easing="sineInOut"), k(30)],
            "shadow": [k(0), k(15, scaleX=0.9), k(30)],
        }, loop=True),
        move("hit", 8, 24, {
            "body": [k(0, scale=1.12, rotation=-6), k(3, scale=0.95, rotation=5), k(8)],
            "flash": [k(0, display=0), k(5, display=-1)],
        }),
        move("dead", 12, 24, {
            "body": [k(0), k(4, scale=1.25), k(12, scale=0.1, opacity=0, easing="quadIn")],
            "shadow": [k(0), k(12, opacity=0)],
            "flash": [k(0, display=0), k(12, display=-1)],
        }),
    ]
    if boss:
        moves.append(move("attack", 16, 24, {
            "body": [k(0), k(6, y=-10, scaleY=0.9), k(9, y=8, scaleY=1.08, event="shot"), k(16)],
            "horn_l": [k(0), k(9, rotation=-12), k(16)],
            "horn_r": [k(0), k(9, rotation=12), k(16)],
        }))
    return moves


def make_boss(star):
    name = "boss_%d" % star
    fill, edge, horn = BOSSES[star]
    w, h = 200, 170
    sheet = Sheet("game/monster/%s_parts.plist" % name)
    sheet.add(name + "_body.png", w, h,
              ellipse(100, 92, 94, 74, fill, edge, 6) + eyes(100, 78, 34, 18, (0, 4)) +
              poly([(64, 122), (136, 122), (122, 140), (78, 140)], edge) +
              poly([(72, 122), (82, 122), (77, 132)], "white") + poly([(118, 122), (128, 122), (123, 132)], "white") +
              lines([(56, 50), (84, 62)], edge, 7) + lines([(144, 50), (116, 62)], edge, 7))
    sheet.add(name + "_horn.png", 40, 60, poly([(6, 58), (20, 0), (36, 58)], horn, edge, 4))
    sheet.add(name + "_flash.png", w, h, flash_ops(w, h))
    sheet.add(name + "_shadow.png", w, 24, ellipse(w / 2, 12, w / 2 - 10, 10, "#00000050"))
    sheet.write()
    bones = [
        bone("shadow", name + "_shadow.png", z=0, y=-h / 2 - 4),
        bone("body", name + "_body.png", z=2),
        bone("horn_l", name + "_horn.png", parent="body", z=1, x=-58, y=70, rotation=-20, anchor=[0.5, 0.1]),
        bone("horn_r", name + "_horn.png", parent="body", z=1, x=58, y=70, rotation=20, anchor=[0.5, 0.1]),
        bone("flash", name + "_flash.png", parent="body", z=3, display=-1),
    ]
    write_export("game/monster/%s.ExportJson" % name, name, sheet.path, bones, monster_movements(h, boss=True))


# ----------------------------------------------------- effect armatures ---

def make_bomb():
    name = "1_baozha_Animation"
    sheet = Sheet("game/animation/bomb/%s.plist" % name)
    sheet.add("baozha_core.png", 200, 200, disc(100, 100, 96, "#fff3b0c0") + disc(100, 100, 60, "#ffffffe0"))
    sheet.add("baozha_ring.png", 240, 240, ring(120, 120, 110, "#ff7b00", 14) + ring(120, 120, 92, "#ffb703", 6))
    sheet.add("baozha_spark.png", 60, 60, star(30, 30, 28, 8, 4, "#ffd166", 0.0, "#f77f00", 2))
    sheet.write()
    bones = [bone("core", "baozha_core.png", z=1, display=-1),
             bone("ring1", "baozha_ring.png", z=2, display=-1),
             bone("ring2", "baozha_ring.png", z=3, display=-1)]
    sparks = {}
    for i in range(6):
        a = math.radians(i * 60 + 30)
        bones.append(bone("spark%d" % i, "baozha_spark.png", z=4, display=-1))
        sparks["spark%d" % i] = [k(0, display=0, scale=0.4), k(18, x=320 * math.sin(a), y=320 * math.cos(a),
                                                                   rotation=180, scale=1.2, opacity=0, easing="quadOut")]
    tracks = {
        "core": [k(0, display=0, scale=0.2), k(6, scale=2.2), k(20, scale=3.0, opacity=0)],
        "ring1": [k(0, display=0, scale=0.2), k(20, scale=4.0, opacity=0, easing="quadOut")],
        "ring2": [k(0, display=-1), k(6, display=0, scale=0.2), k(28, scale=5.5, opacity=0, easing="quadOut")],
    }
    tracks.update(sparks)
    write_export("game/animation/bomb/%s.ExportJson" % name, name, sheet.path, bones,
                 [move("baozha", 30, 30, tracks)])


def make_frozen():
    name = "2_bingdon_Animation"
    sheet = Sheet("game/animation/frozen/%s.plist" % name)
    sheet.add("bingdong_frame.png", 720, 1280, ["-fill", "none", "-stroke", "#a9def9c0", "-strokewidth", "28",
                                                 "-draw", "rectangle 14,14 706,1266"])
    sheet.add("bingdong_crystal.png", 90, 120,
              poly([(45, 0), (80, 40), (60, 118), (30, 118), (10, 40)], "#caf0f8d0", "#48cae4", 4) +
              lines([(45, 6), (45, 112)], "#ffffff", 3))
    sheet.write()
    corners = [(-300, 560), (300, 560), (-300, -560), (300, -560), (0, 600), (0, -600), (-330, 0), (330, 0)]
    bones = [bone("frame", "bingdong_frame.png", z=0, display=-1)]
    grow, shine = {"frame": [k(0, display=0, opacity=0), k(20, opacity=255)]}, {
        "frame": [k(0, display=0), k(20, opacity=170, easing="sineInOut"), k(40)]}
    for i, (x, y) in enumerate(corners):
        bones.append(bone("crystal%d" % i, "bingdong_crystal.png", z=1, x=x, y=y,
                          rotation=math.degrees(math.atan2(x, y)) + 180, display=-1))
        grow["crystal%d" % i] = [k(0, display=0, scale=0.1), k(14 + i % 3 * 2, scale=1.2, easing="quadOut"), k(20)]
        shine["crystal%d" % i] = [k(0, display=0), k(20, scale=1.08, easing="sineInOut"), k(40)]
    write_export("game/animation/frozen/%s.ExportJson" % name, name, sheet.path, bones,
                 [move("bingdong1", 20, 30, grow), move("bingdong2", 40, 20, shine, loop=True)])


def make_shield():
    name = "3_huzhao_Animation"
    sheet = Sheet("game/animation/shield/%s.plist" % name)
    sheet.add("huzhao_bubble.png", 300, 250,
              ellipse(150, 125, 144, 119, "#4cc9f040", "#4cc9f0", 6) + ellipse(96, 70, 34, 18, "#ffffff90"))
    sheet.add("huzhao_glow.png", 300, 250, ellipse(150, 125, 140, 115, "none", "#ffffffa0", 4))
    sheet.write()
    bones = [bone("bubble", "huzhao_bubble.png", z=0), bone("glow", "huzhao_glow.png", z=1, opacity=0)]
    movements = [
        move("huzhao1", 40, 20, {"bubble": [k(0), k(20, scale=1.03, easing="sineInOut"), k(40)]}, loop=True),
        move("huzhao2", 12, 24, {"bubble": [k(0, scale=0.2), k(12, easing="quadOut")]}),
        move("huzhao3", 10, 24, {
            "bubble": [k(0, scaleX=1.08, scaleY=0.92), k(3, scaleX=0.94, scaleY=1.06), k(6, scaleX=1.03), k(10)],
            "glow": [k(0, opacity=255), k(10, opacity=0)],
        }),
    ]
    write_export("game/animation/shield/%s.ExportJson" % name, name, sheet.path, bones, movements)


def make_torpedo():
    name = "zdy_Animation"
    sheet = Sheet("game/bullets/%s.plist" % name)
    sheet.add("zdy_body.png", 44, 44, disc(22, 22, 19, "#264653", "#0b1d26", 3) +
              star(22, 22, 21, 14, 8, "none", 0.0, "#2a9d8f", 3))
    sheet.add("zdy_light.png", 14, 14, disc(7, 7, 6, "#ff595e"))
    sheet.write()
    bones = [bone("body", "zdy_body.png", z=0), bone("light", "zdy_light.png", parent="body", z=1)]
    write_export("game/bullets/%s.ExportJson" % name, name, sheet.path, bones, [
        move("idle", 20, 20, {"light": [k(0), k(10, opacity=40, easing="step"), k(20)],
                              "body": [k(0), k(20, rotation=90)]}, loop=True)])


# -------------------------------------------------------- animation packs ---

def burst(size, inner, outer, rays):
    """An explosion frame drawer: a ring that grows and fades, a flash and rays."""
    def draw(i, n):
        t = (i + 1) / n
        c = size / 2
        alpha = "%02x" % int(255 * (1 - 0.8 * t))
        ops = disc(c, c, c * 0.5 * (1 - t) + 2, inner + alpha)
        ops += ring(c, c, c * (0.25 + 0.65 * t), outer + alpha, max(2, size * 0.12 * (1 - t) + 2))
        for r in range(rays):
            a = 2 * math.pi * r / rays + i * 0.2
            r0, r1 = c * (0.3 + 0.5 * t), c * (0.45 + 0.5 * t)
            ops += lines([(c + r0 * math.sin(a), c - r0 * math.cos(a)),
                          (c + r1 * math.sin(a), c - r1 * math.cos(a))], inner + alpha, 3)
        return ops
    return draw


def make_packs():
    P = "game/animpacker/"
    frame_pack(P + "bullet_boom", 56, 56, 5, burst(56, "#fff3b0", "#ffb703", 6), 0.05)
    frame_pack(P + "bullet_collision", 40, 40, 4,
               lambda i, n: star(20, 20, 8 + 11 * i / n * 1.2, 4, 4, "#e0fbfc", i * 0.4, "#3a86ff", 2), 0.05)
    frame_pack(P + "missile_boom", 180, 180, 6, burst(180, "#ffd166", "#f77f00", 10), 0.07)
    frame_pack(P + "missile_effect", 72, 72, 5, burst(72, "#ffe8d6", "#e85d04", 6), 0.06)
    frame_pack(P + "eff_meteorite_boom", 130, 130, 6, burst(130, "#ddb892", "#9c6644", 8), 0.07)
    frame_pack(P + "eff_torpedo_bomb", 220, 220, 6, burst(220, "#caf0f8", "#00b4d8", 12), 0.07)
    frame_pack(P + "effect_bossdead", 130, 130, 6, burst(130, "#fff3b0", "#d00000", 8), 0.08)
    frame_pack(P + "monster_dead_texture", 110, 110, 6,
               lambda i, n: disc(55, 55, 14 + 36 * i / n, "#cdb4db%02x" % int(230 - 180 * i / n)) +
               ring(55, 55, 20 + 32 * i / n, "#ffffff%02x" % int(220 - 180 * i / n), 4), 0.06)
    frame_pack(P + "bullet_electronic", 44, 44, 4,
               lambda i, n: disc(22, 22, 12, "#80ffdb", "#5390d9", 3) +
               lines([(22 + 18 * math.sin(a), 22 - 18 * math.cos(a)) for a in
                      [i * 0.8 + j * 2.1 for j in range(5)]], "#e0aaff", 2), 0.06)
    frame_pack(P + "eff_ghost", 52, 56, 4,
               lambda i, n: ellipse(26, 22, 18, 18, "#ffffffd0") +
               poly([(8, 22), (44, 22), (44, 52 - 3 * (i % 2)), (35, 46), (26, 52 - 3 * ((i + 1) % 2)), (17, 46),
                     (8, 52 - 3 * (i % 2))], "#ffffffd0") + disc(19, 20, 3, "#222222") + disc(33, 20, 3, "#222222"),
               0.12)
    frame_pack(P + "effect_lighting", 110, 110, 4,
               lambda i, n: ring(55, 55, 46 + 3 * (i % 2), "#ffe066%02x" % (200 - 40 * i), 5) +
               star(55, 12, 10, 4, 4, "#fff9c4", i * 0.3) + star(96, 60, 8, 3, 4, "#fff9c4", i * 0.5) +
               star(14, 70, 8, 3, 4, "#fff9c4", i * 0.7), 0.12)
    frame_pack(P + "laser_light", 28, 1100, 3,
               lambda i, n: rrect(2 + i, 0, 25 - i, 1099, 8, "#ff4d9d") + rrect(9, 0, 18, 1099, 4, "#ffe5ec"), 0.04)
    frame_pack(P + "laser_effect", 56, 56, 4,
               lambda i, n: disc(28, 28, 14 + 4 * (i % 2), "#ff8fab") + disc(28, 28, 8, "#ffffff") +
               star(28, 28, 26, 6, 4, "#ffe5ec90", i * 0.4), 0.04)
    frame_pack(P + "laser_hitted", 56, 56, 4,
               lambda i, n: star(28, 28, 10 + 16 * (i + 1) / n, 5, 6, "#ffc2d1", i * 0.3, "#ff006e", 2), 0.05)
    frame_pack(P + "effect_electronic_cw3", 100, 100, 4,
               lambda i, n: lines([(10, 50), (30, 30 + 10 * i), (50, 60), (70, 30), (90, 50 - 5 * i)], "#ffe14d", 5) +
               lines([(50, 10), (40, 40), (60, 60), (45, 90)], "#fff9c4", 3) +
               star(20 + 20 * i, 80 - 10 * i, 8, 3, 4, "#ffffff"), 0.06)

    # electric crackle in two sizes: animations effect_electronic_big and _small
    sheet = Sheet(P + "effect_electronic.plist")
    anims = []
    for word, s in (("big", 180), ("small", 90)):
        names = []
        for i in range(4):
            pts = [(s * (0.1 + 0.8 * j / 6), s * (0.5 + (0.35 if (i + j) % 2 else -0.35) * (0.5 + 0.5 * ((j * 7 + i * 3) % 5) / 4)))
                   for j in range(7)]
            names.append(sheet.add("effect_electronic_%s_%d.png" % (word, i), s, s,
                                   lines(pts, "#7df9ff", max(3, s // 30)) + lines(pts, "#ffffff", 1) +
                                   ring(s / 2, s / 2, s * 0.42, "#4cc9f060", 3)))
        anims.append(("effect_electronic_" + word, 0.06, names))
    sheet.write()
    write_pack(P + "effect_electronic", ["effect_electronic.plist"], anims)

    # the ice block over a frozen monster and its breaking, in two sizes; the
    # block itself is a frame of the same sheet ("big_ice_full.png")
    sheet = Sheet(P + "effect_ice_piece.plist")
    anims = []
    for word, s in (("big", 200), ("small", 100)):
        c = s / 2
        block = poly([(c, 2), (s - 8, c * 0.6), (s - 4, s - c * 0.5), (c, s - 2), (8, s - c * 0.5), (4, c * 0.6)],
                     "#a9def9a0", "#48cae4", max(3, s // 40))
        sheet.add("%s_ice_full.png" % word, s, s, block + lines([(c * 0.6, c * 0.5), (c * 0.8, c * 0.9)], "white", 3))
        names = []
        for i in range(4):
            t = (i + 1) / 4.0
            ops = []
            for j in range(6):
                a = 2 * math.pi * j / 6 + 0.3
                x, y = c + c * 0.7 * t * math.sin(a), c - c * 0.7 * t * math.cos(a)
                r = s * 0.14 * (1 - 0.5 * t)
                ops += poly([(x, y - r), (x + r * 0.8, y), (x, y + r), (x - r * 0.8, y)],
                            "#caf0f8%02x" % int(230 * (1 - 0.7 * t)), "#48cae4", 2)
            names.append(sheet.add("%s_ice_piece_%d.png" % (word, i), s, s, ops))
        anims.append(("%s_ice_piece" % word, 0.06, names))
    sheet.write()
    write_pack(P + "effect_ice_piece", ["effect_ice_piece.plist"], anims)

    # the free bubble: its own wobble (effect_bubble_0000..0005), then the
    # catch (0006..0009; the caught bubble rests on 0009)
    sheet = Sheet(P + "effect_bubble.plist")
    for i in range(10):
        if i < 6:
            sx, sy = 1 + 0.05 * math.sin(i * math.pi / 3), 1 - 0.05 * math.sin(i * math.pi / 3)
            body = ellipse(40, 40, 34 * sx, 34 * sy, "#bde0fe60", "#4895ef", 3)
        else:
            r = 34 - 3 * (i - 6)
            body = ellipse(40, 40, r + 2, r, "#a2d2ff90", "#3a0ca3", 4)
        sheet.add("effect_bubble_%04d.png" % i, 80, 80, body + disc(28, 27, 6, "#ffffffc0"))
    sheet.write()
    names = sheet.names()
    write_pack(P + "effect_bubble", ["effect_bubble.plist"],
               [("effect_bubble", 0.1, names[:6]), ("effect_bubble_attach", 0.08, names[6:])])

    # the egg's frames: whole (000) and hatching (001..005)
    sheet = Sheet("game/monster/monster_egg.plist")
    for i in range(6):
        shell = ellipse(32, 46, 28, 34, "#fff3c4", "#8a6d3b", 4) + disc(20, 38, 5, "#f4a261") + disc(42, 58, 6, "#90be6d")
        if i >= 1:
            shell += lines([(6, 40), (16, 34 + 2 * i), (26, 42), (38, 32 + 2 * i), (48, 40), (58, 36)], "#5c4033", 3)
        if i >= 3:
            shell = poly([(4, 46), (16, 40), (26, 48), (38, 38), (48, 46), (60, 42), (58, 70), (32, 80), (6, 70)],
                         "#fff3c4", "#8a6d3b", 4) + star(32, 30 - 8 * (i - 3), 12 + 4 * (i - 3), 5, 5, "#ffd166")
        sheet.add("monster_egg_%03d.png" % i, 64, 84, shell)
    sheet.write()
    write_pack("game/monster/monster_egg", ["monster_egg.plist"], [("monster_egg", 0.1, sheet.names()[1:])])


# ---------------------------------------------------------------- drops ---

def coin(c, r, fill, edge, mark):
    return disc(c, c, r, fill, edge, 4) + disc(c, c, r * 0.65, "none", edge, 2) + mark


def cat_badge(ink):
    """A white cat's head on a skin piece: the skin the piece belongs to."""
    return (poly([(17, 26), (19, 14), (26, 22)], "white", ink, 2) + poly([(39, 26), (37, 14), (30, 22)], "white", ink, 2) +
            ellipse(28, 31, 12, 10, "white", ink, 2) + disc(23, 30, 2, ink) + disc(33, 30, 2, ink) +
            poly([(26, 34), (30, 34), (28, 36)], "#ff8fab"))


BONUS = {  # GameItem -> picture of the drop (56 x 56)
    1: lambda: poly([(28, 4), (48, 20), (40, 52), (16, 52), (8, 20)], "#52b788", "#1b4332", 4) +
    lines([(28, 10), (28, 48)], "#d8f3dc", 3),                                                     # mint leaf
    2: lambda: disc(28, 28, 24, "white", "#c1121f", 4) + rrect(22, 12, 34, 44, 2, "#e63946") +
    rrect(12, 22, 44, 34, 2, "#e63946"),                                                           # heal
    3: lambda: ellipse(24, 28, 18, 11, "#4cc9f0", "#03045e", 3) +
    poly([(40, 28), (54, 16), (54, 40)], "#4cc9f0", "#03045e", 3) + disc(16, 25, 3, "#03045e"),    # fish
    4: lambda: coin(28, 24, "#ffd60a", "#9c6500", text(20, 12, 26, "#9c6500", "$")),               # gold
    5: lambda: star(28, 28, 25, 11, 5, "#90e0ef", 0.0, "#0077b6", 3),                              # experience
    7: lambda: poly([(28, 4), (50, 20), (42, 52), (14, 52), (6, 20)], "#ff8fab", "#7a1f3d", 4) +
    cat_badge("#7a1f3d"),                                                                          # skin piece
    8: lambda: poly([(28, 4), (50, 20), (42, 52), (14, 52), (6, 20)], "#b8c0ff", "#2b2d7a", 4) +
    cat_badge("#2b2d7a"),                                                                          # skin piece
    9: lambda: poly([(28, 4), (50, 12), (46, 38), (28, 52), (10, 38), (6, 12)], "#ffca3a", "#7a5c00", 4),  # shield
    10: lambda: disc(26, 32, 20, "#333333", "#ff595e", 3) + lines([(38, 16), (46, 6)], "#ff9f1c", 4),  # bomb
    11: lambda: star(28, 28, 25, 9, 6, "#caf0f8", 0.0, "#0096c7", 3),                              # freeze
    13: lambda: rrect(6, 20, 50, 36, 6, "#adb5bd", "#343a40", 3) + rrect(10, 30, 22, 50, 4, "#495057"),  # weapon
}


def make_bonuses():
    for item, draw in BONUS.items():
        ops = font() + draw()
        picture(out("game/bonus/bonus_%d.png" % item), 56, 56, ops)
        # the drop's own loop: a glint passing over it
        def frame(i, n, ops=ops):
            x = 10 + 36 * i / (n - 1)
            return ops + star(x, 18 + 6 * i, 8, 2, 4, "#ffffffe0")
        frame_pack("game/animpacker/eff_bonus_%d" % item, 56, 56, 4, frame, 0.1)


# ------------------------------------------------------ effect pictures ---

def make_pictures():
    f = font()
    A = "game/animation/"
    picture(out(A + "shield/boss_shield_buttom.png"), 320, 140,
            ellipse(160, 70, 156, 66, "#ff006e30", "#ff006e", 6) + ellipse(110, 40, 40, 12, "#ffffff80"))
    picture(out(A + "shield/boss_shield_1.png"), 70, 90, poly([(35, 2), (66, 20), (58, 70), (35, 88), (12, 70), (4, 20)],
                                                               "#ff4d9dc0", "#7a0035", 4))
    picture(out(A + "shield/boss_shield_2.png"), 70, 90, poly([(35, 2), (66, 20), (58, 70), (35, 88), (12, 70), (4, 20)],
                                                               "#ff4d9dc0", "#7a0035", 4) + disc(35, 40, 10, "#ffffffa0"))
    picture(out(A + "general/pet_spit.png"), 90, 90, disc(45, 45, 30, "#b5e48cc0") + disc(20, 24, 10, "#b5e48cc0") +
            disc(72, 30, 8, "#b5e48cc0") + disc(62, 74, 9, "#b5e48cc0"))
    picture(out(A + "bosscoming/effect_bosscoming_bg1.png"), 720, 220, ["-fill", "#d00000a0", "-draw",
                                                                        "rectangle 0,30 720,190"])
    picture(out(A + "bosscoming/effect_bosscoming_bg2.png"), 720, 220,
            ["-fill", "none", "-stroke", "#ffba08", "-strokewidth", "10", "-draw", "line 0,20 720,20",
             "-draw", "line 0,200 720,200"])
    # the banners with words: Chinese in the plain folder, English in en_US/
    # (the battle's effects take the language's picture when there is one)
    fz = ["-font", CJK_FONT] if os.path.exists(CJK_FONT) else f
    picture(out(A + "bosscoming/effect_bosscoming_title.png"), 520, 120,
            fz + heavy_text(24, 4, 88, "#fff3b0", "BOSS来袭", "#6a040f"))
    picture(out("en_US/" + A + "bosscoming/effect_bosscoming_title.png"), 520, 120,
            f + text(20, 10, 84, "#fff3b0", "BOSS!", "#6a040f"))
    # the combo's word: 连击 in the plain folder (its right end where the
    # English word's is, next to the count), COMBO in en_US/
    picture(out(A + "combo/combo_icon.png"), 190, 60, fz + heavy_text(84, 0, 46, "#ffd60a", "连击", "#7a1f3d"))
    picture(out("en_US/" + A + "combo/combo_icon.png"), 190, 60, f + text(6, 4, 42, "#ffd60a", "COMBO", "#7a1f3d"))
    # the combo digits: glyphs of 32 x 46 from '.', so ". / 0 1 ... 9"
    glyphs = "./0123456789"
    ops = list(f)  # a copy: the pictures after this one start from f again
    for i, ch in enumerate(glyphs):
        ops += text(32 * i + 4, 0, 40, "#ffd60a", ch, "#7a1f3d")
    picture(out(A + "combo/combo_label.png"), 32 * len(glyphs), 46, ops)
    picture(out(A + "warnring/warning_icon.png"), 140, 124,
            poly([(70, 4), (136, 120), (4, 120)], "#ffba08", "#6a040f", 6) + f + text(58, 28, 72, "#6a040f", "!"))
    picture(out(A + "warnring/effect_herohp_warning_screen.png"), 720, 1280,
            ["-fill", "none", "-stroke", "#ff000090", "-strokewidth", "60", "-draw", "rectangle 0,0 720,1280"])
    picture(out(A + "warnring/effect_herohp_warning_label.png"), 480, 90,
            fz + heavy_text(96, 4, 64, "#ffffff", "血量告急", "#d00000"))
    picture(out("en_US/" + A + "warnring/effect_herohp_warning_label.png"), 480, 90,
            f + text(16, 10, 56, "#ffffff", "LOW HEALTH", "#d00000"))
    picture(out(A + "warnring/effect_bulletsframe_warning.png"), 110, 110, ring(55, 55, 48, "#ff595e", 8))
    # the egg's fog: a soft grey cloud that hides what is behind it
    picture(out(A + "gamefight/game_barrier_fog.png"), 420, 300,
            ellipse(210, 160, 190, 110, "#d9d9e0e8") + ellipse(120, 120, 100, 80, "#e6e6eef0") +
            ellipse(300, 110, 110, 85, "#e6e6eef0") + ellipse(210, 200, 150, 80, "#cfcfd8f0"))
    picture(out("game/general/monster_bloodbar1.png"), 80, 10, rrect(0, 0, 79, 9, 4, "#ef233c", "#5c0a10", 2))


# ------------------------------------------------------------- particles ---

def write_particles(path, texture, **values):
    """A particle property list (docs/particles.md); every burst here runs
    for a fixed duration, so its system can remove itself when finished."""
    body = []
    for key, value in values.items():
        body.append("    <key>%s</key><real>%g</real>" % (key, value))
    body.append("    <key>textureFileName</key><string>%s</string>" % texture)
    with open(out(path), "w") as fh:
        fh.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' +
                 "\n".join(body) + "\n</dict>\n</plist>\n")


def burst_values(count, life, speed, size, rgb, finish_rgb, duration=0.1, gravity=0.0):
    return dict(maxParticles=count, duration=duration, emissionRate=count / duration, particleLifespan=life,
                particleLifespanVariance=life * 0.3, angle=90, angleVariance=180, speed=speed,
                speedVariance=speed * 0.4, gravityx=0, gravityy=gravity, startParticleSize=size,
                startParticleSizeVariance=size * 0.3, finishParticleSize=size * 0.3,
                startColorRed=rgb[0], startColorGreen=rgb[1], startColorBlue=rgb[2], startColorAlpha=1,
                finishColorRed=finish_rgb[0], finishColorGreen=finish_rgb[1], finishColorBlue=finish_rgb[2],
                finishColorAlpha=0, blendFuncSource=770, blendFuncDestination=1, emitterType=0)


def make_particles():
    picture(out("game/particle/spark.png"), 16, 16, disc(8, 8, 7, "#ffffff80") + disc(8, 8, 4, "#ffffff"))
    picture(out("game/animation/shield/shield_spark.png"), 16, 16, disc(8, 8, 7, "#ffffff80") + disc(8, 8, 4, "#ffffff"))
    # a monster's death: a puff of violet motes, white sparks and a gold ring
    write_particles("game/particle/xgsw01.plist", "spark.png",
                    **burst_values(24, 0.5, 160, 14, (0.8, 0.7, 0.9), (0.5, 0.3, 0.7)))
    write_particles("game/particle/xgsw002.plist", "spark.png",
                    **burst_values(16, 0.35, 260, 8, (1, 1, 1), (1, 0.9, 0.6)))
    write_particles("game/particle/xgswg002.plist", "spark.png",
                    **burst_values(12, 0.6, 90, 18, (1, 0.85, 0.3), (1, 0.5, 0.1), gravity=-200))
    # the third pet's electric sparks
    write_particles("game/particle/cw3xx.plist", "spark.png",
                    **burst_values(20, 0.4, 140, 10, (1, 0.95, 0.3), (0.5, 0.9, 1), duration=0.5))
    # the cat's shield bursting at its end
    write_particles("game/animation/shield/ps00.plist", "shield_spark.png",
                    **burst_values(40, 0.6, 220, 16, (0.3, 0.8, 0.95), (1, 1, 1)))
    write_particles("game/animation/shield/ps02.plist", "shield_spark.png",
                    **burst_values(24, 0.8, 120, 24, (1, 1, 1), (0.3, 0.8, 0.95)))


def main():
    global TMP
    if shutil.which("convert") is None:
        sys.exit("make_battle_art: ImageMagick's convert is needed")
    TMP = tempfile.mkdtemp(prefix="battle_art_")
    try:
        for skin in CATS:
            make_cat(skin)
        for sid in (1, 2, 3):
            make_pet(sid)
        for kind in MONSTER_KINDS:
            make_monster(kind)
        for star_ in BOSSES:
            make_boss(star_)
        make_bomb()
        make_frozen()
        make_shield()
        make_torpedo()
        make_packs()
        make_bonuses()
        make_pictures()
        make_particles()
    finally:
        shutil.rmtree(TMP, ignore_errors=True)


if __name__ == "__main__":
    main()
