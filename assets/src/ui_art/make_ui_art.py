#!/usr/bin/env python3
"""Draws the dialogs' and the loading scene's pictures: the confirmation
dialog, the settings screen, the video countdown, the level-up dialog and the
loading backdrop with its hopping cat heads. Flat shapes in the title's
palette (night blue to violet, cream rims, orange buttons with brown edges).

Python 3 standard library only. Run from anywhere:

    python3 assets/src/ui_art/make_ui_art.py

Every output is rewritten; the outputs are committed (the game reads them).
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import (Canvas, hexrgb, radial, sd_circle, sd_ellipse, sd_polygon, sd_rrect,  # noqa: E402
                    sd_segment, sd_union, star_points, vgradient)

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

CREAM = "#ffe9a8"
ORANGE = "#ff9f1c"
BROWN = "#7a3e00"
SLATE = "#6c7a89"
SLATE_EDGE = "#2f3b48"
NIGHT_TOP = "#1b2a59"
NIGHT_BOTTOM = "#5b3d82"
WHITE = "#ffffff"


def out(path):
    return os.path.join(ASSETS, path)


def twinkles(c, box, count, seed, size=2.5):
    rnd = random.Random(seed)
    x0, y0, x1, y1 = box
    for _ in range(count):
        c.fill(sd_circle(rnd.uniform(x0, x1), rnd.uniform(y0, y1), rnd.uniform(1.0, size)), hexrgb(WHITE, 0.8))


def panel(c, x0, y0, x1, y1, radius=40, seed=1):
    """The dialog frame: a cream rim round a night-sky plate."""
    c.fill(sd_rrect(x0 + 4, y0 + 10, x1 + 4, y1 + 10, radius), hexrgb("#0b1230", 0.45), grow=2)  # drop shadow
    c.shape(sd_rrect(x0, y0, x1, y1, radius), vgradient(y0, y1, "#2c3d7a", "#553f8c"), CREAM, 10)
    c.stroke(sd_rrect(x0 + 16, y0 + 16, x1 - 16, y1 - 16, radius - 14), hexrgb(WHITE, 0.18), 2)
    twinkles(c, (x0 + 30, y0 + 30, x1 - 30, y0 + (y1 - y0) * 0.35), 10, seed)


def pill(c, x0, y0, x1, y1, fill, edge):
    h = y1 - y0
    c.shape(sd_rrect(x0, y0, x1, y1, h / 2), vgradient(y0, y1, fill, mix_hex(fill, "#000000", 0.18)), edge, 6)
    c.fill(sd_rrect(x0 + h * 0.35, y0 + 9, x1 - h * 0.35, y0 + h * 0.38, h * 0.15), hexrgb(WHITE, 0.28))


def mix_hex(a, b, t):
    ca, cb = hexrgb(a), hexrgb(b)
    return tuple(ca[i] + (cb[i] - ca[i]) * t for i in range(4))


def check_mark(c, cx, cy, s, colour=WHITE):
    w = s * 0.16
    c.fill(sd_union(sd_segment(cx - s * 0.42, cy, cx - s * 0.12, cy + s * 0.3, w),
                    sd_segment(cx - s * 0.12, cy + s * 0.3, cx + s * 0.45, cy - s * 0.32, w)), colour)


def cross(c, cx, cy, s, colour=WHITE):
    w = s * 0.15
    c.fill(sd_union(sd_segment(cx - s * 0.32, cy - s * 0.32, cx + s * 0.32, cy + s * 0.32, w),
                    sd_segment(cx - s * 0.32, cy + s * 0.32, cx + s * 0.32, cy - s * 0.32, w)), colour)


def round_button(c, cx, cy, r, fill, edge=WHITE):
    c.fill(sd_circle(cx + 2, cy + 5, r), hexrgb("#0b1230", 0.4))
    c.shape(sd_circle(cx, cy, r), radial(cx - r * 0.3, cy - r * 0.4, r * 1.6, mix_hex(fill, WHITE, 0.25), fill), edge, 7)


CATS = {
    1: {"fur": "#f4a04a", "dark": "#c8681e", "edge": "#7a3e00"},   # orange tabby
    2: {"fur": "#9aa6b8", "dark": "#66738a", "edge": "#2f3b48"},   # grey
    3: {"fur": "#fff1dc", "dark": "#e9c9a0", "edge": "#8a6a4a"},   # cream
}


def cat_head(c, cx, cy, r, cat=1, happy=False):
    """A round cat head with ears, stripes and a face; `happy` closes the eyes."""
    col = CATS[cat]
    ear_l = [(cx - r * 0.95, cy - r * 0.25), (cx - r * 0.75, cy - r * 1.15), (cx - r * 0.2, cy - r * 0.8)]
    ear_r = [(cx + r * 0.95, cy - r * 0.25), (cx + r * 0.75, cy - r * 1.15), (cx + r * 0.2, cy - r * 0.8)]
    for ear in (ear_l, ear_r):
        c.shape(sd_polygon(ear), col["fur"], col["edge"], r * 0.08)
    for ear, sign in ((ear_l, -1), (ear_r, 1)):
        inner = [(cx + sign * r * 0.82, cy - r * 0.4), (cx + sign * r * 0.73, cy - r * 0.95), (cx + sign * r * 0.35, cy - r * 0.72)]
        c.fill(sd_polygon(inner), "#ffb3c7")
    c.shape(sd_ellipse(cx, cy, r, r * 0.88), radial(cx - r * 0.3, cy - r * 0.4, r * 1.5, mix_hex(col["fur"], WHITE, 0.2), col["fur"]),
            col["edge"], r * 0.08)
    # forehead stripes
    for dx in (-0.22, 0.0, 0.22):
        c.fill(sd_segment(cx + dx * r, cy - r * 0.8, cx + dx * r * 0.8, cy - r * 0.52, r * 0.05), col["dark"])
    # muzzle
    c.fill(sd_ellipse(cx, cy + r * 0.3, r * 0.42, r * 0.28), mix_hex(col["fur"], WHITE, 0.55))
    ey = cy - r * 0.05
    for sx in (-1, 1):
        ex = cx + sx * r * 0.38
        if happy:
            c.fill(sd_union(sd_segment(ex - r * 0.14, ey + r * 0.04, ex, ey - r * 0.1, r * 0.045),
                            sd_segment(ex, ey - r * 0.1, ex + r * 0.14, ey + r * 0.04, r * 0.045)), "#2a1e3c")
        else:
            c.fill(sd_ellipse(ex, ey, r * 0.13, r * 0.17), "#2a1e3c")
            c.fill(sd_circle(ex + r * 0.04, ey - r * 0.06, r * 0.05), WHITE)
    c.fill(sd_polygon([(cx - r * 0.09, cy + r * 0.16), (cx + r * 0.09, cy + r * 0.16), (cx, cy + r * 0.27)]), "#ff7b9c")
    mouth = r * 0.035
    c.fill(sd_union(sd_segment(cx, cy + r * 0.27, cx - r * 0.12, cy + r * 0.38, mouth),
                    sd_segment(cx, cy + r * 0.27, cx + r * 0.12, cy + r * 0.38, mouth)), "#2a1e3c")
    for sx in (-1, 1):
        for dy in (0.22, 0.34):
            c.fill(sd_segment(cx + sx * r * 0.48, cy + r * dy, cx + sx * r * 0.95, cy + r * (dy - 0.05 + (dy - 0.22)),
                              r * 0.02), hexrgb("#2a1e3c", 0.7))
    if happy:
        for sx in (-1, 1):
            c.fill(sd_ellipse(cx + sx * r * 0.62, cy + r * 0.18, r * 0.13, r * 0.08), hexrgb("#ff7b9c", 0.55))


# ---- confirmation dialog ----------------------------------------------------

def make_alert():
    c = Canvas(560, 520)
    panel(c, 8, 8, 552, 504, seed=3)
    c.save(out("dialog/dialogBack.png"))

    c = Canvas(200, 92)
    pill(c, 4, 4, 196, 86, ORANGE, BROWN)
    check_mark(c, 100, 45, 56)
    c.save(out("dialog/buttonOk.png"))

    c = Canvas(200, 92)
    pill(c, 4, 4, 196, 86, SLATE, SLATE_EDGE)
    cross(c, 100, 45, 52)
    c.save(out("dialog/buttonCancle.png"))

    c = Canvas(170, 160)
    cat_head(c, 85, 92, 62, cat=1)
    c.save(out("dialog/iconCat.png"))


# ---- settings screen --------------------------------------------------------

def speaker(c, cx, cy, s, colour):
    c.fill(sd_rrect(cx - s * 0.42, cy - s * 0.16, cx - s * 0.18, cy + s * 0.16, s * 0.04), colour)
    c.fill(sd_polygon([(cx - s * 0.2, cy - s * 0.16), (cx + s * 0.08, cy - s * 0.4), (cx + s * 0.08, cy + s * 0.4),
                       (cx - s * 0.2, cy + s * 0.16)]), colour)


def waves(c, cx, cy, s, colour):
    for k, rr in enumerate((0.2, 0.36)):
        pts = []
        for i in range(13):
            a = math.radians(-50 + i * (100 / 12))
            pts.append((cx + s * 0.1 + s * rr * math.cos(a), cy + s * rr * math.sin(a)))
        for a, b in zip(pts, pts[1:]):
            c.fill(sd_segment(a[0], a[1], b[0], b[1], s * 0.045), colour)


def note(c, cx, cy, s, colour):
    c.fill(sd_ellipse(cx - s * 0.22, cy + s * 0.25, s * 0.14, s * 0.11), colour)
    c.fill(sd_ellipse(cx + s * 0.22, cy + s * 0.17, s * 0.14, s * 0.11), colour)
    c.fill(sd_segment(cx - s * 0.1, cy + s * 0.24, cx - s * 0.1, cy - s * 0.34, s * 0.04), colour)
    c.fill(sd_segment(cx + s * 0.34, cy + s * 0.16, cx + s * 0.34, cy - s * 0.42, s * 0.04), colour)
    c.fill(sd_polygon([(cx - s * 0.14, cy - s * 0.38), (cx + s * 0.38, cy - s * 0.46), (cx + s * 0.38, cy - s * 0.3),
                       (cx - s * 0.14, cy - s * 0.22)]), colour)


def slash(c, cx, cy, s):
    c.fill(sd_segment(cx - s * 0.36, cy + s * 0.36, cx + s * 0.36, cy - s * 0.36, s * 0.07), "#e84a5f")


def make_settings():
    c = Canvas(600, 640)
    panel(c, 8, 8, 592, 624, seed=5)
    # a cream ribbon under the caption
    c.shape(sd_rrect(120, 40, 480, 112, 30), vgradient(40, 112, "#ffd46b", "#f5a623"), BROWN, 6)
    c.save(out("res/setingLayer/setingBack.png"))

    for name, icon, on in (("sound", speaker, True), ("soundoff", speaker, False), ("music", note, True),
                           ("musicoff", note, False)):
        c = Canvas(170, 170)
        round_button(c, 85, 82, 72, "#4a90e2" if on else "#7d8796")
        icon(c, 85 if icon is note else 78, 82, 96, WHITE)
        if icon is speaker and on:
            waves(c, 78, 82, 96, WHITE)
        if not on:
            slash(c, 85, 82, 96)
        c.save(out("res/setingLayer/%s.png" % name))

    c = Canvas(300, 110)
    pill(c, 4, 4, 296, 104, ORANGE, BROWN)
    for i in range(5):
        c.shape(sd_polygon(star_points(70 + i * 40, 54, 17, 7.5)), "#fff3b0", BROWN, 2.5)
    c.save(out("res/setingLayer/rate_bt.png"))

    c = Canvas(110, 110)
    round_button(c, 55, 52, 44, "#e84a5f")
    cross(c, 55, 52, 44)
    c.save(out("res/setingLayer/close_bt.png"))


# ---- video countdown --------------------------------------------------------

def clock(c, cx, cy, r):
    c.shape(sd_circle(cx, cy, r), radial(cx - r * 0.3, cy - r * 0.3, r * 1.5, "#ffffff", "#dfe8f5"), BROWN, r * 0.12)
    for i in range(12):
        a = math.radians(i * 30)
        c.fill(sd_segment(cx + r * 0.72 * math.sin(a), cy - r * 0.72 * math.cos(a), cx + r * 0.82 * math.sin(a),
                          cy - r * 0.82 * math.cos(a), r * 0.035), "#2a1e3c")
    c.fill(sd_segment(cx, cy, cx, cy - r * 0.55, r * 0.06), "#2a1e3c")
    c.fill(sd_segment(cx, cy, cx + r * 0.4, cy + r * 0.12, r * 0.06), "#2a1e3c")
    c.fill(sd_circle(cx, cy, r * 0.09), ORANGE)


def fish(c, cx, cy, s):
    c.shape(sd_ellipse(cx, cy, s * 0.42, s * 0.24), vgradient(cy - s * 0.24, cy + s * 0.24, "#8fd3ff", "#3a8ee6"), "#1d4f8a", s * 0.05)
    c.shape(sd_polygon([(cx + s * 0.34, cy), (cx + s * 0.6, cy - s * 0.22), (cx + s * 0.6, cy + s * 0.22)]), "#3a8ee6", "#1d4f8a", s * 0.05)
    c.fill(sd_circle(cx - s * 0.22, cy - s * 0.05, s * 0.05), "#1d2a4a")


def make_wait():
    c = Canvas(560, 500)
    panel(c, 8, 8, 552, 484, seed=7)
    clock(c, 280, 150, 70)
    fish(c, 385, 190, 90)
    c.save(out("res/WaitDialog/waitBack.png"))

    c = Canvas(200, 92)
    pill(c, 4, 4, 196, 86, ORANGE, BROWN)
    check_mark(c, 100, 45, 56)
    c.save(out("res/WaitDialog/ok_bt.png"))

    c = Canvas(110, 110)
    round_button(c, 55, 52, 44, "#e84a5f")
    cross(c, 55, 52, 44)
    c.save(out("res/WaitDialog/close_bt.png"))


# ---- level-up dialog --------------------------------------------------------

def make_role_up():
    c = Canvas(560, 560)
    panel(c, 8, 60, 552, 552, seed=9)
    # a crest on top: a gold badge with a cat's face
    c.shape(sd_polygon(star_points(280, 84, 80, 56, n=12)), vgradient(4, 164, "#ffe27a", "#f0a020"), BROWN, 6)
    cat_head(c, 280, 92, 40, cat=1, happy=True)
    c.save(out("res/roleUpDialog/roleUpBack.png"))

    c = Canvas(520, 520)
    for i in range(16):
        a0, a1 = math.radians(i * 22.5 - 5), math.radians(i * 22.5 + 5)
        pts = [(260, 260), (260 + 260 * math.sin(a0), 260 - 260 * math.cos(a0)), (260 + 260 * math.sin(a1), 260 - 260 * math.cos(a1))]
        c.fill(sd_polygon(pts), radial(260, 260, 260, (1.0, 0.94, 0.66, 0.55), (1.0, 0.94, 0.66, 0.0)))
    c.save(out("res/roleUpDialog/light.png"))

    c = Canvas(420, 44)
    c.shape(sd_rrect(3, 3, 417, 41, 19), "#1a2147", CREAM, 5)
    c.save(out("res/roleUpDialog/exp_bg.png"))
    c = Canvas(408, 32)
    c.fill(sd_rrect(0, 0, 408, 32, 16), vgradient(0, 32, "#9df07a", "#3cb371"))
    c.fill(sd_rrect(12, 4, 396, 12, 4), hexrgb(WHITE, 0.35))
    c.save(out("res/roleUpDialog/exp_bar.png"))

    c = Canvas(60, 60)
    c.fill(sd_polygon(star_points(30, 30, 28, 8, n=4)), radial(30, 30, 28, "#ffffff", "#ffe27a"))
    c.save(out("res/roleUpDialog/sparkle.png"))

    make_digits(out("res/roleUpDialog/lv_digits.png"), 40, 56)


SEGMENTS = {  # seven segments: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc", "7": "abc",
    "8": "abcdefg", "9": "abcdfg",
}


def make_digits(path, w, h):
    """The level digits 0-9 side by side, one cell each (a character map
    starting at '0'), drawn as rounded gold segments with a brown rim."""
    c = Canvas(w * 10, h)
    for i in range(10):
        x0 = i * w
        l, r, t, m, b = x0 + 9, x0 + w - 9, 8, h / 2, h - 8
        segs = {"a": (l, t, r, t), "b": (r, t, r, m), "c": (r, m, r, b), "d": (l, b, r, b), "e": (l, m, l, b),
                "f": (l, t, l, m), "g": (l, m, r, m)}
        shape = sd_union(*[sd_segment(*segs[s], 3.2) for s in SEGMENTS[str(i)]])
        c.fill(shape, BROWN, grow=3)
        c.fill(shape, vgradient(4, h - 4, "#fff3b0", "#ffb020"))
    c.save(path)


# ---- loading scene ----------------------------------------------------------

def make_loading():
    c = Canvas(720, 1280)
    c.fill(sd_rrect(-10, -10, 730, 1290, 1), vgradient(0, 1280, NIGHT_TOP, NIGHT_BOTTOM))
    twinkles(c, (10, 10, 710, 900), 40, 11, size=3)
    # the moon sits top right, clear of the hint text below it
    c.fill(sd_circle(610, 110, 88), hexrgb("#fff7d6", 0.12))
    c.fill(sd_circle(610, 110, 52), "#fff7d6")
    c.fill(sd_circle(594, 94, 10), hexrgb("#e9dcb0", 0.8))
    c.fill(sd_circle(628, 128, 7), hexrgb("#e9dcb0", 0.8))
    c.fill(sd_ellipse(560, 1320, 420, 330), "#2e8b57")
    c.fill(sd_ellipse(120, 1340, 380, 260), "#3cb371")
    # a path of paw prints across the hills
    for i, (px, py) in enumerate(((180, 1130), (260, 1100), (350, 1120), (440, 1090), (530, 1110))):
        c.fill(sd_ellipse(px, py, 16, 13), hexrgb("#1f6b43", 0.7))
        for dx, dy in ((-14, -18), (-4, -24), (7, -24), (16, -17)):
            c.fill(sd_circle(px + dx * 0.9, py + dy * 0.9, 5.5), hexrgb("#1f6b43", 0.7))
    c.save(out("game/loading/loading_bg.png"))

    for cat, happy, name in ((1, False, "loading_head_1_1"), (1, True, "loading_head_1_2"), (2, True, "loading_head_2_2"),
                             (3, True, "loading_head_3_2")):
        c = Canvas(150, 150)
        cat_head(c, 75, 84, 56, cat=cat, happy=happy)
        c.save(out("game/loading/%s.png" % name))

    c = Canvas(120, 40)
    c.fill(sd_ellipse(60, 20, 54, 15), hexrgb("#0b1230", 0.45))
    c.save(out("game/loading/loading_shadow.png"))


def main():
    make_alert()
    make_settings()
    make_wait()
    make_role_up()
    make_loading()


if __name__ == "__main__":
    main()
