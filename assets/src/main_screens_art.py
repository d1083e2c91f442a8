#!/usr/bin/python3
"""Draws the pictures of the hub, the resource bar, the star selector, the
star maps and the level panel, in the flat night-sky style of the title:
soft discs with a white rim, warm gold and mint accents, rounded plaques.

Debian's Python 3 with Pillow (python3-pil, installed by tools/setup.sh).
Run from anywhere:

    /usr/bin/python3 assets/src/main_screens_art.py

Every output is rewritten; the outputs are committed (the game reads them).
Shapes are drawn four times larger and scaled down, so edges are smooth.
"""

import json
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
SS = 4  # supersampling factor

GOLD = (255, 200, 60, 255)
ORANGE = (255, 159, 28, 255)
BROWN = (122, 62, 0, 255)
WHITE = (255, 255, 255, 255)
NIGHT = (27, 42, 89, 255)
PLUM = (91, 61, 130, 255)
MINT = (60, 179, 113, 255)
DARK_MINT = (46, 139, 87, 255)
CREAM = (255, 233, 168, 255)
PINK = (255, 209, 230, 255)
GREY = (108, 122, 137, 255)


def out(path):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


class Pic:
    """A w x h picture drawn at SS times the size."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def s(self, *v):
        return [x * SS for x in v]

    def _on(self, fill, outline=None):
        """The drawing surface: translucent colours go on a layer of their
        own that is blended over the picture afterwards (drawing writes
        pixels, it does not blend)."""
        see_through = any(c is not None and len(c) == 4 and c[3] < 255 for c in (fill, outline))
        if not see_through:
            return self.d, None
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        return ImageDraw.Draw(layer), layer

    def _done(self, layer):
        if layer is not None:
            self.img.alpha_composite(layer)

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, fill, outline, width)

    def ellipse(self, x0, y0, x1, y1, fill, outline=None, width=0):
        d, layer = self._on(fill, outline)
        d.ellipse(self.s(x0, y0, x1, y1), fill=fill, outline=outline, width=int(width * SS))
        self._done(layer)

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=None, width=0):
        d, layer = self._on(fill, outline)
        d.rounded_rectangle(self.s(x0, y0, x1, y1), radius=radius * SS, fill=fill, outline=outline,
                            width=int(width * SS))
        self._done(layer)

    def poly(self, pts, fill, outline=None, width=0):
        d, layer = self._on(fill, outline)
        d.polygon([(x * SS, y * SS) for x, y in pts], fill=fill)
        if outline and width:
            d.line([(x * SS, y * SS) for x, y in pts + [pts[0]]], fill=outline, width=int(width * SS),
                   joint="curve")
        self._done(layer)

    def line(self, pts, fill, width):
        d, layer = self._on(fill)
        d.line([(x * SS, y * SS) for x, y in pts], fill=fill, width=int(width * SS), joint="curve")
        r = width / 2
        for x, y in (pts[0], pts[-1]):
            d.ellipse(self.s(x - r, y - r, x + r, y + r), fill=fill)
        self._done(layer)

    def arc(self, cx, cy, r, a0, a1, fill, width):
        d, layer = self._on(fill)
        d.arc(self.s(cx - r, cy - r, cx + r, cy + r), a0, a1, fill=fill, width=int(width * SS))
        self._done(layer)

    def text(self, cx, cy, text, size, fill, font=BOLD, stroke=0, stroke_fill=None):
        f = ImageFont.truetype(font, int(size * SS))
        self.d.text((cx * SS, cy * SS), text, font=f, fill=fill, anchor="mm", stroke_width=int(stroke * SS),
                    stroke_fill=stroke_fill)

    def star(self, cx, cy, r, fill, outline=None, width=0, inner=0.45, turn=0):
        pts = []
        for i in range(10):
            a = math.radians(-90 + i * 36 + turn)
            rr = r if i % 2 == 0 else r * inner
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, fill, outline, width)

    def paste(self, other, x, y):
        self.img.alpha_composite(other.img, (int(x * SS), int(y * SS)))

    def save(self, path, colors=0):
        img = self.img.resize((self.w, self.h), Image.LANCZOS)
        if colors:
            img = img.quantize(colors=colors, method=Image.FASTOCTREE, dither=Image.NONE)
        img.save(out(path), optimize=True)
        return img


def glow(w, h, color, radius):
    """A soft round glow (drawn at its final size and blurred)."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((radius, radius, w - radius, h - radius), fill=color)
    return img.filter(ImageFilter.GaussianBlur(radius / 2))


# ---------------------------------------------------------------- icons
# Each icon draws in white (or its own colours) into a box centred at cx, cy
# of size s.

def icon_cog(p, cx, cy, s, col=WHITE, bg=GREY):
    p.circle(cx, cy, s * 0.27, col)
    for i in range(8):
        a = math.radians(i * 45)
        x, y = cx + math.cos(a) * s * 0.33, cy + math.sin(a) * s * 0.33
        p.circle(x, y, s * 0.075, col)
    p.circle(cx, cy, s * 0.12, bg)


def icon_bag(p, cx, cy, s):
    p.arc(cx, cy - s * 0.12, s * 0.16, 180, 360, WHITE, s * 0.06)
    p.rect(cx - s * 0.3, cy - s * 0.14, cx + s * 0.3, cy + s * 0.32, WHITE, radius=s * 0.06)
    p.circle(cx - s * 0.14, cy - s * 0.03, s * 0.035, (230, 126, 34, 255))
    p.circle(cx + s * 0.14, cy - s * 0.03, s * 0.035, (230, 126, 34, 255))
    p.star(cx, cy + s * 0.14, s * 0.1, GOLD)


def icon_gun(p, cx, cy, s, bg):
    # a turret barrel on a round base, as the cat's turret
    p.rect(cx - s * 0.08, cy - s * 0.36, cx + s * 0.08, cy + s * 0.05, WHITE, radius=s * 0.04)
    p.rect(cx - s * 0.12, cy - s * 0.4, cx + s * 0.12, cy - s * 0.3, WHITE, radius=s * 0.03)
    p.ellipse(cx - s * 0.32, cy - s * 0.02, cx + s * 0.32, cy + s * 0.34, WHITE)
    p.rect(cx - s * 0.34, cy + s * 0.16, cx + s * 0.34, cy + s * 0.34, WHITE, radius=s * 0.05)
    p.circle(cx, cy + s * 0.14, s * 0.07, bg)


