#!/usr/bin/env python3
"""Draws the battle's end and pause overlays: the win, lose, pause and quit
panels, their round icon buttons (next, again, levels, share, retry, video
continue, leave, resume, back), the win ribbon, the sad cat of a lost battle
and the mint slot of the quit alert. Same palette and shapes as the other
dialogs (make_ui_art.py): night-blue plates with cream rims, orange and
green buttons with dark edges.

Python 3 standard library only. Run from anywhere:

    python3 assets/src/ui_art/make_gameover_art.py

Every output is rewritten; the outputs are committed (the game reads them).
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import (Canvas, hexrgb, radial, sd_circle, sd_polygon, sd_rrect, sd_segment,  # noqa: E402
                    sd_union, star_points, vgradient)
from make_ui_art import (BROWN, CREAM, ORANGE, SLATE, SLATE_EDGE, WHITE, cat_head, mix_hex, out,  # noqa: E402
                         panel, round_button)

GREEN = "#3cb371"
GREEN_EDGE = "#1d6b3f"
BLUE = "#4a7bd8"
BLUE_EDGE = "#22407a"
RED = "#e9524a"
RED_EDGE = "#7a1e18"
FOLDER = "res/GameOverLayer/"


def arrow_right(c, cx, cy, s, colour=WHITE):
    w = s * 0.16
    c.fill(sd_union(sd_segment(cx - s * 0.4, cy, cx + s * 0.3, cy, w),
                    sd_segment(cx + s * 0.35, cy, cx + s * 0.02, cy - s * 0.32, w),
                    sd_segment(cx + s * 0.35, cy, cx + s * 0.02, cy + s * 0.32, w)), colour)


def circular_arrow(c, cx, cy, s, colour=WHITE):
    r = s * 0.34
    w = s * 0.14
    pts = []
    for i in range(0, 29):
        a = math.radians(-60 + i * 10)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    segs = [sd_segment(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], w / 2) for i in range(len(pts) - 1)]
    c.fill(sd_union(*segs), colour)
    ex, ey = pts[0]
    c.fill(sd_polygon([(ex - s * 0.2, ey + s * 0.02), (ex + s * 0.16, ey - s * 0.1), (ex + s * 0.06, ey + s * 0.24)]),
           colour)


def house(c, cx, cy, s, colour=WHITE):
    c.fill(sd_polygon([(cx - s * 0.42, cy - s * 0.02), (cx, cy - s * 0.42), (cx + s * 0.42, cy - s * 0.02)]), colour)
    c.fill(sd_rrect(cx - s * 0.28, cy - s * 0.06, cx + s * 0.28, cy + s * 0.36, s * 0.04), colour)
    c.fill(sd_rrect(cx - s * 0.08, cy + s * 0.1, cx + s * 0.08, cy + s * 0.36, s * 0.03), hexrgb("#2a1e3c", 0.55))


def map_pin(c, cx, cy, s, colour=WHITE):
    """Three level stones on a path: the way back to the star's map."""
    w = s * 0.06
    c.fill(sd_union(sd_segment(cx - s * 0.32, cy + s * 0.22, cx, cy - s * 0.02, w),
                    sd_segment(cx, cy - s * 0.02, cx + s * 0.32, cy - s * 0.26, w)), hexrgb(WHITE, 0.6))
    for dx, dy in ((-0.32, 0.22), (0.0, -0.02), (0.32, -0.26)):
        c.fill(sd_circle(cx + dx * s, cy + dy * s, s * 0.13), colour)


def share_icon(c, cx, cy, s, colour=WHITE):
    a, b, d = (cx + s * 0.26, cy - s * 0.28), (cx - s * 0.28, cy), (cx + s * 0.26, cy + s * 0.28)
    w = s * 0.06
    c.fill(sd_union(sd_segment(a[0], a[1], b[0], b[1], w), sd_segment(b[0], b[1], d[0], d[1], w)), colour)
    for p in (a, b, d):
        c.fill(sd_circle(p[0], p[1], s * 0.14), colour)


def play_icon(c, cx, cy, s, colour=WHITE):
    c.fill(sd_rrect(cx - s * 0.42, cy - s * 0.3, cx + s * 0.42, cy + s * 0.3, s * 0.1), hexrgb(WHITE, 0.25))
    c.fill(sd_polygon([(cx - s * 0.14, cy - s * 0.2), (cx + s * 0.22, cy), (cx - s * 0.14, cy + s * 0.2)]), colour)


def pause_icon(c, cx, cy, s, colour=WHITE):
    c.fill(sd_rrect(cx - s * 0.26, cy - s * 0.3, cx - s * 0.06, cy + s * 0.3, s * 0.05), colour)
    c.fill(sd_rrect(cx + s * 0.06, cy - s * 0.3, cx + s * 0.26, cy + s * 0.3, s * 0.05), colour)


def button(name, fill, edge, icon, size=120):
    c = Canvas(size, size)
    r = size / 2 - 8
    round_button(c, size / 2, size / 2 - 2, r, fill, edge)
    c.fill(sd_circle(size / 2 - r * 0.25, size / 2 - r * 0.45, r * 0.35), hexrgb(WHITE, 0.18))
    icon(c, size / 2, size / 2 - 2, r * 1.1)
    c.save(out(name))


