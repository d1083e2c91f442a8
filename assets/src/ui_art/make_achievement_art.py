#!/usr/bin/env python3
"""Draws the achievement screen's pictures: the panel, the list row, the
three ladder icons (a monster, a heart, a level badge), the claim button,
the stage star and the progress bar. Same palette and shapes as the other
dialogs (make_ui_art.py).

Python 3 standard library only. Run from anywhere:

    python3 assets/src/ui_art/make_achievement_art.py

Every output is rewritten; the outputs are committed (the game reads them).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import (Canvas, hexrgb, radial, sd_circle, sd_ellipse, sd_polygon, sd_rrect,  # noqa: E402
                    sd_segment, sd_union, star_points, vgradient)
from make_ui_art import (BROWN, CREAM, ORANGE, WHITE, mix_hex, out, panel, pill, twinkles)  # noqa: E402


def badge(c, cx, cy, r, fill):
    c.fill(sd_circle(cx + 2, cy + 5, r), hexrgb("#0b1230", 0.4))
    c.shape(sd_circle(cx, cy, r), radial(cx - r * 0.3, cy - r * 0.4, r * 1.6, mix_hex(fill, WHITE, 0.3), fill), CREAM, 6)


def monster(c, cx, cy, s):
    """A horned blob with one big eye and teeth."""
    for sx in (-1, 1):
        c.shape(sd_polygon([(cx + sx * s * 0.25, cy - s * 0.3), (cx + sx * s * 0.5, cy - s * 0.62),
                            (cx + sx * s * 0.42, cy - s * 0.22)]), "#ffe9a8", "#3b1f4a", 3)
    c.shape(sd_ellipse(cx, cy + s * 0.05, s * 0.5, s * 0.42), radial(cx - s * 0.2, cy - s * 0.2, s * 0.9, "#a6e36b", "#4f9a2f"),
            "#2a4a14", 4)
    c.fill(sd_circle(cx, cy - s * 0.05, s * 0.19), WHITE)
    c.fill(sd_circle(cx + s * 0.04, cy - s * 0.03, s * 0.09), "#2a1e3c")
    c.fill(sd_ellipse(cx, cy + s * 0.26, s * 0.24, s * 0.08), "#2a1e3c")
    for dx in (-0.12, 0.0, 0.12):
        c.fill(sd_polygon([(cx + (dx - 0.05) * s, cy + s * 0.2), (cx + (dx + 0.05) * s, cy + s * 0.2),
                           (cx + dx * s, cy + s * 0.29)]), WHITE)


def heart(c, cx, cy, s, fill="#ff5d7a"):
    lobes = sd_union(sd_circle(cx - s * 0.22, cy - s * 0.1, s * 0.26), sd_circle(cx + s * 0.22, cy - s * 0.1, s * 0.26),
                     sd_polygon([(cx - s * 0.46, cy - s * 0.02), (cx + s * 0.46, cy - s * 0.02), (cx, cy + s * 0.48)]))
    c.shape(lobes, radial(cx - s * 0.2, cy - s * 0.25, s * 0.9, "#ff9db0", fill), "#7a1030", 4)
    c.fill(sd_ellipse(cx - s * 0.24, cy - s * 0.2, s * 0.09, s * 0.06), hexrgb(WHITE, 0.7))


def level_badge(c, cx, cy, s):
    """A shield with a rising chevron and a star on top."""
    shield = sd_polygon([(cx - s * 0.4, cy - s * 0.35), (cx + s * 0.4, cy - s * 0.35), (cx + s * 0.4, cy + s * 0.05),
                         (cx, cy + s * 0.48), (cx - s * 0.4, cy + s * 0.05)])
    c.shape(shield, vgradient(cy - s * 0.35, cy + s * 0.48, "#8fd3ff", "#2f6fc0"), "#17315c", 4)
    for dy in (0.05, 0.22):
        c.fill(sd_union(sd_segment(cx - s * 0.22, cy + s * (dy + 0.1), cx, cy + s * (dy - 0.08), s * 0.06),
                        sd_segment(cx, cy + s * (dy - 0.08), cx + s * 0.22, cy + s * (dy + 0.1), s * 0.06)), WHITE)
    c.shape(sd_polygon(star_points(cx, cy - s * 0.3, s * 0.2, s * 0.09)), "#ffd54a", BROWN, 2.5)


def gift(c, cx, cy, s):
    c.shape(sd_rrect(cx - s * 0.36, cy - s * 0.05, cx + s * 0.36, cy + s * 0.38, s * 0.05), "#e84a5f", "#6a1020", 3)
    c.shape(sd_rrect(cx - s * 0.42, cy - s * 0.2, cx + s * 0.42, cy - s * 0.02, s * 0.05), "#ff6b7f", "#6a1020", 3)
    c.fill(sd_rrect(cx - s * 0.07, cy - s * 0.2, cx + s * 0.07, cy + s * 0.38, 1), "#ffd54a")
    for sx in (-1, 1):
        c.shape(sd_ellipse(cx + sx * s * 0.15, cy - s * 0.3, s * 0.15, s * 0.09), "#ffd54a", BROWN, 2.5)


def make_panel():
    c = Canvas(640, 1010)
    panel(c, 8, 8, 632, 1002, seed=11)
    c.shape(sd_rrect(150, 36, 490, 112, 32), vgradient(36, 112, "#ffd46b", "#f5a623"), BROWN, 6)
    for x in (190, 450):
        c.shape(sd_polygon(star_points(x, 74, 18, 8)), "#fff3b0", BROWN, 2.5)
    c.save(out("res/achievement/achievementBack.png"))


def make_row():
    c = Canvas(600, 170)
    c.fill(sd_rrect(6, 12, 598, 168, 26), hexrgb("#0b1230", 0.4))
    c.shape(sd_rrect(2, 4, 592, 160, 26), vgradient(4, 160, "#3a4f96", "#2b3570"), CREAM, 5)
    c.stroke(sd_rrect(14, 16, 580, 148, 18), hexrgb(WHITE, 0.16), 2)
    twinkles(c, (150, 20, 580, 60), 6, 3, size=2)
    c.save(out("res/achievement/barBack.png"))

    for kind, (fill, draw) in enumerate((("#5b3d82", monster), ("#8a2a55", heart), ("#1f4f8f", level_badge))):
        c = Canvas(120, 120)
        badge(c, 60, 56, 50, fill)
        draw(c, 60, 58, 78)
        c.save(out("res/achievement/achievementIcon%d.png" % kind))

    c = Canvas(130, 84)
    pill(c, 4, 4, 126, 80, ORANGE, BROWN)
    gift(c, 65, 44, 60)
    c.save(out("res/achievement/claim_bt.png"))

    c = Canvas(34, 34)
    c.shape(sd_polygon(star_points(17, 18, 15, 6.5)), "#ffd54a", BROWN, 2.5)
    c.save(out("res/achievement/star.png"))

    c = Canvas(304, 30)
    c.shape(sd_rrect(2, 2, 302, 28, 13), "#1a2148", CREAM, 3)
    c.save(out("res/achievement/bar_bg.png"))
    c = Canvas(292, 20)
    c.fill(sd_rrect(0, 0, 292, 20, 10), vgradient(0, 20, "#9cf06b", "#3fae3a"))
    c.fill(sd_rrect(8, 3, 284, 8, 3), hexrgb(WHITE, 0.35))
    c.save(out("res/achievement/bar_fill.png"))


def main():
    make_panel()
    make_row()


if __name__ == "__main__":
    main()
