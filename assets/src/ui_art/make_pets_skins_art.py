#!/usr/bin/python3
"""Draws the pictures of the pets screen (res/pet/...) and of the cat home
with its fragment pop-up (res/CatHome/...): the frames, the pet portraits
and cards, the buttons (pictures, not words), the skin carousel's fragment
frames and cat heads, and the name banners in Chinese and in English
(english/res/...). Same night-sky style and helpers as the hub and the
weapon screen (assets/src/main_screens_art.py).

Debian's Python 3 with Pillow (python3-pil, installed by tools/setup.sh).
Run from anywhere:

    /usr/bin/python3 assets/src/ui_art/make_pets_skins_art.py

Every output is rewritten; the outputs are committed (the game reads them).
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from main_screens_art import (BOLD, BROWN, CJK, CREAM, DARK_MINT, GOLD, MINT, ORANGE, WHITE,  # noqa: E402
                              Pic, glow, icon_fish, icon_lock, icon_paw)

P = "res/pet/"
C = "res/CatHome/"
PET_NAMES = {1: ("小黄鸡", "Chick"), 2: ("冰企鹅", "Ice penguin"), 3: ("电光松鼠", "Spark squirrel")}
CAT_NAMES = {1: ("橘猫", "Ginger"), 2: ("灰猫", "Misty"), 3: ("白猫", "Snowy")}
# fur, darker fur, outline: as the battle's cats (assets/armature/cat_N.png)
CATS = {1: ((244, 160, 74, 255), (200, 104, 30, 255), (122, 62, 0, 255)),
        2: ((62, 60, 72, 255), (40, 38, 48, 255), (20, 20, 28, 255)),
        3: ((250, 244, 236, 255), (226, 204, 176, 255), (120, 100, 84, 255))}
RIMS = {1: (255, 200, 60, 255), 2: (232, 85, 106, 255), 3: (74, 144, 226, 255)}


def coin(p, cx, cy, r):
    p.circle(cx, cy, r, GOLD, outline=(214, 137, 16, 255), width=r * 0.16)
    p.star(cx, cy, r * 0.5, (255, 236, 150, 255))


def sky(p, w, h, seed, count=140):
    rnd = random.Random(seed)
    p.rect(0, 0, w, h, (17, 24, 56, 255))
    for _ in range(count):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(0.8, 2.4)
        p.circle(x, y, r, (255, 255, 255, rnd.randint(60, 200)))
    p.rect(14, 14, w - 14, h - 14, None, radius=40, outline=(255, 255, 255, 220), width=6)


def panels(p, boxes):
    """Panels given in screen points from the bottom (the picture's rows run downwards)."""
    for x0, y0, x1, y1, col in boxes:
        p.rect(x0, 1280 - y1, x1, 1280 - y0, col, radius=28)


def pill(path, w, h, color, dark, draw):
    p = Pic(w, h)
    p.rect(2, 8, w - 2, h - 1, (0, 0, 0, 70), radius=h / 2 - 4)
    p.rect(0, 0, w, h - 8, color, radius=(h - 8) / 2, outline=dark, width=5)
    p.rect(14, 8, w - 14, (h - 8) * 0.42, (255, 255, 255, 50), radius=(h - 8) * 0.2)
    draw(p, w / 2, (h - 8) / 2)
    p.save(path)


def check(p, cx, cy, s, col=WHITE):
    p.line([(cx - s * 0.4, cy), (cx - s * 0.1, cy + s * 0.3), (cx + s * 0.45, cy - s * 0.32)], col, s * 0.16)


def banner(path, text, font, w=380, h=76, fill=(255, 159, 28, 255), edge=BROWN, face=None):
    p = Pic(w, h)
    p.poly([(0, 14), (34, 14), (34, h - 6), (0, h - 6), (16, (h + 8) / 2)], (200, 110, 20, 255))
    p.poly([(w, 14), (w - 34, 14), (w - 34, h - 6), (w, h - 6), (w - 16, (h + 8) / 2)], (200, 110, 20, 255))
    p.rect(22, 2, w - 22, h - 12, fill, radius=16, outline=edge, width=4)
    p.rect(36, 8, w - 36, 24, (255, 255, 255, 60), radius=8)
    cx = w / 2
    if face:
        face(p, 62, (h - 10) / 2, 46)
        cx = w / 2 + 22
    size = 34 if font == CJK else (30 if len(text) < 10 else 25)
    p.text(cx, (h - 12) / 2, text, size, WHITE, font=font, stroke=2, stroke_fill=edge)
    p.save(path)


# ---------------------------------------------------------------- pets

def chick(p, cx, cy, s):
    yellow, dark = (255, 214, 64, 255), (160, 110, 0, 255)
    p.poly([(cx - s * 0.02, cy - s * 0.42), (cx + s * 0.08, cy - s * 0.56), (cx + s * 0.1, cy - s * 0.38)], yellow,
           outline=dark, width=s * 0.02)
    p.ellipse(cx - s * 0.42, cy - s * 0.42, cx + s * 0.42, cy + s * 0.4, yellow, outline=dark, width=s * 0.03)
    p.ellipse(cx - s * 0.52, cy - s * 0.02, cx - s * 0.3, cy + s * 0.2, (245, 190, 40, 255), outline=dark, width=s * 0.02)
    p.ellipse(cx + s * 0.3, cy - s * 0.02, cx + s * 0.52, cy + s * 0.2, (245, 190, 40, 255), outline=dark, width=s * 0.02)
    for dx in (-0.15, 0.15):
        p.circle(cx + dx * s, cy - s * 0.1, s * 0.075, (40, 30, 20, 255))
        p.circle(cx + dx * s + s * 0.025, cy - s * 0.13, s * 0.025, WHITE)
    p.poly([(cx - s * 0.09, cy + s * 0.02), (cx + s * 0.09, cy + s * 0.02), (cx, cy + s * 0.14)], (255, 140, 40, 255),
           outline=(150, 70, 10, 255), width=s * 0.015)
    for dx in (-0.27, 0.27):
        p.ellipse(cx + dx * s - s * 0.07, cy + s * 0.06, cx + dx * s + s * 0.07, cy + s * 0.12, (255, 150, 150, 150))


def penguin(p, cx, cy, s):
    navy, belly = (24, 42, 96, 255), (245, 248, 255, 255)
    p.ellipse(cx - s * 0.42, cy - s * 0.44, cx + s * 0.42, cy + s * 0.44, navy, outline=(8, 16, 40, 255),
              width=s * 0.03)
    p.ellipse(cx - s * 0.3, cy - s * 0.26, cx + s * 0.3, cy + s * 0.4, belly)
    p.ellipse(cx - s * 0.52, cy - s * 0.02, cx - s * 0.32, cy + s * 0.28, navy)
    p.ellipse(cx + s * 0.32, cy - s * 0.02, cx + s * 0.52, cy + s * 0.28, navy)
    for dx in (-0.13, 0.13):
        p.circle(cx + dx * s, cy - s * 0.1, s * 0.07, (20, 20, 30, 255))
        p.circle(cx + dx * s + s * 0.02, cy - s * 0.13, s * 0.022, WHITE)
    p.poly([(cx - s * 0.08, cy + s * 0.0), (cx + s * 0.08, cy + s * 0.0), (cx, cy + s * 0.1)], (255, 150, 40, 255))
    # an ice crystal on the forehead
    p.poly([(cx, cy - s * 0.38), (cx + s * 0.05, cy - s * 0.3), (cx, cy - s * 0.22), (cx - s * 0.05, cy - s * 0.3)],
           (150, 225, 255, 255))
    for dx in (-0.24, 0.24):
        p.ellipse(cx + dx * s - s * 0.06, cy + s * 0.04, cx + dx * s + s * 0.06, cy + s * 0.1, (255, 160, 180, 150))


def squirrel(p, cx, cy, s):
    purple, dark = (170, 110, 240, 255), (70, 30, 120, 255)
    # the big tail behind
    p.ellipse(cx + s * 0.1, cy - s * 0.5, cx + s * 0.62, cy + s * 0.3, (140, 84, 210, 255), outline=dark, width=s * 0.03)
    p.ellipse(cx + s * 0.22, cy - s * 0.4, cx + s * 0.5, cy + s * 0.1, (196, 150, 250, 255))
    for sx in (-1, 1):
        p.poly([(cx + sx * s * 0.36, cy - s * 0.12), (cx + sx * s * 0.34, cy - s * 0.5), (cx + sx * s * 0.1, cy - s * 0.32)],
               purple, outline=dark, width=s * 0.025)
    p.ellipse(cx - s * 0.4, cy - s * 0.36, cx + s * 0.36, cy + s * 0.36, purple, outline=dark, width=s * 0.03)
    for dx in (-0.14, 0.12):
        p.circle(cx + dx * s, cy - s * 0.06, s * 0.08, WHITE)
        p.circle(cx + dx * s, cy - s * 0.05, s * 0.05, (30, 20, 50, 255))
    for dx in (-0.27, 0.25):
        p.circle(cx + dx * s, cy + s * 0.1, s * 0.06, (255, 90, 120, 190))
    p.circle(cx - s * 0.01, cy + s * 0.08, s * 0.03, (60, 20, 60, 255))
    # the spark
    bolt = [(cx + s * 0.5, cy - s * 0.62), (cx + s * 0.36, cy - s * 0.4), (cx + s * 0.46, cy - s * 0.4),
            (cx + s * 0.34, cy - s * 0.2), (cx + s * 0.56, cy - s * 0.46), (cx + s * 0.46, cy - s * 0.46)]
    p.poly(bolt, (255, 230, 60, 255), outline=(170, 120, 0, 255), width=s * 0.015)


PETS = {1: (chick, (255, 214, 64)), 2: (penguin, (120, 200, 255)), 3: (squirrel, (196, 150, 250))}


def pet_screen():
    p = Pic(720, 1280)
    sky(p, 720, 1280, 11)
    panels(p, ((40, 1090, 680, 1150, (35, 44, 94, 200)),     # purse
               (40, 200, 680, 660, (43, 53, 110, 230)),      # the pet's details
               (90, 435, 630, 525, (30, 38, 86, 230))))      # description
    p.rect(150, 30, 570, 110, (66, 80, 150, 255), radius=36, outline=WHITE, width=4)  # title plaque
    p.save(P + "background.png")

    # the card every pet stands on
    c = Pic(300, 380)
    c.rect(4, 10, 296, 378, (0, 0, 0, 80), radius=30)
    c.rect(0, 0, 292, 370, (52, 66, 140, 255), radius=30, outline=CREAM, width=7)
    c.rect(18, 18, 274, 352, None, radius=20, outline=(255, 255, 255, 60), width=2)
    c.ellipse(46, 268, 246, 318, (0, 0, 0, 70))
    rnd = random.Random(5)
    for _ in range(14):
        c.circle(rnd.uniform(30, 262), rnd.uniform(30, 150), rnd.uniform(1, 2.5), (255, 255, 255, 160))
    c.save(P + "card.png")

    for i, (draw, tint) in PETS.items():
        q = Pic(260, 260)
        q.img.alpha_composite(glow(260 * 4, 260 * 4, tint + (90,), 120))
        draw(q, 130, 134, 210)
        q.save(P + "portrait_%d.png" % i)
        small = lambda pic, x, y, s, d=draw: d(pic, x, y, s)  # noqa: E731
        zh, en = PET_NAMES[i]
        banner(P + "pet_card_%d.png" % i, zh, CJK, face=small)
        banner("english/" + P + "pet_card_%d.png" % i, en, BOLD, face=small)

    s = Pic(56, 56)
    s.star(28, 29, 26, GOLD, outline=(160, 100, 0, 255), width=3)
    s.star(24, 24, 9, (255, 245, 190, 200))
    s.save(P + "star.png")

    # buy: an open lock and a coin; take along: a paw and a plus; following: a paw and a tick
    def buy(p, x, y):
        p.arc(x - 30, y - 14, 18, 180, 360, WHITE, 8)
        p.rect(x - 60, y - 4, x - 4, y + 34, WHITE, radius=8)
        p.circle(x - 32, y + 14, 6, DARK_MINT)
        coin(p, x + 38, y + 6, 28)
    pill(P + "get.png", 260, 104, MINT, DARK_MINT, buy)

    def take(p, x, y):
        icon_paw(p, x - 28, y + 2, 74)
        p.rect(x + 22, y - 7, x + 70, y + 7, WHITE, radius=6)
        p.rect(x + 39, y - 24, x + 53, y + 24, WHITE, radius=6)
    pill(P + "set.png", 260, 104, ORANGE, BROWN, take)

    def following(p, x, y):
        icon_paw(p, x - 30, y + 2, 74)
        check(p, x + 44, y + 2, 56)
    pill(P + "stay.png", 260, 104, (52, 152, 219, 255), (20, 70, 120, 255), following)


# ---------------------------------------------------------------- cat home

def cat_face(p, cx, cy, s, sid):
    fur, dark, edge = CATS[sid]
    w = s * 0.035
    for sx in (-1, 1):
        p.poly([(cx + sx * s * 0.42, cy - s * 0.08), (cx + sx * s * 0.36, cy - s * 0.5), (cx + sx * s * 0.1, cy - s * 0.34)],
               fur, outline=edge, width=w)
        p.poly([(cx + sx * s * 0.36, cy - s * 0.16), (cx + sx * s * 0.33, cy - s * 0.4), (cx + sx * s * 0.18, cy - s * 0.3)],
               (255, 179, 199, 255))
    p.ellipse(cx - s * 0.45, cy - s * 0.38, cx + s * 0.45, cy + s * 0.38, fur, outline=edge, width=w)
    for dx in (-0.1, 0, 0.1):
        p.line([(cx + dx * s, cy - s * 0.34), (cx + dx * s * 0.8, cy - s * 0.22)], dark, s * 0.03)
    eye = (40, 30, 50, 255) if sid != 2 else (255, 214, 64, 255)
    for dx in (-0.17, 0.17):
        p.ellipse(cx + dx * s - s * 0.06, cy - s * 0.08, cx + dx * s + s * 0.06, cy + s * 0.06, eye)
        p.circle(cx + dx * s + s * 0.02, cy - s * 0.04, s * 0.02, WHITE)
    p.poly([(cx - s * 0.04, cy + s * 0.1), (cx + s * 0.04, cy + s * 0.1), (cx, cy + s * 0.15)], (255, 123, 156, 255))
    wh = (230, 230, 240, 200) if sid == 2 else (60, 40, 40, 170)
    for sx in (-1, 1):
        for dy in (0.12, 0.2):
            p.line([(cx + sx * s * 0.22, cy + s * dy), (cx + sx * s * 0.46, cy + s * (dy - 0.03))], wh, s * 0.012)


def cat_home():
    p = Pic(720, 1280)
    sky(p, 720, 1280, 23)
    panels(p, ((40, 1090, 680, 1150, (35, 44, 94, 200)),     # purse
               (40, 360, 680, 640, (43, 53, 110, 230)),      # count, description, tip
               (40, 190, 680, 360, (35, 44, 94, 200))))      # the skins
    p.rect(150, 30, 570, 110, (66, 80, 150, 255), radius=36, outline=WHITE, width=4)
    p.save(C + "home_bg.png")

    # the light that turns behind the cat
    h = Pic(500, 500)
    for k in range(12):
        a = math.radians(k * 30)
        pts = [(250, 250), (250 + 250 * math.cos(a - 0.12), 250 + 250 * math.sin(a - 0.12)),
               (250 + 250 * math.cos(a + 0.12), 250 + 250 * math.sin(a + 0.12))]
        h.poly(pts, (255, 240, 180, 60))
    h.img.alpha_composite(glow(500 * 4, 500 * 4, (255, 230, 160, 120), 300))
    h.save(C + "halo.png")

    q = Pic(360, 90)
    q.ellipse(10, 20, 350, 86, (60, 179, 113, 90))
    q.ellipse(60, 34, 300, 74, (120, 230, 170, 120))
    q.ellipse(120, 44, 240, 64, (220, 255, 235, 150))
    q.save(C + "pedestal.png")

    for sid in (1, 2, 3):
        rim = RIMS[sid]
        f = Pic(150, 150)
        f.rect(4, 8, 146, 148, (0, 0, 0, 70), radius=28)
        f.rect(0, 0, 142, 140, (30, 40, 90, 255), radius=28, outline=rim, width=6)
        f.rect(14, 12, 128, 30, (255, 255, 255, 40), radius=9)
        f.save(C + "fragment_%d.png" % sid)
        i = Pic(112, 112)
        cat_face(i, 56, 60, 110, sid)
        i.save(C + "icon_%d.png" % sid)
        zh, en = CAT_NAMES[sid]
        banner(C + "catname%d.png" % sid, zh, CJK, w=300, fill=rim, edge=(90, 40, 20, 255))
        banner("english/" + C + "catname%d.png" % sid, en, BOLD, w=300, fill=rim, edge=(90, 40, 20, 255))

    # the choose and chosen buttons serve every skin: a paw, not one cat's face
    def choose(p, x, y):
        p.circle(x - 30, y, 30, (255, 255, 255, 60), outline=WHITE, width=5)
        icon_paw(p, x - 30, y + 2, 44)
        p.poly([(x + 14, y - 18), (x + 40, y), (x + 14, y + 18)], WHITE)
        p.poly([(x + 40, y - 18), (x + 66, y), (x + 40, y + 18)], WHITE)
    pill(C + "choice.png", 260, 104, ORANGE, BROWN, choose)

    def chosen(p, x, y):
        icon_paw(p, x - 40, y + 2, 60)
        check(p, x + 34, y + 2, 60)
    pill(C + "choiced.png", 260, 104, MINT, DARK_MINT, chosen)
    pill(C + "lock.png", 260, 104, (120, 128, 150, 255), (60, 64, 80, 255),
         lambda p, x, y: icon_lock(p, x, y + 4, 80, body=(220, 224, 232, 255), shackle=WHITE))

    pill(C + "ok.png", 220, 92, MINT, DARK_MINT, lambda p, x, y: check(p, x, y + 2, 56))

    # the fragment pop-up: its panel and the two skins' fragment pictures
    d = Pic(540, 460)
    d.rect(6, 14, 540, 460, (0, 0, 0, 90), radius=40)
    d.rect(0, 0, 530, 448, (44, 61, 122, 255), radius=40, outline=CREAM, width=8)
    d.rect(18, 18, 512, 430, None, radius=28, outline=(255, 255, 255, 60), width=2)
    rnd = random.Random(3)
    for _ in range(18):
        d.circle(rnd.uniform(40, 490), rnd.uniform(30, 170), rnd.uniform(1, 2.5), (255, 255, 255, 170))
    d.save(C + "dialog.png")
    for sid in (2, 3):
        g = Pic(180, 180)
        g.img.alpha_composite(glow(180 * 4, 180 * 4, RIMS[sid][:3] + (110,), 60))
        g.poly([(40, 30), (90, 18), (150, 40), (160, 100), (136, 156), (70, 162), (24, 120), (22, 64)],
               (30, 40, 90, 255), outline=RIMS[sid], width=6)
        cat_face(g, 90, 96, 110, sid)
        g.star(146, 36, 16, GOLD, outline=(160, 100, 0, 255), width=2)
        g.save(C + "piece_%d.png" % sid)


def main():
    pet_screen()
    cat_home()


if __name__ == "__main__":
    main()