def icon_cat(p, cx, cy, s, col=WHITE, eye=(40, 40, 60, 255)):
    p.poly([(cx - s * 0.32, cy - s * 0.05), (cx - s * 0.3, cy - s * 0.38), (cx - s * 0.08, cy - s * 0.2)], col)
    p.poly([(cx + s * 0.32, cy - s * 0.05), (cx + s * 0.3, cy - s * 0.38), (cx + s * 0.08, cy - s * 0.2)], col)
    p.ellipse(cx - s * 0.34, cy - s * 0.24, cx + s * 0.34, cy + s * 0.3, col)
    p.ellipse(cx - s * 0.17, cy - s * 0.04, cx - s * 0.07, cy + s * 0.08, eye)
    p.ellipse(cx + s * 0.07, cy - s * 0.04, cx + s * 0.17, cy + s * 0.08, eye)
    p.poly([(cx - s * 0.04, cy + s * 0.12), (cx + s * 0.04, cy + s * 0.12), (cx, cy + s * 0.16)], (255, 130, 160, 255))


def icon_paw(p, cx, cy, s, col=WHITE):
    p.ellipse(cx - s * 0.2, cy - s * 0.02, cx + s * 0.2, cy + s * 0.3, col)
    for dx, dy in ((-0.27, -0.12), (-0.1, -0.28), (0.1, -0.28), (0.27, -0.12)):
        p.ellipse(cx + (dx - 0.08) * s, cy + (dy - 0.1) * s, cx + (dx + 0.08) * s, cy + (dy + 0.1) * s, col)


def icon_calendar(p, cx, cy, s, bg):
    p.rect(cx - s * 0.32, cy - s * 0.26, cx + s * 0.32, cy + s * 0.32, WHITE, radius=s * 0.06)
    p.rect(cx - s * 0.32, cy - s * 0.26, cx + s * 0.32, cy - s * 0.1, (231, 76, 60, 255), radius=s * 0.06)
    p.rect(cx - s * 0.32, cy - s * 0.16, cx + s * 0.32, cy - s * 0.1, (231, 76, 60, 255))
    for dx in (-0.17, 0.17):
        p.rect(cx + (dx - 0.03) * s, cy - s * 0.34, cx + (dx + 0.03) * s, cy - s * 0.2, WHITE, radius=s * 0.02)
    p.line([(cx - s * 0.14, cy + s * 0.1), (cx - s * 0.03, cy + s * 0.2), (cx + s * 0.16, cy - s * 0.01)], bg,
           s * 0.07)


def icon_trophy(p, cx, cy, s):
    g = GOLD
    p.arc(cx - s * 0.22, cy - s * 0.1, s * 0.12, 90, 270, g, s * 0.05)
    p.arc(cx + s * 0.22, cy - s * 0.1, s * 0.12, 270, 90, g, s * 0.05)
    p.poly([(cx - s * 0.24, cy - s * 0.3), (cx + s * 0.24, cy - s * 0.3), (cx + s * 0.16, cy + s * 0.06),
            (cx - s * 0.16, cy + s * 0.06)], g)
    p.ellipse(cx - s * 0.2, cy - s * 0.06, cx + s * 0.2, cy + s * 0.12, g)
    p.rect(cx - s * 0.05, cy + s * 0.08, cx + s * 0.05, cy + s * 0.22, g)
    p.rect(cx - s * 0.18, cy + s * 0.2, cx + s * 0.18, cy + s * 0.3, g, radius=s * 0.03)
    p.star(cx, cy - s * 0.12, s * 0.09, WHITE)


def icon_medal(p, cx, cy, s):
    p.poly([(cx - s * 0.2, cy - s * 0.36), (cx - s * 0.04, cy - s * 0.36), (cx + s * 0.08, cy - s * 0.02),
            (cx - s * 0.06, cy + s * 0.02)], (231, 76, 60, 255))
    p.poly([(cx + s * 0.2, cy - s * 0.36), (cx + s * 0.04, cy - s * 0.36), (cx - s * 0.08, cy - s * 0.02),
            (cx + s * 0.06, cy + s * 0.02)], (52, 152, 219, 255))
    p.circle(cx, cy + s * 0.1, s * 0.22, GOLD, outline=(214, 137, 16, 255), width=s * 0.04)
    p.star(cx, cy + s * 0.1, s * 0.12, WHITE)


def icon_fish(p, cx, cy, s, body=(255, 183, 77, 255), eye=(60, 40, 20, 255)):
    p.ellipse(cx - s * 0.34, cy - s * 0.17, cx + s * 0.16, cy + s * 0.17, body)
    p.poly([(cx + s * 0.1, cy), (cx + s * 0.36, cy - s * 0.2), (cx + s * 0.36, cy + s * 0.2)], body)
    p.circle(cx - s * 0.2, cy - s * 0.03, s * 0.04, eye)
    for dx in (-0.04, 0.05):
        p.arc(cx + dx * s, cy, s * 0.1, 300, 60, (214, 137, 16, 255), s * 0.03)


def icon_video(p, cx, cy, s):
    p.rect(cx - s * 0.34, cy - s * 0.26, cx + s * 0.34, cy + s * 0.2, WHITE, radius=s * 0.08)
    p.poly([(cx - s * 0.08, cy - s * 0.14), (cx - s * 0.08, cy + s * 0.08), (cx + s * 0.12, cy - s * 0.03)],
           (231, 76, 60, 255))
    fish = Pic(int(s * 0.5), int(s * 0.5))
    icon_fish(fish, s * 0.25, s * 0.25, s * 0.5)
    p.paste(fish, cx + s * 0.02, cy + s * 0.06)


def icon_share(p, cx, cy, s):
    a, b, c = (cx - s * 0.2, cy), (cx + s * 0.18, cy - s * 0.2), (cx + s * 0.18, cy + s * 0.2)
    p.line([b, a, c], WHITE, s * 0.06)
    for x, y in (a, b, c):
        p.circle(x, y, s * 0.1, WHITE)


