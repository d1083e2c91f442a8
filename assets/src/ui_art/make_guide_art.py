#!/usr/bin/python3
"""Draws the tutorial's pictures: the pulsing ring and glow under the
pointing paw, the paw itself, the dialog box along the bottom of the screen
and the speaker, the turret cat in its captain's cap. Flat shapes in the
title's palette (night blue to violet, cream rims, orange with brown edges).

Pillow; every picture is drawn four times larger and scaled down, so edges
are smooth. Run from anywhere:

    python3 assets/src/ui_art/make_guide_art.py

Every output is rewritten; the outputs are committed (the game reads them).
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
S = 4  # supersampling

CREAM = (255, 233, 168)
ORANGE = (255, 159, 28)
BROWN = (122, 62, 0)
PINK = (255, 176, 190)
NIGHT_TOP = (44, 61, 122)
NIGHT_BOTTOM = (85, 63, 140)
WHITE = (255, 255, 255)
NAVY = (27, 42, 89)


def out(name):
    return os.path.join(ASSETS, "game", "guide", name)


def canvas(w, h):
    return Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))


def save(img, name):
    w, h = img.size[0] // S, img.size[1] // S
    img.resize((w, h), Image.LANCZOS).save(out(name), optimize=True)


def box(cx, cy, r):
    return [(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S]


def ellipse(d, cx, cy, rx, ry, fill, outline=None, width=0):
    d.ellipse([(cx - rx) * S, (cy - ry) * S, (cx + rx) * S, (cy + ry) * S], fill=fill, outline=outline,
              width=int(width * S))


def ring():
    """finger_effect1: an orange ring with a cream rim, 120 x 120."""
    img = canvas(120, 120)
    d = ImageDraw.Draw(img)
    ellipse(d, 60, 60, 54, 54, None, (255, 159, 28, 230), 9)
    ellipse(d, 60, 60, 58, 58, None, (255, 233, 168, 200), 3)
    ellipse(d, 60, 60, 44, 44, None, (255, 233, 168, 150), 3)
    save(img, "finger_effect1.png")


def glow():
    """finger_effect2: a soft cream glow, 120 x 120 (its middle on the ring's)."""
    img = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    px = img.load()
    for y in range(120):
        for x in range(120):
            r = math.hypot(x + 0.5 - 60, y + 0.5 - 60) / 46.0
            a = max(0.0, 1.0 - r) ** 1.6
            px[x, y] = (255, 240, 190, int(235 * a))
    img.save(out("finger_effect2.png"), optimize=True)


def paw_shape(d, ox, oy, scale, fill, edge, pads):
    # the palm and four toe beans, the toes up; claws at their tips
    def e(cx, cy, rx, ry, f, o=None, w=0):
        ellipse(d, ox + cx * scale, oy + cy * scale, rx * scale, ry * scale, f, o, w * scale)
    for cx, cy in ((-24, -20), (-9, -34), (9, -34), (24, -20)):
        # claws: small cream hooks above each toe
        tip = (ox + cx * scale, oy + (cy - 15) * scale)
        d.polygon([((tip[0] - 4 * scale) * S, (tip[1] + 6 * scale) * S), (tip[0] * S, (tip[1] - 7 * scale) * S),
                   ((tip[0] + 4 * scale) * S, (tip[1] + 6 * scale) * S)], fill=WHITE + (255,), outline=edge)
    for cx, cy in ((-24, -20), (-9, -34), (9, -34), (24, -20)):
        e(cx, cy, 10, 12, fill, edge, 3)
    e(0, 4, 28, 24, fill, edge, 3)
    e(0, 8, 14, 11, pads)
    for cx, cy in ((-24, -20), (-9, -34), (9, -34), (24, -20)):
        e(cx, cy - 1, 5, 6, pads)


def claw():
    """catClaw: the turret cat's paw with its claws out, pointing up and to
    the left (at the ring), 100 x 100."""
    big = canvas(100, 100)
    d = ImageDraw.Draw(big)
    paw_shape(d, 50, 58, 1.0, ORANGE + (255,), BROWN + (255,), PINK + (255,))
    # a wrist coming in from the lower right
    d.rounded_rectangle([38 * S, 74 * S, 62 * S, 104 * S], radius=10 * S, fill=ORANGE + (255,), outline=BROWN + (255,),
                        width=3 * S)
    ellipse(d, 50, 62, 26, 20, ORANGE + (255,))
    ellipse(d, 50, 66, 13, 10, PINK + (255,))
    big = big.rotate(38, resample=Image.BICUBIC, center=(50 * S, 50 * S))
    shadow = big.split()[3].filter(ImageFilter.GaussianBlur(3 * S))
    base = Image.new("RGBA", big.size, (0, 0, 0, 0))
    base.paste((11, 18, 48, 110), (2 * S, 4 * S), shadow)
    base.alpha_composite(big)
    save(base, "catClaw.png")


def chat_box():
    """chatDown: the dialog box along the bottom, 720 x 340; a name plate
    rises from its top edge at the left of the speaker."""
    w, h = 720, 340
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    top = 40
    # drop shadow, cream rim, night plate with a soft gradient
    d.rounded_rectangle([10 * S, (top + 8) * S, 714 * S, 336 * S], radius=36 * S, fill=(11, 18, 48, 120))
    d.rounded_rectangle([6 * S, top * S, 714 * S, 330 * S], radius=36 * S, fill=CREAM + (255,))
    plate = Image.new("RGBA", img.size, (0, 0, 0, 0))
    pd = ImageDraw.Draw(plate)
    for y in range(top + 10, 321):
        t = (y - top - 10) / 310.0
        c = tuple(int(NIGHT_TOP[i] + (NIGHT_BOTTOM[i] - NIGHT_TOP[i]) * t) for i in range(3))
        pd.line([(16 * S, y * S), (704 * S, y * S)], fill=c + (255,), width=S)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([16 * S, (top + 10) * S, 704 * S, 320 * S], radius=28 * S, fill=255)
    img.paste(plate, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([28 * S, (top + 22) * S, 692 * S, 308 * S], radius=22 * S, outline=(255, 255, 255, 46),
                        width=2 * S)
    # twinkles in the plate's corners
    for x, y, r in ((60, 300, 2.5), (650, 110, 2), (120, 90, 1.6), (420, 296, 1.8), (680, 280, 2.2)):
        ellipse(d, x, y, r, r, (255, 255, 255, 190))
    # the name plate: orange with a brown edge, sitting on the rim
    d.rounded_rectangle([292 * S, 2 * S, 566 * S, 56 * S], radius=24 * S, fill=ORANGE + (255,), outline=BROWN + (255,),
                        width=4 * S)
    d.rounded_rectangle([304 * S, 10 * S, 554 * S, 22 * S], radius=6 * S, fill=(255, 214, 140, 150))
    save(img, "chatDown.png")


def speaker():
    """guide_cat: the turret cat in a captain's cap, head and shoulders,
    260 x 300."""
    w, h = 260, 300
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    cx = 130
    # shoulders in a navy coat with cream buttons
    d.rounded_rectangle([40 * S, 212 * S, 220 * S, 330 * S], radius=60 * S, fill=NAVY + (255,), outline=(12, 20, 52, 255),
                        width=4 * S)
    d.polygon([(cx * S, 226 * S), ((cx - 22) * S, 212 * S), ((cx + 22) * S, 212 * S)], fill=CREAM + (255,))
    for y in (248, 276):
        ellipse(d, cx, y, 6, 6, CREAM + (255,), BROWN + (255,), 2)
    # ears
    for sgn in (-1, 1):
        d.polygon([((cx + sgn * 78) * S, 150 * S), ((cx + sgn * 64) * S, 66 * S), ((cx + sgn * 22) * S, 112 * S)],
                  fill=ORANGE + (255,), outline=BROWN + (255,), width=4 * S)
        d.polygon([((cx + sgn * 66) * S, 136 * S), ((cx + sgn * 60) * S, 86 * S), ((cx + sgn * 34) * S, 114 * S)],
                  fill=PINK + (255,))
    # head
    ellipse(d, cx, 158, 84, 70, ORANGE + (255,), BROWN + (255,), 4)
    # stripes
    for dx in (-18, 0, 18):
        d.line([((cx + dx) * S, 92 * S), ((cx + dx * 0.7) * S, 112 * S)], fill=(214, 112, 10, 255), width=6 * S)
    # muzzle, eyes, nose, whiskers
    ellipse(d, cx, 186, 40, 26, CREAM + (255,))
    for sgn in (-1, 1):
        ellipse(d, cx + sgn * 32, 148, 13, 16, WHITE + (255,), BROWN + (255,), 3)
        ellipse(d, cx + sgn * 32 + 2, 151, 7, 10, NAVY + (255,))
        ellipse(d, cx + sgn * 32 + 4, 146, 3, 3, WHITE + (255,))
        for k in (-1, 0, 1):
            d.line([((cx + sgn * 44) * S, (186 + k * 8) * S), ((cx + sgn * 92) * S, (180 + k * 12) * S)],
                   fill=(255, 255, 255, 220), width=2 * S)
    d.polygon([((cx - 9) * S, 174 * S), ((cx + 9) * S, 174 * S), (cx * S, 184 * S)], fill=PINK + (255,),
              outline=BROWN + (255,))
    d.arc([(cx - 16) * S, 178 * S, cx * S, 198 * S], 20, 160, fill=BROWN + (255,), width=3 * S)
    d.arc([cx * S, 178 * S, (cx + 16) * S, 198 * S], 20, 160, fill=BROWN + (255,), width=3 * S)
    # the captain's cap: navy crown, cream band, orange badge, brown peak
    d.rounded_rectangle([56 * S, 44 * S, 204 * S, 98 * S], radius=26 * S, fill=NAVY + (255,), outline=(12, 20, 52, 255),
                        width=4 * S)
    d.rectangle([60 * S, 84 * S, 200 * S, 100 * S], fill=CREAM + (255,))
    d.pieslice([52 * S, 88 * S, 208 * S, 128 * S], 180, 360, fill=BROWN + (255,))
    ellipse(d, cx, 66, 14, 14, ORANGE + (255,), BROWN + (255,), 3)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 9 if i % 2 == 0 else 4
        pts.append(((cx + r * math.cos(a)) * S, (66 + r * math.sin(a)) * S))
    d.polygon(pts, fill=CREAM + (255,))
    save(img, "guide_cat.png")


def main():
    os.makedirs(out(""), exist_ok=True)
    ring()
    glow()
    claw()
    chat_box()
    speaker()


if __name__ == "__main__":
    main()
