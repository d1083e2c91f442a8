#!/usr/bin/env python3
"""Draws the daily sign-in screen's pictures: the panel, the sign button,
the day tiles (plain and today's), the doubled day's glow and badge, the
signed mark and shade, and the reward icons. Same palette and shapes as
the other dialogs (make_ui_art.py).

Python 3 standard library only. Run from anywhere:

    python3 assets/src/ui_art/make_signin_art.py

Every output is rewritten; the outputs are committed (the game reads them).
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import (Canvas, hexrgb, radial, sd_circle, sd_ellipse, sd_polygon, sd_rrect,  # noqa: E402
                    sd_segment, sd_union, star_points, vgradient)
from make_ui_art import (BROWN, CREAM, ORANGE, WHITE, cat_head, check_mark, mix_hex, out, panel, pill)  # noqa: E402


def save(c, name):
    c.save(out("res/SignLayer/" + name))


def tile(name, top, bottom, rim):
    c = Canvas(196, 200)
    c.fill(sd_rrect(6, 10, 194, 198, 22), hexrgb("#0b1230", 0.4))
    c.shape(sd_rrect(2, 2, 190, 192, 22), vgradient(2, 192, top, bottom), rim, 5)
    c.fill(sd_rrect(14, 10, 178, 46, 14), hexrgb(WHITE, 0.12))
    save(c, name)


def icon(name, draw):
    c = Canvas(100, 100)
    draw(c)
    save(c, name)


def coin(c):
    c.shape(sd_circle(50, 52, 38), radial(38, 38, 60, "#ffe680", "#f0a81c"), BROWN, 4)
    c.shape(sd_polygon(star_points(50, 53, 20, 9)), "#fff3b0", BROWN, 2.5)


def fish(c):
    body = sd_ellipse(44, 52, 30, 18)
    tail = sd_polygon([(70, 52), (92, 34), (92, 70)])
    c.shape(sd_union(body, tail), vgradient(30, 74, "#ffd08a", "#f08a3a"), BROWN, 4)
    c.fill(sd_circle(30, 47, 4.5), "#2a1e3c")
    for x in (48, 58):
        c.fill(sd_segment(x, 40, x - 4, 64, 1.8), hexrgb(BROWN, 0.5))


def mint(c):
    leaf = sd_ellipse(50, 50, 24, 38)
    c.shape(leaf, radial(42, 36, 60, "#b8f5a0", "#3fae3a"), "#1f5a1a", 4)
    c.fill(sd_segment(50, 18, 50, 86, 2.5), "#1f5a1a")
    for dy in (32, 48, 64):
        c.fill(sd_segment(50, dy + 8, 36, dy, 1.8), "#1f5a1a")
        c.fill(sd_segment(50, dy + 8, 64, dy, 1.8), "#1f5a1a")


def experience(c):
    # the sky-blue star experience has everywhere else (the battle's bonus,
    # the level panel and the win layer)
    star = sd_polygon(star_points(50, 52, 42, 18))
    c.shape(star, vgradient(10, 94, "#bfe9ff", "#4fb3e8"), "#1e6aa8", 4)
    c.fill(sd_polygon(star_points(46, 46, 14, 6)), hexrgb(WHITE, 0.35))


def piece(cat, ring):
    def draw(c):
        c.shape(sd_circle(50, 52, 42), radial(40, 40, 70, mix_hex(ring, WHITE, 0.35), ring), CREAM, 4)
        cat_head(c, 50, 58, 26, cat=cat)
        # a jagged edge: this is one piece of the cat
        c.fill(sd_polygon([(76, 14), (96, 30), (86, 40), (92, 56), (100, 100), (100, 0)]), hexrgb("#000000", 0.0))
        c.shape(sd_polygon([(70, 18), (84, 26), (78, 34)]), "#fff3b0", BROWN, 2)
    return draw


def shield(c):
    s = sd_polygon([(50, 12), (86, 26), (80, 62), (50, 90), (20, 62), (14, 26)])
    c.shape(s, vgradient(12, 90, "#8fe6ff", "#2f8fc0"), "#14405c", 4)
    c.fill(sd_polygon([(50, 24), (74, 33), (70, 58), (50, 76)]), hexrgb(WHITE, 0.25))


def bomb(c):
    c.shape(sd_circle(46, 58, 32), radial(36, 46, 56, "#6a6f8a", "#20233a"), "#0b0d1a", 4)
    c.fill(sd_ellipse(36, 46, 8, 5), hexrgb(WHITE, 0.45))
    c.shape(sd_rrect(58, 20, 74, 34, 3), "#9aa6b8", "#2f3b48", 3)
    c.fill(sd_segment(68, 22, 80, 12, 2.5), "#c8681e")
    c.shape(sd_polygon(star_points(82, 10, 9, 4, n=6)), "#ffd54a", "#f08a3a", 2)


def frozen(c):
    c.shape(sd_circle(50, 50, 40), radial(40, 38, 64, "#e8fbff", "#6fc8f0"), "#1f5a8a", 4)
    for k in range(3):
        a = math.pi * k / 3
        dx, dy = 28 * math.cos(a), 28 * math.sin(a)
        c.fill(sd_segment(50 - dx, 50 - dy, 50 + dx, 50 + dy, 3.5), WHITE)
        for sgn in (-1, 1):
            ex, ey = 50 + sgn * dx * 0.7, 50 + sgn * dy * 0.7
            for b in (-0.6, 0.6):
                c.fill(sd_segment(ex, ey, ex + 8 * math.cos(a + sgn * math.pi + b + (math.pi if sgn < 0 else 0)),
                                  ey + 8 * math.sin(a + sgn * math.pi + b + (math.pi if sgn < 0 else 0)), 2.2), WHITE)


def main():
    c = Canvas(680, 1010)
    panel(c, 8, 8, 672, 1002, seed=21)
    c.shape(sd_rrect(170, 36, 510, 112, 32), vgradient(36, 112, "#ffd46b", "#f5a623"), BROWN, 6)
    save(c, "signBack.png")

    c = Canvas(280, 104)
    pill(c, 4, 4, 276, 100, ORANGE, BROWN)
    save(c, "sign_bt.png")

    tile("blank.png", "#3a4f96", "#2b3570", CREAM)
    tile("cur.png", "#ffcf5a", "#f08a3a", WHITE)

    c = Canvas(170, 170)
    for k in range(12):
        a = 2 * math.pi * k / 12
        c.fill(sd_polygon([(85, 85), (85 + 84 * math.cos(a - 0.12), 85 + 84 * math.sin(a - 0.12)),
                           (85 + 84 * math.cos(a + 0.12), 85 + 84 * math.sin(a + 0.12))]), hexrgb("#fff3b0", 0.45))
    c.fill(sd_circle(85, 85, 40), hexrgb("#fff3b0", 0.35))
    save(c, "light.png")

    c = Canvas(70, 70)
    c.shape(sd_polygon(star_points(35, 36, 32, 20, n=10)), "#e84a5f", WHITE, 3)
    # two small stacked coins: twice the reward
    for dx in (-7, 7):
        c.shape(sd_circle(35 + dx, 36, 10), "#ffd54a", BROWN, 2)
    save(c, "double.png")

    c = Canvas(120, 120)
    c.shape(sd_circle(60, 60, 44), "#3fae3a", WHITE, 5)
    check_mark(c, 60, 62, 60)
    save(c, "sure.png")

    c = Canvas(196, 200)
    c.fill(sd_rrect(2, 2, 190, 192, 22), hexrgb("#0b1230", 0.55))
    save(c, "color.png")

    for name, draw in (("coin_0.png", coin), ("fish_0.png", fish), ("mint_0.png", mint), ("exp.png", experience),
                       ("catSkinRed.png", piece(2, "#e8556a")), ("catSkinBlue.png", piece(3, "#4a90e2")),
                       ("skill_Shield.png", shield), ("skill_Bomb.png", bomb), ("skill_Frozen.png", frozen)):
        icon(name, draw)


if __name__ == "__main__":
    main()