def icon_gift(p, cx, cy, s):
    red, gold = (231, 76, 60, 255), GOLD
    p.rect(cx - s * 0.3, cy - s * 0.08, cx + s * 0.3, cy + s * 0.32, red, radius=s * 0.04)
    p.rect(cx - s * 0.34, cy - s * 0.2, cx + s * 0.34, cy - s * 0.04, (192, 57, 43, 255), radius=s * 0.04)
    p.rect(cx - s * 0.06, cy - s * 0.2, cx + s * 0.06, cy + s * 0.32, gold)
    p.ellipse(cx - s * 0.24, cy - s * 0.36, cx - s * 0.02, cy - s * 0.2, None, outline=gold, width=s * 0.05)
    p.ellipse(cx + s * 0.02, cy - s * 0.36, cx + s * 0.24, cy - s * 0.2, None, outline=gold, width=s * 0.05)


def icon_lock(p, cx, cy, s, body=(241, 196, 15, 255), shackle=(200, 206, 214, 255)):
    p.arc(cx, cy - s * 0.08, s * 0.2, 180, 360, shackle, s * 0.09)
    p.rect(cx - s * 0.24, cy - s * 0.1, cx - s * 0.155, cy + s * 0.02, shackle)
    p.rect(cx + s * 0.155, cy - s * 0.1, cx + s * 0.24, cy + s * 0.02, shackle)
    p.rect(cx - s * 0.3, cy - s * 0.02, cx + s * 0.3, cy + s * 0.36, body, radius=s * 0.07)
    p.circle(cx, cy + s * 0.13, s * 0.06, (120, 80, 10, 255))
    p.rect(cx - s * 0.025, cy + s * 0.14, cx + s * 0.025, cy + s * 0.26, (120, 80, 10, 255))


def disc_button(path, size, color, draw_icon, rim=WHITE):
    p = Pic(size, size)
    r = size / 2 - 2
    p.circle(size / 2, size / 2 + 2, r - 2, (0, 0, 0, 70))
    p.circle(size / 2, size / 2, r - 2, color, outline=rim, width=size * 0.045)
    p.ellipse(size * 0.22, size * 0.12, size * 0.78, size * 0.42, (255, 255, 255, 40))
    draw_icon(p, size / 2, size / 2, size * 0.9)
    p.save(path)


# ---------------------------------------------------------------- hub