def ribbon(path, fill, edge):
    """The title ribbon across the top of a panel."""
    c = Canvas(520, 120)
    for sx in (-1, 1):
        x0 = 260 + sx * 200
        tail = [(x0, 36), (x0 + sx * 56, 36), (x0 + sx * 36, 66), (x0 + sx * 56, 96), (x0, 96)]
        c.shape(sd_polygon(tail), mix_hex(fill, "#000000", 0.25), edge, 5)
    c.shape(sd_rrect(50, 14, 470, 88, 22), vgradient(14, 88, mix_hex(fill, WHITE, 0.2), fill), edge, 6)
    c.fill(sd_rrect(80, 22, 440, 40, 9), hexrgb(WHITE, 0.22))
    c.save(out(path))


def star_big(path, lit):
    c = Canvas(130, 130)
    pts = star_points(65, 70, 58, 26, rot=-math.pi / 2)
    if lit:
        c.fill(sd_polygon(star_points(67, 76, 58, 26, rot=-math.pi / 2)), hexrgb("#0b1230", 0.4))
        c.shape(sd_polygon(pts), radial(52, 50, 70, "#fff3a0", "#ffb400"), BROWN, 5)
        c.fill(sd_polygon(star_points(58, 58, 16, 7, rot=-math.pi / 2)), hexrgb(WHITE, 0.5))
    else:
        c.shape(sd_polygon(pts), "#3a3f66", "#20244a", 5)
    c.save(out(path))


def sad_cat():
    c = Canvas(260, 230)
    # a tear-stained cat with drooping whiskers, eyes shut
    cat_head(c, 130, 128, 92, cat=1, happy=False)
    for sx in (-1, 1):
        ex = 130 + sx * 35
        c.fill(sd_rrect(ex - 16, 116, ex + 16, 128, 6), "#f4a04a")  # lids over the eyes
        c.fill(sd_segment(ex - 14, 124, ex + 14, 124, 3.5), "#2a1e3c")
        c.fill(sd_polygon([(ex + sx * 4, 132), (ex + sx * 12, 152), (ex - sx * 4, 152)]), hexrgb("#7fd3ff", 0.9))
        c.fill(sd_circle(ex + sx * 4, 154, 8), hexrgb("#7fd3ff", 0.9))
    c.save(out(FOLDER + "lose_cat.png"))


def happy_cat():
    c = Canvas(200, 180)
    cat_head(c, 100, 100, 72, cat=1, happy=True)
    c.save(out(FOLDER + "win_cat.png"))


def mint_slot():
    c = Canvas(150, 150)
    c.shape(sd_circle(75, 75, 64), radial(60, 55, 90, "#3e5fa8", "#1f2f66"), CREAM, 6)
    c.stroke(sd_circle(75, 75, 52), hexrgb(WHITE, 0.2), 2)
    c.save(out("res/PhysicalPowerAlertLayer/ppalert_ppbg.png"))


def main():
    c = Canvas(620, 900)
    panel(c, 10, 30, 610, 890, seed=21)
    c.save(out(FOLDER + "win_bg.png"))
    c = Canvas(620, 720)
    panel(c, 10, 30, 610, 710, seed=22)
    c.save(out(FOLDER + "lose_bg.png"))
    c = Canvas(600, 760)
    panel(c, 10, 20, 590, 750, seed=23)
    c.save(out(FOLDER + "pause_bg.png"))
    c = Canvas(560, 560)
    panel(c, 8, 8, 552, 552, seed=24)
    c.save(out("res/PhysicalPowerAlertLayer/ppalert_bg.png"))

    ribbon(FOLDER + "ribbon_win.png", ORANGE, BROWN)
    ribbon(FOLDER + "ribbon_lose.png", SLATE, SLATE_EDGE)
    ribbon(FOLDER + "ribbon_pause.png", BLUE, BLUE_EDGE)
    star_big(FOLDER + "win_star.png", True)
    star_big(FOLDER + "win_star_empty.png", False)
    sad_cat()
    happy_cat()
    mint_slot()

    button(FOLDER + "next.png", GREEN, GREEN_EDGE, arrow_right)
    button(FOLDER + "again.png", ORANGE, BROWN, circular_arrow)
    button(FOLDER + "levels.png", BLUE, BLUE_EDGE, map_pin)
    button(FOLDER + "share.png", "#7b5cc4", "#3a2470", share_icon)
    button(FOLDER + "free_continue.png", GREEN, GREEN_EDGE, play_icon)
    button(FOLDER + "close.png", SLATE, SLATE_EDGE, house)
    button(FOLDER + "resume.png", GREEN, GREEN_EDGE, arrow_right)
    button(FOLDER + "pause.png", BLUE, BLUE_EDGE, pause_icon)
    button("res/PhysicalPowerAlertLayer/ppalert_quit.png", RED, RED_EDGE, house)
    button("res/PhysicalPowerAlertLayer/ppalert_back.png", GREEN, GREEN_EDGE, arrow_right)


if __name__ == "__main__":
    main()
