#!/usr/bin/python3
"""Draws the pictures of the weapon screen and its upgrade dialog, the store
and the prompt's buttons, in the
night-sky style of the hub (assets/src/main_screens_art.py, whose drawing
helpers it uses): a deep blue frame with a white rim, gold and mint
accents, pill buttons carrying pictures rather than words.

Debian's Python 3 with Pillow (python3-pil, installed by tools/setup.sh).
Run from anywhere:

    /usr/bin/python3 assets/src/meta_screens_art.py

Every output is rewritten; the outputs are committed (the game reads them).
"""

import math
import os
import random
import shutil
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from main_screens_art import (ASSETS, BROWN, CREAM, DARK_MINT, GOLD, GREY, MINT, NIGHT, ORANGE, PLUM, WHITE,  # noqa: E402
                              Pic, icon_fish, icon_lock, out)

W = "res/WeaponLayer/"
# the weapons' barrel colours, as on their battle icons (assets/game/weapon)
TIPS = {1: (231, 76, 60), 2: (52, 152, 219), 3: (155, 89, 182), 4: (230, 126, 34), 5: (129, 207, 224),
        6: (46, 204, 113), 7: (241, 196, 15)}


def coin(p, cx, cy, r):
    p.circle(cx, cy, r, GOLD, outline=(214, 137, 16, 255), width=r * 0.16)
    p.star(cx, cy, r * 0.5, (255, 236, 150, 255))


def pill(path, w, h, color, dark, draw):
    p = Pic(w, h)
    p.rect(2, 8, w - 2, h - 1, (0, 0, 0, 70), radius=h / 2 - 4)
    p.rect(0, 0, w, h - 8, color, radius=(h - 8) / 2, outline=dark, width=5)
    p.rect(14, 8, w - 14, (h - 8) * 0.42, (255, 255, 255, 50), radius=(h - 8) * 0.2)
    draw(p, w / 2, (h - 8) / 2)
    p.save(path)


def gun(p, cx, cy, s, tip, angle=0.0):
    """The turret gun seen from above: round base, barrel, coloured muzzle."""
    a = math.radians(angle)
    ux, uy = math.sin(a), -math.cos(a)
    px, py = -uy, ux

    def q(along, across):
        return (cx + ux * along * s + px * across * s, cy + uy * along * s + py * across * s)

    p.poly([q(-0.05, -0.11), q(0.62, -0.09), q(0.62, 0.09), q(-0.05, 0.11)], (70, 80, 96, 255),
           outline=(30, 36, 48, 255), width=s * 0.025)
    p.poly([q(0.5, -0.12), q(0.7, -0.12), q(0.7, 0.12), q(0.5, 0.12)], tip + (255,), outline=(30, 36, 48, 255),
           width=s * 0.02)
    p.circle(cx, cy, s * 0.3, (52, 60, 74, 255), outline=(30, 36, 48, 255), width=s * 0.03)
    p.circle(cx, cy, s * 0.2, (92, 104, 122, 255))
    p.circle(cx, cy, s * 0.08, tip + (255,))