def hub():
    base = "res/GameMainScene/"
    blue, teal, violet = (52, 101, 164, 255), (22, 160, 133, 255), (142, 68, 173, 255)
    orange, red, green = (230, 126, 34, 255), (192, 57, 43, 255), (39, 174, 96, 255)
    disc_button(base + "shezi_bt.png", 110, GREY, lambda p, x, y, s: icon_cog(p, x, y, s))
    disc_button(base + "shangdian_bt.png", 130, orange, icon_bag)
    disc_button(base + "wuqi_bt.png", 130, red, lambda p, x, y, s: icon_gun(p, x, y, s, red))
    disc_button(base + "miaowu_bt.png", 130, violet, lambda p, x, y, s: icon_cat(p, x, y, s, eye=violet))
    disc_button(base + "btn_cw.png", 130, teal, icon_paw)
    disc_button(base + "qiandao_bt.png", 110, blue, lambda p, x, y, s: icon_calendar(p, x, y, s, blue))
    disc_button(base + "btn_cj.png", 100, (41, 62, 120, 255), icon_trophy)
    disc_button(base + "btn_phb.png", 100, (41, 62, 120, 255), icon_medal)
    disc_button(base + "btn_sp.png", 100, (41, 62, 120, 255), icon_video)
    disc_button(base + "b_fx.png", 100, (41, 62, 120, 255), icon_share)
    disc_button(base + "gift_bt.png", 100, (41, 62, 120, 255), icon_gift)
    for name, col, draw in (("b_f.png", (59, 89, 152, 255), "f"), ("b_w.png", (9, 187, 7, 255), "w"),
                            ("b_x.png", (29, 161, 242, 255), "x")):
        # the share bar: one disc per network, its mark drawn as a shape
        p = Pic(84, 84)
        p.circle(42, 42, 38, col, outline=WHITE, width=4)
        if draw == "f":
            p.rect(40, 22, 50, 66, WHITE, radius=3)
            p.rect(32, 36, 56, 45, WHITE, radius=3)
            p.arc(54, 30, 8, 180, 280, WHITE, 9)
        elif draw == "w":
            p.ellipse(18, 24, 54, 52, WHITE)
            p.ellipse(36, 38, 66, 62, WHITE, outline=col, width=3)
            for x, y in ((29, 36), (43, 36), (45, 49), (57, 49)):
                p.circle(x, y, 3, col)
        else:
            p.poly([(18, 56), (30, 58), (50, 46), (62, 26), (58, 24), (48, 32), (36, 26), (34, 40), (24, 36),
                    (28, 48)], WHITE)
        p.save(base + name)
    p = Pic(300, 100)
    p.rect(0, 0, 300, 100, (255, 255, 255, 60), radius=50)
    p.rect(3, 3, 297, 97, (20, 28, 64, 200), radius=47)
    p.save("res/GameMainScene/share_bg.png")

    # the red dot with a count
    p = Pic(40, 40)
    p.circle(20, 20, 18, (231, 76, 60, 255), outline=WHITE, width=3)
    p.save(base + "i_dot.png")

    # level plaque: a gold badge with a cat paw on a night plaque
    p = Pic(330, 96)
    p.rect(30, 16, 328, 80, (16, 24, 60, 190), radius=32, outline=(255, 255, 255, 90), width=2)
    p.circle(48, 48, 44, ORANGE, outline=WHITE, width=4)
    p.star(48, 48, 34, GOLD, outline=BROWN, width=2)
    p.save(base + "lv_bg.png")
    p = Pic(200, 22)
    p.rect(0, 0, 200, 22, (10, 14, 40, 220), radius=11, outline=(255, 255, 255, 120), width=2)
    p.save(base + "exp_bar_bg.png")
    p = Pic(192, 14)
    p.rect(0, 0, 192, 14, (120, 230, 120, 255), radius=7)
    p.rect(4, 2, 188, 6, (200, 255, 200, 255), radius=2)
    p.save(base + "exp_bar.png")

    # the label ribbon under the small buttons
    p = Pic(130, 40)
    p.poly([(0, 6), (16, 20), (0, 34), (24, 34), (24, 6)], (150, 40, 30, 255))
    p.poly([(130, 6), (114, 20), (130, 34), (106, 34), (106, 6)], (150, 40, 30, 255))
    p.rect(12, 2, 118, 32, (231, 76, 60, 255), radius=8, outline=WHITE, width=2)
    p.save("res/btnText/bg.png")
    labels = {"chengjiu": ("成就", CJK), "achieve": ("GOALS", BOLD), "paihang": ("排行", CJK),
              "ranking": ("RANK", BOLD), "shipin": ("领鱼干", CJK), "video": ("FREE", BOLD),
              "fenxiang": ("分享", CJK), "share": ("SHARE", BOLD)}
    for name, (text, font) in labels.items():
        p = Pic(110, 34)
        p.text(55, 16, text, 22 if font == CJK else 19, WHITE, font=font, stroke=1.5, stroke_fill=(120, 30, 20, 255))
        p.save("res/btnText/%s.png" % name)

    # meteors and shooting stars of the backdrop
    rnd = random.Random(11)
    rocks = [(146, 120, 110), (120, 110, 140), (160, 130, 100), (110, 120, 130)]
    for i, (r, g, b) in enumerate(rocks, 1):
        p = Pic(64, 64)
        pts = []
        for k in range(9):
            a = math.radians(k * 40 + rnd.uniform(-10, 10))
            rr = rnd.uniform(22, 29)
            pts.append((32 + rr * math.cos(a), 32 + rr * math.sin(a)))
        p.poly(pts, (r, g, b, 255))
        for _ in range(3):
            x, y, rr = rnd.uniform(20, 44), rnd.uniform(20, 44), rnd.uniform(3, 6)
            p.circle(x, y, rr, (r - 40, g - 40, b - 40, 255))
        p.ellipse(18, 14, 36, 26, (255, 255, 255, 50))
        p.save(base + "yushi%d.png" % i)
    p = Pic(220, 24)
    for k in range(40):
        t = k / 40
        p.circle(20 + t * 190, 12, 1.5 + t * 6, (255, 244, 200, int(30 + 200 * t)))
    p.circle(212, 12, 8, (255, 255, 240, 255))
    p.save(base + "liuxing.png")
    # the black hole: a dim violet swirl
    p = Pic(220, 220)
    for k in range(6, 0, -1):
        p.circle(110, 110, 18 * k, (60 + 20 * k, 30 + 10 * k, 120 + 15 * k, 40))
    for k in range(3):
        p.arc(110, 110, 40 + k * 22, k * 120, k * 120 + 200, (200, 160, 255, 120), 6)
    p.circle(110, 110, 26, (10, 5, 20, 255))
    p.save(base + "heidong.png")
    # twinkle of the button decorations
    p = Pic(60, 60)
    p.star(30, 30, 28, (255, 255, 220, 230), inner=0.18)
    p.circle(30, 30, 6, WHITE)
    p.save(base + "twinkle.png")

    # the notice dialogs' panel
    p = Pic(560, 420)
    p.rect(6, 12, 554, 416, (0, 0, 0, 80), radius=40)
    p.rect(0, 0, 560, 404, (43, 53, 110, 255), radius=40, outline=WHITE, width=6)
    p.rect(20, 20, 540, 120, (66, 80, 150, 255), radius=26)
    for x, y in ((60, 300), (500, 330), (470, 160), (90, 160)):
        p.circle(x, y, 3, (255, 255, 255, 160))
    p.save(base + "soon_panel.png")
    # the plate of a short word over the hub (why a star is still shut)
    p = Pic(600, 84)
    p.rect(0, 0, 600, 84, (27, 42, 89, 235), radius=42, outline=(255, 233, 168, 255), width=3)
    p.save(base + "notice_plate.png")
    # the dialogs' buttons
    disc_button(base + "btn_close.png", 76, (231, 76, 60, 255),
                lambda p, x, y, s: (p.line([(x - s * .2, y - s * .2), (x + s * .2, y + s * .2)], WHITE, s * .12),
                                    p.line([(x + s * .2, y - s * .2), (x - s * .2, y + s * .2)], WHITE, s * .12)))
    p = Pic(220, 84)
    p.rect(2, 6, 218, 82, (0, 0, 0, 60), radius=40)
    p.rect(0, 0, 220, 76, ORANGE, radius=38, outline=BROWN, width=5)
    p.save(base + "btn_ok.png")

    # the star selector: planets, their glow, satellites, the lock
    palettes = {
        1: ((231, 76, 60), (243, 156, 18), "fire"), 2: ((133, 193, 233), (236, 240, 241), "ice"),
        3: ((127, 140, 141), (189, 195, 199), "mech"), 4: ((41, 128, 185), (46, 204, 113), "ocean"),
        5: ((142, 68, 173), (241, 196, 15), "storm"), 6: ((44, 62, 80), (155, 89, 182), "shadow")}
    for sid, (c1, c2, kind) in palettes.items():
        planet(base + "star_%d.png" % sid, c1, c2, kind, random.Random(sid))
        p = Pic(56, 56)
        p.circle(28, 28, 22, c2 + (255,), outline=c1 + (255,), width=4)
        p.circle(22, 22, 6, (255, 255, 255, 120))
        p.save(base + "satellite_%d.png" % sid)
    g = glow(420, 420, (150, 170, 255, 110), 50)
    g.save(out(base + "star_bg.png"), optimize=True)
    p = Pic(300, 300)
    p.circle(150, 150, 120, (70, 76, 110, 255), outline=(150, 156, 190, 255), width=6)
    p.save(base + "star_lock.png")
    p = Pic(300, 300)
    for k in range(12):
        a = math.radians(k * 30)
        p.line([(150 + 60 * math.cos(a), 150 + 60 * math.sin(a)), (150 + 96 * math.cos(a), 150 + 96 * math.sin(a))],
               WHITE, 8)
    p.save(base + "hand.png")
    p = Pic(300, 300)
    p.arc(150, 150, 128, 0, 300, WHITE, 10)
    p.circle(150 + 128, 150, 10, WHITE)
    p.save(base + "circle_L.png")
    p = Pic(300, 300)
    p.arc(150, 150, 40, 30, 330, WHITE, 12)
    p.save(base + "circle_s.png")
    p = Pic(110, 110)
    p.circle(55, 55, 50, (0, 0, 0, 110))
    icon_lock(p, 55, 52, 100)
    p.save("res/lock.png")


