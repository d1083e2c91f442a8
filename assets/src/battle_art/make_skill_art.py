#!/usr/bin/env python3
"""Draws the skills' pictures and sounds: the three skill buttons of the
battle layout (bomb, freeze, shield) with the badge that shows the owned
count, the pictures of the skill-exchange offer, and the skill, boss-warning
sounds. Flat shapes in the title's palette.

Python 3 standard library (the rasteriser of assets/src/ui_art), ImageMagick's
`convert` for the caption pictures, sox and lame for the sounds. Run from
anywhere:

    python3 assets/src/battle_art/make_skill_art.py

Every output is rewritten; the outputs are committed (the game reads them).
What exists: docs/battle-art.md ("Skills").
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ui_art"))
from raster import (Canvas, hexrgb, radial, sd_circle, sd_ellipse, sd_polygon, sd_rrect,  # noqa: E402
                    sd_segment, sd_union, star_points, vgradient)

ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
CREAM = "#ffe9a8"
WHITE = "#ffffff"
INK = "#1d2340"
# the localised captions: the default folder and the English ones
CAPTION_FOLDERS = ["res/Skillexchange", "english/res/Skillexchange", "en_US/res/Skillexchange"]


def out(path):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def mix_hex(a, b, t):
    ca, cb = hexrgb(a), hexrgb(b)
    return tuple(ca[i] + (cb[i] - ca[i]) * t for i in range(4))


# ---- the three skill emblems, drawn into a square of side s at (x, y) ------

def bomb(c, x, y, s):
    cx, cy, r = x + s * 0.46, y + s * 0.56, s * 0.3
    c.shape(sd_circle(cx, cy, r), radial(cx - r * 0.35, cy - r * 0.4, r * 1.5, "#5a5f7a", "#15182a"), "#0a0c16", s * 0.035)
    c.fill(sd_ellipse(cx - r * 0.38, cy - r * 0.42, r * 0.22, r * 0.13), hexrgb(WHITE, 0.55))
    # the cap and the fuse
    c.shape(sd_rrect(cx + r * 0.38, cy - r * 1.08, cx + r * 0.86, cy - r * 0.66, s * 0.02), "#8a90a8", "#0a0c16", s * 0.025)
    fx, fy = cx + r * 0.62, cy - r * 1.05
    c.fill(sd_union(sd_segment(fx, fy, fx + s * 0.06, fy - s * 0.08, s * 0.018),
                    sd_segment(fx + s * 0.06, fy - s * 0.08, fx + s * 0.14, fy - s * 0.09, s * 0.018)), "#c89a5a")
    sx, sy = fx + s * 0.16, fy - s * 0.1
    c.fill(sd_polygon(star_points(sx, sy, s * 0.13, s * 0.05, 8, 10)), "#ff9f1c")
    c.fill(sd_polygon(star_points(sx, sy, s * 0.075, s * 0.03, 8, 30)), "#fff3a0")


def snowflake(c, x, y, s, colour=WHITE):
    cx, cy, r = x + s * 0.5, y + s * 0.5, s * 0.38
    w = s * 0.045
    parts = []
    for k in range(6):
        a = math.radians(k * 60 - 90)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        parts.append(sd_segment(cx, cy, ex, ey, w))
        for t, length in ((0.55, 0.38), (0.8, 0.26)):
            bx, by = cx + r * t * math.cos(a), cy + r * t * math.sin(a)
            for side in (-1, 1):
                b = a + side * math.radians(45)
                parts.append(sd_segment(bx, by, bx + r * length * math.cos(b), by + r * length * math.sin(b), w * 0.8))
    c.fill(sd_union(*parts), "#1f5f9a", grow=s * 0.03)
    c.fill(sd_union(*parts), colour)
    c.fill(sd_polygon(star_points(cx, cy, s * 0.1, s * 0.05, 6, 0)), "#bff4ff")


def shield(c, x, y, s):
    cx = x + s * 0.5
    top, bottom = y + s * 0.14, y + s * 0.88
    pts = [(cx, top), (cx + s * 0.34, top + s * 0.1), (cx + s * 0.32, y + s * 0.52), (cx, bottom),
           (cx - s * 0.32, y + s * 0.52), (cx - s * 0.34, top + s * 0.1)]
    c.shape(sd_polygon(pts), vgradient(top, bottom, "#ffe07a", "#e08a12"), "#7a3e00", s * 0.045)
    inner = [(cx, top + s * 0.09), (cx + s * 0.24, top + s * 0.16), (cx + s * 0.22, y + s * 0.5), (cx, bottom - s * 0.1),
             (cx - s * 0.22, y + s * 0.5), (cx - s * 0.24, top + s * 0.16)]
    c.fill(sd_polygon(inner), "#2f8fd8")
    # a paw print on the plate
    pcx, pcy = cx, y + s * 0.5
    c.fill(sd_ellipse(pcx, pcy + s * 0.05, s * 0.09, s * 0.075), WHITE)
    for dx, dy in ((-0.1, -0.06), (-0.035, -0.12), (0.035, -0.12), (0.1, -0.06)):
        c.fill(sd_circle(pcx + s * dx, pcy + s * dy, s * 0.035), WHITE)
    c.fill(sd_polygon([(cx - s * 0.2, top + s * 0.14), (cx - s * 0.05, top + s * 0.08), (cx - s * 0.18, y + s * 0.4)]),
           hexrgb(WHITE, 0.3))


EMBLEMS = {1: bomb, 2: snowflake, 3: shield}
# the button's disc per skill: warm red, ice blue, leaf green
DISCS = {1: ("#ff7a6b", "#c8323a"), 2: ("#9fe3ff", "#2f8fd8"), 3: ("#9be37a", "#3d9a3a")}


def skill_button(path, kind, size=100):
    c = Canvas(size, size)
    cx = cy = size / 2
    r = size * 0.45
    light, dark = DISCS[kind]
    c.fill(sd_circle(cx + 2, cy + 4, r), hexrgb("#0b1230", 0.45))
    c.shape(sd_circle(cx, cy, r), radial(cx - r * 0.3, cy - r * 0.45, r * 1.7, light, dark), CREAM, size * 0.06)
    c.fill(sd_ellipse(cx - r * 0.25, cy - r * 0.55, r * 0.45, r * 0.18), hexrgb(WHITE, 0.25))
    EMBLEMS[kind](c, cx - r * 0.78, cy - r * 0.78, r * 1.56)
    c.save(out(path))


def badge(path, size=40):
    c = Canvas(size, size)
    r = size * 0.44
    c.shape(sd_circle(size / 2, size / 2, r), radial(size * 0.4, size * 0.35, r * 1.5, "#ffb84d", "#e0700f"), "#7a3e00", 3)
    c.save(out(path))


# ---- the exchange offer ------------------------------------------------------

def panel(path, w, h):
    c = Canvas(w, h)
    c.fill(sd_rrect(8, 14, w - 2, h - 2, 40), hexrgb("#0b1230", 0.45))
    c.shape(sd_rrect(4, 4, w - 8, h - 10, 40), vgradient(4, h - 10, "#2c3d7a", "#553f8c"), CREAM, 10)
    c.stroke(sd_rrect(22, 22, w - 26, h - 28, 26), hexrgb(WHITE, 0.18), 2)
    c.save(out(path))


def frame(path, w, h):
    c = Canvas(w, h)
    c.shape(sd_rrect(3, 3, w - 3, h - 3, 24), vgradient(3, h - 3, "#3b4f94", "#2a2f66"), "#8ea2e8", 4)
    c.save(out(path))


def circle(path, size):
    c = Canvas(size, size)
    r = size * 0.46
    c.shape(sd_circle(size / 2, size / 2, r), radial(size * 0.4, size * 0.35, r * 1.6, "#fff6d6", "#ffd98a"), "#c88a1e", 5)
    c.save(out(path))


def fish(c, cx, cy, s):
    c.shape(sd_ellipse(cx, cy, s * 0.42, s * 0.24), vgradient(cy - s * 0.24, cy + s * 0.24, "#8fd3ff", "#3a8ee6"), "#1d4f8a",
            s * 0.05)
    c.shape(sd_polygon([(cx + s * 0.34, cy), (cx + s * 0.6, cy - s * 0.22), (cx + s * 0.6, cy + s * 0.22)]), "#3a8ee6",
            "#1d4f8a", s * 0.05)
    c.fill(sd_circle(cx - s * 0.22, cy - s * 0.05, s * 0.05), "#1d2a4a")


def fish_icon(path, size):
    c = Canvas(size, size)
    fish(c, size * 0.44, size * 0.5, size * 0.8)
    c.save(out(path))


def plus_button(path, size):
    c = Canvas(size, size)
    r = size * 0.44
    c.shape(sd_circle(size / 2, size / 2, r), radial(size * 0.4, size * 0.35, r * 1.6, "#7ee08a", "#2f9a3e"), WHITE, 4)
    w = size * 0.09
    c.fill(sd_union(sd_segment(size * 0.3, size / 2, size * 0.7, size / 2, w),
                    sd_segment(size / 2, size * 0.3, size / 2, size * 0.7, w)), WHITE)
    c.save(out(path))


def close_button(path, size):
    c = Canvas(size, size)
    r = size * 0.44
    c.fill(sd_circle(size / 2 + 2, size / 2 + 4, r), hexrgb("#0b1230", 0.4))
    c.shape(sd_circle(size / 2, size / 2, r), radial(size * 0.4, size * 0.35, r * 1.6, "#ff8a7a", "#d2363f"), WHITE, 5)
    w = size * 0.08
    a, b = size * 0.32, size * 0.68
    c.fill(sd_union(sd_segment(a, a, b, b, w), sd_segment(a, b, b, a, w)), WHITE)
    c.save(out(path))


def arrow(path, w, h):
    c = Canvas(w, h)
    pts = [(4, h * 0.35), (w * 0.6, h * 0.35), (w * 0.6, 4), (w - 4, h / 2), (w * 0.6, h - 4), (w * 0.6, h * 0.65),
           (4, h * 0.65)]
    c.shape(sd_polygon(pts), vgradient(0, h, "#ffe07a", "#ff9f1c"), "#7a3e00", 4)
    c.save(out(path))


def exchange_button(path, w, h):
    """An orange pill with a fish turning into a skill star."""
    c = Canvas(w, h)
    c.fill(sd_rrect(4, 10, w - 2, h - 2, (h - 12) / 2), hexrgb("#0b1230", 0.4))
    c.shape(sd_rrect(2, 2, w - 6, h - 10, (h - 12) / 2), vgradient(2, h - 10, "#ffc04d", "#ff8a1c"), "#7a3e00", 6)
    c.fill(sd_rrect(26, 12, w - 30, (h - 10) * 0.4, 10), hexrgb(WHITE, 0.28))
    mid = (h - 10) / 2 + 2
    fish(c, w * 0.3, mid, h * 0.62)
    c.fill(sd_polygon([(w * 0.46, mid - 9), (w * 0.56, mid - 9), (w * 0.56, mid - 18), (w * 0.64, mid), (w * 0.56, mid + 18),
                       (w * 0.56, mid + 9), (w * 0.46, mid + 9)]), WHITE)
    c.fill(sd_polygon(star_points(w * 0.76, mid, h * 0.3, h * 0.13, 5, 0)), "#fff3a0", grow=2)
    c.fill(sd_polygon(star_points(w * 0.76, mid, h * 0.3, h * 0.13, 5, 0)), "#ffd23f")
    c.save(out(path))


def caption(path, text, w, h, size, font=FONT, thicken=0.0):
    """A cream word on a brown edge; thicken draws the light Chinese face
    heavier with a stroke of its own colour."""
    subprocess.run(["convert", "-size", "%dx%d" % (w, h), "xc:none", "-font", font, "-pointsize", str(size), "-gravity",
                    "center", "-fill", "#7a3e00", "-stroke", "#7a3e00", "-strokewidth", "8", "-annotate", "+0+0", text,
                    "-fill", CREAM] + (["-stroke", CREAM, "-strokewidth", str(thicken)] if thicken else ["-stroke", "none"]) +
                   ["-annotate", "+0+0", text, "-strip", "-define", "png:exclude-chunks=date,time", out(path)], check=True)


def make_pictures():
    for kind in (1, 2, 3):
        skill_button("res/GamingLayer/skill_%d.png" % kind, kind)
        skill_button("res/Skillexchange/skillexchange_icon_skill_%d.png" % kind, kind, 120)
    badge("res/GamingLayer/skill_badge.png")
    panel("res/Skillexchange/skillexchange_bg.png", 600, 560)
    frame("res/Skillexchange/skillexchange_frame.png", 230, 300)
    circle("res/Skillexchange/skillexchange_circle.png", 150)
    fish_icon("res/Skillexchange/skillexchange_fish.png", 100)
    plus_button("res/Skillexchange/skillexchange_fish_buy.png", 56)
    close_button("res/Skillexchange/skillexchange_close.png", 80)
    arrow("res/Skillexchange/skillexchange_arrow.png", 70, 56)
    # the skill's name: Chinese in res/, English in the two English folders
    for folder in CAPTION_FOLDERS:
        exchange_button(folder + "/skillexchange_btn_exhange.png", 300, 100)
        english = folder != CAPTION_FOLDERS[0]
        for kind, word in ((1, "BOMB" if english else "炸弹"), (2, "FREEZE" if english else "冰冻"),
                           (3, "SHIELD" if english else "护盾")):
            if english:
                caption(folder + "/skillexchange_label_skill_%d.png" % kind, word, 220, 56, 38)
            else:
                caption(folder + "/skillexchange_label_skill_%d.png" % kind, word, 220, 56, 42, CJK_FONT, 1.5)
    # the panel itself carries no words; its localised copy is the same plate
    for folder in CAPTION_FOLDERS[1:]:
        shutil.copyfile(out("res/Skillexchange/skillexchange_bg.png"), out(folder + "/skillexchange_bg.png"))


# ---- sounds --------------------------------------------------------------------

SOUNDS = {
    # a two-tone alarm, three times
    "effect_boss_warning": [["synth", "0.22", "square", n, "fade", "q", "0.01", "0.22", "0.05", "gain", "-14"]
                            for n in ("A5", "E5", "A5", "E5", "A5", "E5")],
    # a deep blast with a long rumble
    "effect_fullscreen_bomb": [["synth", "1.2", "brownnoise", "gain", "-3", "lowpass", "400", "fade", "q", "0.003",
                                "1.2", "1.0", "norm", "-1"]],
    # a glassy shimmer falling in pitch
    "effect_snow": [["synth", "0.9", "sine", "3200-1200", "sine", "mix", "4400-1800", "tremolo", "18", "60", "fade", "q",
                     "0.01", "0.9", "0.6", "gain", "-12"]],
}


def sox(args):
    subprocess.run(["sox", "-R"] + args, check=True)


def make_sounds(tmp):
    for name, parts in SOUNDS.items():
        files = []
        for i, chain in enumerate(parts):
            f = os.path.join(tmp, "%s_%d.wav" % (name, i))
            sox(["-n", "-r", "44100", "-c", "1", f] + chain)
            files.append(f)
        whole = os.path.join(tmp, name + ".wav")
        sox(files + [whole] if len(files) > 1 else [files[0], whole])
        subprocess.run(["lame", "--quiet", "-b", "64", whole, out("music/" + name + ".mp3")], check=True)


def main():
    for tool in ("convert", "sox", "lame"):
        if shutil.which(tool) is None:
            sys.exit("make_skill_art: %s is needed (tools/setup.sh installs it)" % tool)
    make_pictures()
    tmp = tempfile.mkdtemp()
    try:
        make_sounds(tmp)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