def weapon_screen():
    rnd = random.Random(7)
    # the full-screen frame
    p = Pic(720, 1280)
    p.rect(0, 0, 720, 1280, (17, 24, 56, 255))
    for _ in range(140):
        x, y, r = rnd.uniform(0, 720), rnd.uniform(0, 1280), rnd.uniform(0.8, 2.4)
        p.circle(x, y, r, (255, 255, 255, rnd.randint(60, 200)))
    p.rect(14, 14, 706, 1266, None, radius=40, outline=(255, 255, 255, 220), width=6)
    # panels, given in screen points from the bottom (the picture's rows run downwards)
    for x0, y0, x1, y1, col in ((40, 30, 680, 150, (43, 53, 110, 230)),      # buttons strip
                                (40, 235, 680, 470, (43, 53, 110, 230)),     # figures
                                (40, 480, 680, 598, (35, 44, 94, 230)),      # worn slots
                                (40, 1090, 680, 1150, (35, 44, 94, 200))):   # purse
        p.rect(x0, 1280 - y1, x1, 1280 - y0, col, radius=28)
    p.rect(150, 30, 570, 110, (66, 80, 150, 255), radius=36, outline=WHITE, width=4)  # title plaque
    p.save(W + "background.png")

    # the pedestal under the carousel's weapon
    p = Pic(420, 120)
    p.ellipse(10, 20, 410, 110, (60, 179, 113, 90))
    p.ellipse(60, 36, 360, 94, (120, 230, 170, 120))
    p.ellipse(130, 50, 290, 80, (220, 255, 235, 150))
    p.save(W + "pedestal.png")

    # the big show pictures of the weapons
    for i, tip in TIPS.items():
        p = Pic(320, 320)
        p.circle(160, 160, 150, tip + (40,))
        p.circle(160, 160, 120, tip + (40,))
        gun(p, 160, 175, 230, tip)
        for k in range(3):
            a = math.radians(200 + k * 50)
            p.star(160 + 140 * math.cos(a), 160 + 140 * math.sin(a), 10, (255, 255, 255, 200), inner=0.3)
        p.save(W + "show_weapon_%d.png" % i)

    # locks
    p = Pic(90, 90)
    icon_lock(p, 45, 45, 90)
    p.save(W + "locked.png")
    p = Pic(90, 90)
    p.arc(64, 30, 16, 180, 360, (200, 206, 214, 255), 8)
    p.rect(44, 30, 52, 40, (200, 206, 214, 255))
    p.rect(18, 40, 72, 78, MINT, radius=7)
    p.circle(45, 56, 6, (20, 90, 50, 255))
    p.save(W + "unlocked.png")

    # an empty worn slot: a faint gun shadow
    p = Pic(96, 96)
    p.circle(48, 48, 44, (255, 255, 255, 30), outline=(255, 255, 255, 90), width=3)
    p.poly([(42, 10), (54, 10), (54, 50), (42, 50)], (255, 255, 255, 60))
    p.circle(48, 56, 20, (255, 255, 255, 60))
    p.save(W + "gunshadow.png")
    p = Pic(120, 120)
    p.circle(60, 60, 56, (20, 28, 64, 255), outline=(255, 200, 60, 200), width=4)
    p.save(W + "slot_bg.png")

    # buttons: buy (open lock and coin), wear (gun into the ring), take off, upgrade
    def buy(p, x, y):
        p.arc(x - 30, y - 14, 18, 180, 360, WHITE, 8)
        p.rect(x - 60, y - 4, x - 4, y + 34, WHITE, radius=8)
        p.circle(x - 32, y + 14, 6, DARK_MINT)
        coin(p, x + 38, y + 6, 28)
    pill(W + "deblocking.png", 240, 96, MINT, DARK_MINT, buy)

    def wear(p, x, y, minus=False):
        p.circle(x - 26, y, 30, (255, 255, 255, 60), outline=WHITE, width=5)
        gun(p, x - 26, y + 4, 48, (231, 76, 60), angle=0)
        if minus:
            p.rect(x + 22, y - 7, x + 70, y + 7, WHITE, radius=6)
        else:
            p.rect(x + 22, y - 7, x + 70, y + 7, WHITE, radius=6)
            p.rect(x + 39, y - 24, x + 53, y + 24, WHITE, radius=6)
    pill(W + "fitout.png", 220, 96, ORANGE, BROWN, wear)
    pill(W + "unfix.png", 220, 96, (192, 57, 43, 255), (110, 30, 20, 255), lambda p, x, y: wear(p, x, y, True))

    def up(p, x, y):
        for dy, a in ((10, 255), (-14, 170)):
            p.poly([(x, y - 30 + dy), (x + 34, y + 4 + dy), (x + 14, y + 4 + dy), (x + 14, y + 22 + dy),
                    (x - 14, y + 22 + dy), (x - 14, y + 4 + dy), (x - 34, y + 4 + dy)], (255, 255, 255, a))
    pill(W + "uplevel.png", 220, 96, (142, 68, 173, 255), PLUM, up)

    # figure bars
    p = Pic(320, 30)
    p.rect(0, 0, 320, 30, (10, 14, 36, 255), radius=15, outline=(255, 255, 255, 120), width=2)
    p.save(W + "bar_bg.png")
    for name, col in (("bar_power", (231, 76, 60)), ("bar_speed", (46, 204, 113)), ("bar_num", (52, 152, 219)),
                      ("bar_bonus", (241, 196, 15))):
        p = Pic(312, 22)
        p.rect(0, 0, 312, 22, col + (255,), radius=11)
        p.rect(8, 3, 304, 9, (255, 255, 255, 80), radius=4)
        p.save(W + name + ".png")
    # the figure pictures beside the captions: a burst, a clock, a row of shells
    p = Pic(48, 48)
    p.star(24, 24, 22, (231, 76, 60, 255), inner=0.5)
    p.circle(24, 24, 8, (255, 220, 120, 255))
    p.save(W + "fig_power.png")
    p = Pic(48, 48)
    p.circle(24, 24, 20, WHITE, outline=(46, 204, 113, 255), width=5)
    p.line([(24, 24), (24, 11)], (40, 40, 60, 255), 4)
    p.line([(24, 24), (34, 28)], (40, 40, 60, 255), 4)
    p.save(W + "fig_speed.png")
    p = Pic(48, 48)
    for k in range(3):
        x = 10 + k * 14
        p.rect(x - 5, 16, x + 5, 40, (52, 152, 219, 255), radius=4)
        p.ellipse(x - 5, 8, x + 5, 24, (241, 196, 15, 255))
    p.save(W + "fig_num.png")

    # the upgrade dialog
    p = Pic(600, 760)
    p.rect(6, 14, 594, 758, (0, 0, 0, 80), radius=40)
    p.rect(0, 0, 600, 744, (43, 53, 110, 255), radius=40, outline=WHITE, width=6)
    p.rect(24, 24, 576, 110, (66, 80, 150, 255), radius=26)
    p.circle(300, 250, 110, (255, 200, 60, 50))
    p.save(W + "up_panel.png")

    # the currency pictures of the price rows
    for src, dst in (("res/ResourceShow/icon_fish.png", "res/GameMainScene/top_fish.png"),
                     ("res/ResourceShow/icon_gold.png", "res/GameMainScene/top_gold.png")):
        shutil.copyfile(os.path.join(ASSETS, src), out(dst))