def planet(path, c1, c2, kind, rnd):
    n = 280
    p = Pic(n, n)
    cx = cy = n / 2
    r = 120
    p.circle(cx, cy, r, c1 + (255,))
    # bands and spots by kind, kept inside the disc by a mask below
    layer = Pic(n, n)
    if kind == "ocean":
        for _ in range(5):
            x, y = rnd.uniform(50, 230), rnd.uniform(50, 230)
            layer.ellipse(x - rnd.uniform(20, 45), y - rnd.uniform(14, 30), x + rnd.uniform(20, 45),
                          y + rnd.uniform(14, 30), c2 + (255,))
    elif kind == "mech":
        for k in range(4):
            y = 60 + k * 50
            layer.rect(10, y, 270, y + 10, c2 + (255,))
        for _ in range(5):
            x, y = rnd.uniform(60, 220), rnd.uniform(60, 220)
            icon_cog(layer, x, y, 50, c2 + (255,), c1 + (255,))
    elif kind == "ice":
        layer.ellipse(40, 10, 240, 80, c2 + (255,))
        layer.ellipse(60, 210, 220, 280, c2 + (255,))
        for _ in range(6):
            x, y = rnd.uniform(60, 220), rnd.uniform(90, 200)
            layer.circle(x, y, rnd.uniform(6, 14), (200, 230, 250, 255))
    elif kind == "storm":
        for k in range(5):
            y = 40 + k * 48
            layer.ellipse(0, y, 280, y + 26, (170, 100, 200, 255))
        for _ in range(2):
            x = rnd.uniform(90, 190)
            layer.line([(x, 80), (x - 24, 140), (x + 6, 140), (x - 18, 200)], c2 + (255,), 7)
    elif kind == "shadow":
        for _ in range(7):
            x, y = rnd.uniform(50, 230), rnd.uniform(50, 230)
            layer.circle(x, y, rnd.uniform(8, 20), c2 + (200,))
    else:  # fire
        for k in range(4):
            y = 50 + k * 55
            layer.ellipse(0, y, 280, y + 30, c2 + (255,))
        for _ in range(5):
            x, y = rnd.uniform(60, 220), rnd.uniform(60, 220)
            layer.circle(x, y, rnd.uniform(8, 16), (192, 57, 43, 255))
    mask = Image.new("L", p.img.size, 0)
    ImageDraw.Draw(mask).ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS], fill=255)
    p.img.paste(layer.img, (0, 0), Image.composite(layer.img, Image.new("RGBA", p.img.size), mask).split()[3])
    # light from the top left, shade to the bottom right
    shade = Pic(n, n)
    shade.circle(cx + 40, cy + 40, r + 10, (0, 0, 0, 0))
    shade.d.ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS], outline=(0, 0, 0, 90),
                    width=18 * SS)
    p.img.alpha_composite(shade.img)
    p.ellipse(cx - 80, cy - 95, cx - 10, cy - 55, (255, 255, 255, 70))
    p.circle(cx, cy, r, None, outline=(255, 255, 255, 200), width=4)
    p.save(path)


# ---------------------------------------------------------------- resource bar

def resource_bar():
    base = "res/ResourceShow/"
    p = Pic(224, 60)
    p.rect(24, 8, 222, 54, (12, 18, 48, 200), radius=23, outline=(255, 255, 255, 110), width=2)
    p.save(base + "plaque.png")
    p = Pic(60, 60)
    p.circle(30, 30, 26, GOLD, outline=(214, 137, 16, 255), width=4)
    p.circle(30, 30, 17, None, outline=(255, 230, 140, 255), width=3)
    p.star(30, 30, 11, (214, 137, 16, 255))
    p.save(base + "icon_gold.png")
    p = Pic(60, 60)
    p.circle(30, 30, 27, (52, 152, 219, 255), outline=WHITE, width=3)
    icon_fish(p, 30, 30, 50)
    p.save(base + "icon_fish.png")
    p = Pic(60, 60)
    p.circle(30, 30, 27, DARK_MINT, outline=WHITE, width=3)
    leaf = [(30, 10), (44, 24), (42, 40), (30, 50), (18, 40), (16, 24)]
    p.poly(leaf, (140, 235, 160, 255))
    p.line([(30, 16), (30, 48)], DARK_MINT, 3)
    for y in (26, 36):
        p.line([(30, y), (38, y - 6)], DARK_MINT, 2.5)
        p.line([(30, y), (22, y - 6)], DARK_MINT, 2.5)
    p.save(base + "icon_mint.png")
    p = Pic(46, 46)
    p.circle(23, 23, 20, MINT, outline=WHITE, width=3)
    p.rect(20, 12, 26, 34, WHITE, radius=2)
    p.rect(12, 20, 34, 26, WHITE, radius=2)
    p.save(base + "btn_add.png")


# ---------------------------------------------------------------- star maps

MAP_THEMES = {  # sky top, sky bottom, ground, ground dark, path
    1: ((90, 20, 30), (200, 80, 40), (120, 40, 30), (80, 25, 20), (255, 200, 120)),
    2: ((40, 80, 140), (150, 200, 230), (220, 236, 246), (170, 200, 225), (120, 170, 210)),
    3: ((30, 36, 50), (90, 100, 120), (110, 120, 135), (70, 78, 92), (240, 196, 60)),
    4: ((10, 40, 90), (40, 140, 190), (40, 160, 120), (25, 110, 90), (250, 230, 170)),
    5: ((40, 16, 70), (130, 70, 160), (90, 50, 120), (60, 30, 90), (250, 220, 90)),
    6: ((10, 10, 25), (60, 40, 90), (50, 40, 70), (30, 22, 45), (200, 160, 255)),
}

# level buttons of one page, bottom to top, in design points (origin bottom left)
MAP_SPOTS = [(190, 200), (500, 380), (230, 600), (520, 820), (250, 1040)]


def map_background(star, page):
    top, bottom, ground, ground_dark, path_col = MAP_THEMES[star]
    w, h = 360, 640  # drawn at half size; the layout stretches it to 720 x 1280
    img = Image.new("RGBA", (w * SS, h * SS))
    d = ImageDraw.Draw(img)
    # the sky of a page climbs from the bottom colour of the previous page
    t0, t1 = (page / 2.0), ((page + 1) / 2.0)
    for y in range(h * SS):
        t = t1 - (t1 - t0) * y / (h * SS)
        col = tuple(int(bottom[i] + (top[i] - bottom[i]) * t) for i in range(3)) + (255,)
        d.line([(0, y), (w * SS, y)], fill=col)
    p = Pic(w, h)
    p.img = img
    p.d = d
    rnd = random.Random(star * 10 + page)
    for _ in range(40):
        p.circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(0.6, 1.6), (255, 255, 255, rnd.randint(90, 220)))
    # floating islands under each level spot and a dotted path between them
    spots = [(x / 2, h - y / 2) for x, y in MAP_SPOTS]
    if page == 0:
        spots = [(360 / 2 - 90, h - 20)] + spots
    for (x0, y0), (x1, y1) in zip(spots, spots[1:]):
        for k in range(1, 12):
            t = k / 12
            x = x0 + (x1 - x0) * t + math.sin(t * math.pi) * 30
            y = y0 + (y1 - y0) * t
            p.circle(x, y, 3.2, path_col + (230,))
    for i, (x, y) in enumerate(spots):
        p.ellipse(x - 62, y + 4, x + 62, y + 40, ground_dark + (255,))
        p.ellipse(x - 66, y - 12, x + 66, y + 24, ground + (255,))
        decorate(p, star, x, y, rnd, i)
    if page == 0:
        x, y = 360 / 2 + 130, h - 60  # the way back to the previous star
        p.ellipse(x - 56, y - 8, x + 56, y + 26, ground + (255,))
    if page == 1:
        x, y = 360 / 2 + 100, 60  # the way on to the next star
        p.ellipse(x - 56, y + 30, x + 56, y + 60, ground + (255,))
    img = p.img.resize((w, h), Image.LANCZOS).convert("RGB").quantize(colors=200, method=Image.FASTOCTREE,
                                                                        dither=Image.NONE)
    img.save(out("res/DuplicateChoiceScene/map_%d_%d.png" % (star, page + 1)), optimize=True)


def decorate(p, star, x, y, rnd, i):
    side = -1 if i % 2 else 1
    dx = x + side * 46
    if star == 1:  # embers
        p.poly([(dx - 8, y), (dx, y - 22), (dx + 8, y)], (255, 140, 40, 255))
        p.poly([(dx - 4, y), (dx, y - 12), (dx + 4, y)], (255, 230, 120, 255))
    elif star == 2:  # pines in the snow
        p.poly([(dx - 10, y), (dx, y - 28), (dx + 10, y)], (60, 130, 120, 255))
        p.poly([(dx - 6, y - 12), (dx, y - 30), (dx + 6, y - 12)], WHITE)
    elif star == 3:  # a little antenna
        p.rect(dx - 2, y - 28, dx + 2, y, (200, 205, 210, 255))
        p.circle(dx, y - 30, 4, (240, 196, 60, 255))
    elif star == 4:  # palms
        p.line([(dx, y), (dx + 4, y - 26)], (140, 90, 40, 255), 3)
        for a in (-40, 0, 40, 180, 220):
            r = math.radians(a - 90)
            p.line([(dx + 4, y - 26), (dx + 4 + 14 * math.cos(r + 0.3), y - 26 + 10 * math.sin(r + 0.3))],
                   (46, 204, 113, 255), 3)
    elif star == 5:  # crystals
        p.poly([(dx - 6, y), (dx - 2, y - 24), (dx + 4, y - 30), (dx + 8, y)], (241, 196, 15, 255))
    else:  # glowing mushrooms
        p.rect(dx - 2, y - 14, dx + 2, y, (200, 190, 220, 255))
        p.ellipse(dx - 10, y - 22, dx + 10, y - 10, (155, 89, 182, 255))


def level_buttons():
    base = "res/DuplicateChoiceScene/"
    # an open level: a cream disc with a gold rim; the number is a label on it
    p = Pic(118, 118)
    p.circle(59, 63, 52, (0, 0, 0, 80))
    p.circle(59, 59, 52, ORANGE, outline=WHITE, width=5)
    p.circle(59, 59, 40, (255, 190, 80, 255))
    p.ellipse(30, 20, 88, 48, (255, 255, 255, 70))
    p.save(base + "unlocked.png")
    p = Pic(118, 118)
    p.circle(59, 63, 52, (0, 0, 0, 80))
    p.circle(59, 59, 52, (110, 116, 140, 255), outline=(200, 204, 220, 255), width=5)
    icon_lock(p, 59, 58, 78, body=(180, 186, 200, 255), shackle=(220, 224, 236, 255))
    p.save(base + "locked.png")
    # a gift level: a red present on a gold disc
    p = Pic(128, 128)
    p.circle(64, 68, 56, (0, 0, 0, 80))
    p.circle(64, 64, 56, (241, 196, 15, 255), outline=WHITE, width=5)
    icon_gift(p, 64, 68, 78)
    p.save(base + "ts_stage.png")
    p = Pic(34, 34)
    p.star(17, 18, 16, GOLD, outline=BROWN, width=1.5)
    p.save(base + "star.png")
    # where the player stands: a pin with a paw
    p = Pic(60, 76)
    p.circle(30, 28, 26, (231, 76, 60, 255), outline=WHITE, width=4)
    p.poly([(12, 42), (48, 42), (30, 74)], (231, 76, 60, 255))
    icon_paw(p, 30, 28, 34)
    p.save(base + "location.png")
    disc_button(base + "back_bt.png", 100, (41, 62, 120, 255),
                lambda p, x, y, s: (p.line([(x + s * .16, y - s * .22), (x - s * .12, y), (x + s * .16, y + s * .22)],
                                           WHITE, s * .11)))
    # the portal between stars: a glowing ring
    p = Pic(188, 174)
    for k in range(8, 0, -1):
        p.ellipse(94 - 10 * k, 87 - 9 * k, 94 + 10 * k, 87 + 9 * k, (120 + 15 * k, 90, 255, 28))
    p.ellipse(24, 20, 164, 154, None, outline=(200, 170, 255, 255), width=8)
    p.ellipse(44, 38, 144, 136, None, outline=(255, 255, 255, 200), width=4)
    p.save(base + "portal.png")
    p = Pic(188, 174)
    for k in range(3):
        p.arc(94, 87, 40 + 18 * k, k * 110, k * 110 + 160, (255, 255, 255, 200), 5)
    p.save(base + "portal_swirl.png")
    for star in MAP_THEMES:
        for page in (0, 1):
            map_background(star, page)