def icon_mint(p, cx, cy, s):
    for a in (-35, 35, 0):
        r = math.radians(a)
        x, y = cx + math.sin(r) * s * 0.18, cy - math.cos(r) * s * 0.18
        p.ellipse(x - s * 0.16, y - s * 0.24, x + s * 0.16, y + s * 0.24, MINT, outline=DARK_MINT, width=s * 0.03)
    p.line([(cx, cy + s * 0.05), (cx, cy + s * 0.38)], DARK_MINT, s * 0.05)


def icon_skill(p, cx, cy, s, kind):
    if kind == "shield":
        p.poly([(cx, cy - s * 0.38), (cx + s * 0.32, cy - s * 0.24), (cx + s * 0.26, cy + s * 0.14),
                (cx, cy + s * 0.4), (cx - s * 0.26, cy + s * 0.14), (cx - s * 0.32, cy - s * 0.24)],
               (52, 152, 219, 255), outline=WHITE, width=s * 0.05)
        p.star(cx, cy, s * 0.15, WHITE)
    elif kind == "freeze":
        for k in range(6):
            a = math.radians(k * 60)
            p.line([(cx, cy), (cx + math.cos(a) * s * 0.36, cy + math.sin(a) * s * 0.36)], (174, 226, 255, 255), s * 0.07)
        p.circle(cx, cy, s * 0.1, WHITE)
    else:
        p.circle(cx, cy + s * 0.06, s * 0.3, (44, 48, 60, 255), outline=(20, 20, 28, 255), width=s * 0.03)
        p.ellipse(cx - s * 0.16, cy - s * 0.1, cx - s * 0.02, cy + s * 0.02, (255, 255, 255, 90))
        p.line([(cx + s * 0.16, cy - s * 0.18), (cx + s * 0.3, cy - s * 0.36)], (160, 120, 80, 255), s * 0.05)
        p.star(cx + s * 0.32, cy - s * 0.38, s * 0.1, ORANGE, inner=0.4)