# ---------------------------------------------------------------- level panel

def level_panel():
    base = "res/GameTaskLayer/"
    p = Pic(620, 820)
    p.rect(8, 14, 616, 818, (0, 0, 0, 90), radius=44)
    p.rect(0, 0, 612, 804, (43, 53, 110, 255), radius=44, outline=WHITE, width=6)
    p.rect(26, 110, 586, 700, (30, 38, 86, 255), radius=28)
    # the level badge at the top
    p.rect(176, 20, 436, 96, (66, 80, 150, 255), radius=38)
    p.save(base + "panel_bg.png")
    p = Pic(520, 96)
    p.rect(0, 0, 520, 96, (52, 64, 130, 255), radius=22)
    p.save(base + "row_bg.png")
    # the gift level's panel: a big present under a ribbon of light
    p = Pic(620, 700)
    p.rect(8, 14, 616, 698, (0, 0, 0, 90), radius=44)
    p.rect(0, 0, 612, 684, (43, 53, 110, 255), radius=44, outline=WHITE, width=6)
    p.rect(176, 20, 436, 96, (66, 80, 150, 255), radius=38)
    for k in range(12):
        a = math.radians(k * 30)
        p.poly([(306, 330), (306 + 260 * math.cos(a - 0.12), 330 + 260 * math.sin(a - 0.12)),
                (306 + 260 * math.cos(a + 0.12), 330 + 260 * math.sin(a + 0.12))], (255, 220, 120, 40))
    icon_gift(p, 306, 330, 260)
    p.save(base + "gift_bg.png")
    p = Pic(120, 120)
    p.rect(4, 4, 116, 116, (30, 38, 86, 255), radius=24, outline=(120, 140, 220, 255), width=4)
    p.save(base + "weapon_slot.png")
    p = Pic(250, 90)
    p.rect(2, 8, 248, 88, (0, 0, 0, 70), radius=40)
    p.rect(0, 0, 250, 80, MINT, radius=40, outline=WHITE, width=5)
    p.save(base + "btn_bg.png")

    # stars and tab captions on one sheet (the panel names them as frames)
    frames = {}
    sheet = Image.new("RGBA", (512, 320), (0, 0, 0, 0))
    x = 0
    for i, size in ((1, 64), (2, 80), (3, 64)):
        for kind, fill, rim in (("yellow", GOLD, BROWN), ("grey", (90, 96, 120, 255), (50, 54, 70, 255))):
            s = Pic(size, size)
            s.star(size / 2, size / 2 + 2, size / 2 - 2, fill, outline=rim, width=2.5)
            img = s.img.resize((size, size), Image.LANCZOS)
            y = 0 if kind == "yellow" else 90
            sheet.alpha_composite(img, (x, y))
            frames["star_%s%d.png" % (kind, i)] = (x, y, size, size)
        x += size + 4
    # the tab names both pages, the one on show lit; each picture is named
    # after the page a tap on it opens (the level's information shows under
    # "gametask_extra_mission")
    tabs = {"gametask_extra_mission.png": 0, "gametask_level_information.png": 1}
    y = 180
    for name, lit in tabs.items():
        img = tab_picture(("关卡信息", "额外任务"), lit, CJK)
        sheet.alpha_composite(img, (0, y))
        frames[name] = (0, y, img.width, img.height)
        y += img.height + 4
    sheet.save(out(base + "gametask_frames.png"), optimize=True)
    write_plist(out(base + "gametask_frames.plist"), "gametask_frames.png", frames)
    # the captions as plain pictures too, the Chinese ones and the English ones
    for folder, texts, font in (("", ("关卡信息", "额外任务", "开始", "完成"), CJK),
                                ("en_US/", ("LEVEL INFO", "EXTRA TASKS", "START", "DONE"), BOLD)):
        tab_picture(texts[:2], 0, font).save(out(folder + base + "gametask_extra_mission.png"), optimize=True)
        tab_picture(texts[:2], 1, font).save(out(folder + base + "gametask_level_information.png"), optimize=True)
        b = Pic(260, 96)
        b.rect(2, 10, 258, 94, (0, 0, 0, 70), radius=42)
        b.rect(0, 0, 260, 86, MINT, radius=42, outline=WHITE, width=5)
        b.ellipse(40, 8, 220, 34, (255, 255, 255, 50))
        b.text(130, 42, texts[2], 42 if font == CJK else 36, WHITE, font=font, stroke=2.5, stroke_fill=DARK_MINT)
        b.save(folder + base + "gametask_btn_start.png")
        c = Pic(120, 120)
        c.circle(60, 60, 52, None, outline=(231, 76, 60, 230), width=6)
        c.circle(60, 60, 42, None, outline=(231, 76, 60, 160), width=2)
        c.text(60, 60, texts[3], 34 if font == CJK else 26, (231, 76, 60, 235), font=font)
        c.img = c.img.rotate(18, resample=Image.BICUBIC)
        c.save(folder + base + "gametask_item_complete.png")