def store():
    S = "res/store/"
    # item pictures: the amount grows with the pile
    for n, count in ((1, 1), (2, 3), (3, 5), (4, 8)):
        p = Pic(150, 150)
        p.circle(75, 75, 70, (255, 200, 60, 45))
        for k in range(count):
            x = 75 + (k % 3 - 1) * 30 + (k // 3) * 12
            y = 100 - (k // 3) * 26 - (k % 2) * 6
            coin(p, x, y - 10, 26)
        p.save(S + "shop_gold_%d.png" % n)
        p = Pic(150, 150)
        p.circle(75, 75, 70, (129, 207, 224, 45))
        for k in range(count):
            x = 75 + (k % 3 - 1) * 26
            y = 104 - (k // 3) * 24 - (k % 3) * 8
            icon_fish(p, x, y - 10, 70)
        p.save(S + "shop_fish_%d.png" % n)
        p = Pic(150, 150)
        p.circle(75, 75, 70, (60, 179, 113, 45))
        for k in range(min(count, 5)):
            icon_mint(p, 75 + (k - min(count, 5) / 2 + 0.5) * 20, 80 - (k % 2) * 10, 80)
        p.save(S + "shop_mint_%d.png" % n)
    for name, kind in (("shop_shield", "shield"), ("shop_bomb", "bomb"), ("shop_freeze", "freeze")):
        p = Pic(150, 150)
        p.circle(75, 75, 70, (255, 255, 255, 35))
        icon_skill(p, 75, 75, 130, kind)
        p.save(S + name + ".png")
    p = Pic(150, 150)
    p.circle(75, 75, 70, (255, 255, 255, 35))
    for dx, dy in ((-30, 14), (30, 14), (0, -16)):
        icon_skill(p, 75 + dx, 75 + dy, 80, "bomb")
    p.save(S + "shop_bomb_3.png")
    p = Pic(60, 60)
    icon_fish(p, 30, 30, 60)
    p.save(S + "fish_icon.png")

    # the store's frame, the slot cards, the tabs and the buy button
    p = Pic(660, 1000)
    p.rect(6, 14, 654, 998, (0, 0, 0, 80), radius=44)
    p.rect(0, 0, 660, 984, (43, 53, 110, 255), radius=44, outline=WHITE, width=6)
    p.rect(24, 24, 636, 120, (66, 80, 150, 255), radius=28)
    p.save(S + "store_panel.png")
    p = Pic(290, 330)
    p.rect(0, 0, 290, 330, (27, 36, 82, 255), radius=26, outline=(255, 200, 60, 200), width=4)
    p.rect(14, 14, 276, 40, (255, 255, 255, 25), radius=12)
    p.save(S + "slot_card.png")
    tabs = (("gold", lambda p, x, y: coin(p, x, y, 30)), ("fish", lambda p, x, y: icon_fish(p, x, y, 80)),
            ("mint", lambda p, x, y: icon_mint(p, x, y + 4, 70)), ("skill", lambda p, x, y: icon_skill(p, x, y, 76, "bomb")))
    for name, draw in tabs:
        for state, col, rim in (("", (66, 80, 150, 255), (200, 206, 214, 255)), ("_on", ORANGE, WHITE)):
            p = Pic(140, 96)
            p.rect(0, 0, 140, 96, col, radius=24, outline=rim, width=4)
            draw(p, 70, 48)
            p.save(S + "tab_%s%s.png" % (name, state))
    p = Pic(220, 80)
    p.rect(2, 8, 218, 79, (0, 0, 0, 60), radius=34)
    p.rect(0, 0, 220, 72, (255, 233, 168, 255), radius=34, outline=ORANGE, width=4)
    p.save(S + "buy_bt.png")

    # the prompt's second button: what cures the lack
    P = "res/PromptLayer/"
    for name, draw in (("buycoin", lambda p, x, y: coin(p, x, y, 26)),
                       ("buyfish", lambda p, x, y: icon_fish(p, x, y, 70)),
                       ("buymint", lambda p, x, y: icon_mint(p, x, y + 2, 60)),
                       ("wearweapon", lambda p, x, y: gun(p, x, y + 4, 60, (231, 76, 60)))):
        def both(p, x, y, draw=draw):
            draw(p, x - 24, y)
            p.poly([(x + 22, y - 18), (x + 48, y), (x + 22, y + 18)], WHITE)
        pill(P + name + ".png", 220, 84, MINT, DARK_MINT, both)


if __name__ == "__main__":
    weapon_screen()
    store()
    print("weapon screen art written under", ASSETS)