def tab_picture(texts, lit, font):
    """Two pages side by side on one bar, the page on show (0 left, 1 right)
    lit orange, the other dim and ready for a tap."""
    w, h, half = 420, 64, 210
    p = Pic(w, h)
    p.rect(0, 0, w, h, (30, 38, 86, 255), radius=22, outline=WHITE, width=4)
    x0 = 6 if lit == 0 else half
    p.rect(x0, 6, x0 + half - 6, h - 6, (255, 159, 28, 255), radius=17)
    for i, text in enumerate(texts):
        cx = half / 2 + 3 + i * (half - 6)
        if i == lit:
            p.text(cx, 31, text, 28 if font == CJK else 21, WHITE, font=font, stroke=1.5, stroke_fill=BROWN)
        else:
            p.text(cx, 31, text, 26 if font == CJK else 20, (170, 182, 235, 255), font=font)
    return p.img.resize((w, h), Image.LANCZOS)


def write_plist(path, texture, frames):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>", "  <key>frames</key>",
             "  <dict>"]
    for name, (x, y, w, h) in sorted(frames.items()):
        lines += ["    <key>%s</key>" % name, "    <dict>",
                  "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
                  "      <key>offset</key><string>{0,0}</string>", "      <key>rotated</key><false/>",
                  "      <key>sourceSize</key><string>{%d,%d}</string>" % (w, h), "    </dict>"]
    lines += ["  </dict>", "  <key>metadata</key>", "  <dict>", "    <key>format</key><integer>2</integer>",
              "    <key>textureFileName</key><string>%s</string>" % texture, "  </dict>", "</dict>", "</plist>", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


# ---------------------------------------------------------------- armatures

def armature(name, movement, bones, duration, fps=30):
    """One export with one armature: bones of one image each, one looping
    movement (bone name -> keyframes)."""
    folder = "animation/%s" % name
    data = {"version": 1, "armatures": [{
        "name": name,
        "bones": [{"name": b, "z": i, "displays": [{"image": img}], **rest}
                  for i, (b, img, rest, _) in enumerate(bones)],
        "movements": [{"name": movement, "duration": duration, "fps": fps, "loop": True,
                       "bones": {b: keys for b, _, _, keys in bones if keys}}]}]}
    with open(out("%s/%s.ExportJson" % (folder, name)), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def armatures():
    # the images sit beside the exports
    def copy(src, dst):
        Image.open(out(src)).save(out(dst), optimize=True)

    copy("res/GameMainScene/heidong.png", "animation/heidong_Animation/heidong.png")
    armature("heidong_Animation", "Animation1",
             [("swirl", "heidong.png", {}, [{"frame": 0}, {"frame": 120, "rotation": -360}])], 120)
    for name in ("mmtb_Animation", "huizhang_Animation", "yubi_Animation", "xx_Animation"):
        copy("res/GameMainScene/twinkle.png", "animation/%s/twinkle.png" % name)
        # a glint that flares at the button's top right now and then
        armature(name, "Animation1",
                 [("glint", "twinkle.png", {"x": 30, "y": 30, "scale": 0.6},
                   [{"frame": 0, "scale": 0, "opacity": 0}, {"frame": 50, "scale": 0, "opacity": 0},
                    {"frame": 60, "scale": 1, "opacity": 255, "rotation": 45, "easing": "quadOut"},
                    {"frame": 72, "scale": 0, "opacity": 0, "rotation": 90}, {"frame": 90, "scale": 0, "opacity": 0}])],
                 90)
    copy("res/DuplicateChoiceScene/portal.png", "animation/csm_Animation/portal.png")
    copy("res/DuplicateChoiceScene/portal_swirl.png", "animation/csm_Animation/portal_swirl.png")
    armature("csm_Animation", "csm",
             [("ring", "portal.png", {}, [{"frame": 0}, {"frame": 30, "scale": 1.06, "easing": "sineInOut"},
                                          {"frame": 60}]),
              ("swirl", "portal_swirl.png", {}, [{"frame": 0}, {"frame": 60, "rotation": 360}])], 60)


# ---------------------------------------------------------------- map pages

ENTER_PORTAL = (620, 190)  # page 0: the way back to the previous star
OUT_PORTAL = (560, 1110)   # last page: the way on to the next star


def map_layouts():
    """One layout per map page ("starmap/map_<star>_<page>.csb"): the
    background, the level buttons "star_bt1".."star_bt5" on their islands and
    the portals ("enter" on the first page, "out" on the last)."""
    for star in MAP_THEMES:
        for page in (0, 1):
            children = [{"type": "ImageView", "name": "map_bg",
                         "image": "res/DuplicateChoiceScene/map_%d_%d.png" % (star, page + 1),
                         "position": [360, 640], "size": [720, 1280]}]
            for k, (x, y) in enumerate(MAP_SPOTS, 1):
                children.append({"type": "Button", "name": "star_bt%d" % k,
                                 "normal": "res/DuplicateChoiceScene/unlocked.png", "position": [x, y]})
            if page == 0:
                children.append({"type": "Panel", "name": "enter", "position": list(ENTER_PORTAL),
                                 "anchor": [0.5, 0.5], "size": [188, 174]})
            if page == 1:
                children.append({"type": "Panel", "name": "out", "position": list(OUT_PORTAL),
                                 "anchor": [0.5, 0.5], "size": [188, 174]})
            node = {"type": "Node", "name": "map_%d_%d" % (star, page + 1), "size": [720, 1280],
                    "children": children}
            path = out("starmap/map_%d_%d.csb" % (star, page + 1))
            with open(path, "w") as f:
                f.write("// Map page %d of star %d, written by assets/src/main_screens_art.py.\n" % (page + 1, star))
                json.dump(node, f, indent=1, ensure_ascii=False)
                f.write("\n")


if __name__ == "__main__":
    map_layouts()
    hub()
    resource_bar()
    level_buttons()
    level_panel()
    armatures()
    print("main screens art written under", ASSETS)
