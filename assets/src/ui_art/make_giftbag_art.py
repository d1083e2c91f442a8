#!/usr/bin/python3
"""Draws the gift bags' pictures and writes their layout: the offers' gift
boxes (big in the dialog, small on the hub's buttons, each with its
armature), the dialog's nine-sliced frame, the title ribbons in both
languages, the content pictures, the gold digits of the counts, the price
plate, the buy button and the hub buttons' name labels. Same palette and
helpers as the store (assets/src/meta_screens_art.py).

Debian's Python 3 with Pillow (python3-pil, installed by tools/setup.sh).
Run from anywhere:

    /usr/bin/python3 assets/src/ui_art/make_giftbag_art.py

Every output is rewritten; the outputs are committed (the game reads them).
"""

import json
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from main_screens_art import (ASSETS, BOLD, BROWN, CJK, CREAM, DARK_MINT, GOLD, MINT, ORANGE, PLUM, WHITE,  # noqa: E402
                              Pic, armature, icon_cat, icon_fish, out)
from meta_screens_art import coin, icon_mint, icon_skill  # noqa: E402

G = "res/giftBag/"
# the three offers: box colour, its shade, the ribbon colour
BAGS = {1: ((231, 76, 60, 255), (160, 40, 30, 255), GOLD),
        2: ((52, 120, 219, 255), (30, 70, 150, 255), (255, 236, 150, 255)),
        3: ((142, 68, 173, 255), (90, 40, 120, 255), GOLD)}
TITLES = {1: ("新手礼包", "Starter bag"), 2: ("武器礼包", "Weapon bag"), 3: ("超值礼包", "Super bag")}
# the hub buttons' labels: the picture names are game texts 5001 .. 5003
LABELS = {1: ("libao_xinshou", "gift_starter"), 2: ("libao_wuqi", "gift_weapon"), 3: ("libao_chaozhi", "gift_super")}


def gift_box(p, cx, cy, s, box, shade, ribbon, open_lid=False):
    """A wrapped box seen a little from above, with a bow; s is its width."""
    h = s * 0.72
    top = cy - h * 0.36
    p.rect(cx - s * 0.44, top + s * 0.06, cx + s * 0.44, cy + h * 0.5 + s * 0.04, (0, 0, 0, 60), radius=s * 0.06)
    p.rect(cx - s * 0.42, top, cx + s * 0.42, cy + h * 0.5, box, radius=s * 0.05, outline=shade, width=s * 0.02)
    p.rect(cx - s * 0.42, top, cx - s * 0.3, cy + h * 0.5, (255, 255, 255, 40), radius=s * 0.05)
    lid = top - (s * 0.12 if open_lid else 0)
    p.rect(cx - s * 0.48, lid - s * 0.16, cx + s * 0.48, lid + s * 0.02, shade, radius=s * 0.04)
    p.rect(cx - s * 0.47, lid - s * 0.17, cx + s * 0.47, lid - s * 0.02, box, radius=s * 0.04)
    p.rect(cx - s * 0.08, lid - s * 0.17, cx + s * 0.08, cy + h * 0.5, ribbon)
    p.rect(cx - s * 0.42, cy + h * 0.05, cx + s * 0.42, cy + h * 0.05 + s * 0.1, ribbon)
    for sign in (-1, 1):
        p.ellipse(cx + sign * s * 0.02 - (s * 0.26 if sign < 0 else 0), lid - s * 0.38,
                  cx + sign * s * 0.02 + (s * 0.26 if sign > 0 else 0), lid - s * 0.14, None, outline=ribbon,
                  width=s * 0.06)
    p.circle(cx, lid - s * 0.17, s * 0.07, ribbon)
    p.star(cx + s * 0.3, cy + h * 0.3, s * 0.06, (255, 255, 255, 170), inner=0.35)


def bag_pictures():
    for sid, (box, shade, ribbon) in BAGS.items():
        p = Pic(280, 280)
        gift_box(p, 140, 160, 230, box, shade, ribbon)
        if sid == 3:
            for k, (x, y) in enumerate(((50, 60), (236, 74), (228, 236))):
                p.star(x, y, 16 - k * 3, GOLD, inner=0.4)
        img = p.save(G + "bag_%d.png" % sid)
        os.makedirs(out("animation/lbjm%d_Animation" % (4 - sid)), exist_ok=True)
        img.save(out("animation/lbjm%d_Animation/bag.png" % (4 - sid)), optimize=True)
        small = Pic(96, 96)
        gift_box(small, 48, 54, 78, box, shade, ribbon)
        os.makedirs(out("animation/lb%d_Animation" % sid), exist_ok=True)
        small.save("animation/lb%d_Animation/bag.png" % sid)

    # the glow behind the big box: soft gold rays that fade outwards and turn slowly
    n = 560
    rays = Image.new("L", (n, n), 0)
    d = ImageDraw.Draw(rays)
    for k in range(12):
        a0, a1 = math.radians(k * 30), math.radians(k * 30 + 14)
        d.polygon([(n / 2, n / 2), (n / 2 + n * math.cos(a0), n / 2 + n * math.sin(a0)),
                   (n / 2 + n * math.cos(a1), n / 2 + n * math.sin(a1))], fill=255)
    rays = rays.filter(ImageFilter.GaussianBlur(4))
    fade = Image.new("L", (n, n), 0)
    fd = ImageDraw.Draw(fade)
    for r in range(n // 2, 0, -2):
        fd.ellipse((n / 2 - r, n / 2 - r, n / 2 + r, n / 2 + r), fill=int(150 * (1 - r / (n / 2)) ** 1.2))
    alpha = ImageChops.multiply(rays, fade)
    core = Image.new("L", (n, n), 0)
    cd = ImageDraw.Draw(core)
    for r in range(170, 0, -2):
        cd.ellipse((n / 2 - r, n / 2 - r, n / 2 + r, n / 2 + r), fill=int(110 * (1 - r / 170)))
    alpha = ImageChops.lighter(alpha, core)
    glow = Image.new("RGBA", (n, n), (255, 206, 84, 0))
    glow.putalpha(alpha)
    for sid in BAGS:
        glow.save(out("animation/lbjm%d_Animation/rays.png" % (4 - sid)), optimize=True)
    twinkle = Pic(40, 40)
    twinkle.star(20, 20, 19, WHITE, inner=0.25)
    for sid in BAGS:
        twinkle.save("animation/lb%d_Animation/twinkle.png" % sid)
        twinkle.save("animation/lbjm%d_Animation/twinkle.png" % (4 - sid))


def armatures():
    for sid in BAGS:
        # the hub button's box: a hop and a wiggle every two seconds, a glint
        armature("lb%d_Animation" % sid, "Animation1", [
            ("box", "bag.png", {"y": 8}, [
                {"frame": 0}, {"frame": 36}, {"frame": 42, "y": 18, "scale": 1.06, "easing": "quadOut"},
                {"frame": 48, "rotation": -8}, {"frame": 54, "rotation": 8}, {"frame": 60, "rotation": 0, "y": 8},
                {"frame": 90}]),
            ("glint", "twinkle.png", {"x": 30, "y": 40, "scale": 0.6}, [
                {"frame": 0, "scale": 0, "opacity": 0}, {"frame": 60, "scale": 0, "opacity": 0},
                {"frame": 70, "scale": 1, "opacity": 255, "rotation": 45, "easing": "quadOut"},
                {"frame": 82, "scale": 0, "opacity": 0, "rotation": 90}, {"frame": 90, "scale": 0, "opacity": 0}]),
        ], 90)
        # the dialog's box over its turning rays, breathing, with a glint
        armature("lbjm%d_Animation" % (4 - sid), "Animation1", [
            ("rays", "rays.png", {}, [{"frame": 0}, {"frame": 240, "rotation": 360}]),
            ("box", "bag.png", {"y": -10}, [
                {"frame": 0}, {"frame": 60, "scale": 1.05, "easing": "sineInOut"}, {"frame": 120, "easing": "sineInOut"},
                {"frame": 180, "scale": 1.05, "easing": "sineInOut"}, {"frame": 240}]),
            ("glint", "twinkle.png", {"x": 80, "y": 60}, [
                {"frame": 0, "scale": 0, "opacity": 0}, {"frame": 100, "scale": 0, "opacity": 0},
                {"frame": 112, "scale": 1.2, "opacity": 255, "rotation": 45, "easing": "quadOut"},
                {"frame": 126, "scale": 0, "opacity": 0, "rotation": 90}, {"frame": 240, "scale": 0, "opacity": 0}]),
        ], 240)


def frame_and_buttons():
    # the dialog's frame, drawn small and nine-sliced at the dialog's size
    p = Pic(180, 180)
    p.rect(4, 10, 176, 178, (0, 0, 0, 80), radius=44)
    p.rect(0, 0, 180, 170, (43, 53, 110, 255), radius=44, outline=WHITE, width=6)
    p.rect(18, 18, 162, 60, (66, 80, 150, 255), radius=24)
    p.save(G + "panel.png")
    # the inner well of the contents
    p = Pic(120, 120)
    p.rect(0, 0, 120, 120, (27, 36, 82, 255), radius=30, outline=(255, 200, 60, 200), width=4)
    p.save(G + "well.png")
    # the transparent picture of the hub's offer buttons (their armature is the picture)
    Pic(110, 110).save("res/btn_tm_hd.png")

    # the buy button: a pill with an opening box on its left; the caption is a text
    p = Pic(300, 104)
    p.rect(3, 10, 297, 103, (0, 0, 0, 70), radius=44)
    p.rect(0, 0, 300, 94, ORANGE, radius=46, outline=BROWN, width=5)
    p.rect(20, 8, 280, 40, (255, 255, 255, 60), radius=16)
    gift_box(p, 66, 56, 54, (231, 76, 60, 255), (160, 40, 30, 255), GOLD, open_lid=True)
    p.save(G + "get_bt.png")

    # the price plate: a cream pill with a fish
    p = Pic(240, 70)
    p.rect(0, 0, 240, 70, CREAM, radius=35, outline=ORANGE, width=4)
    icon_fish(p, 48, 35, 62)
    p.save(G + "price_bg.png")

    # the mark on a weapon the player already has
    p = Pic(52, 52)
    p.circle(26, 26, 24, MINT, outline=WHITE, width=4)
    p.line([(14, 27), (23, 36), (39, 17)], WHITE, 6)
    p.save(G + "owned.png")

    # the glow disc under the weapon
    p = Pic(130, 130)
    p.circle(65, 65, 62, (66, 80, 150, 255), outline=(255, 200, 60, 230), width=4)
    p.circle(65, 65, 50, (255, 233, 168, 110))
    p.circle(65, 65, 36, (255, 255, 255, 70))
    p.save(G + "weapon_card.png")


def digits():
    # gold digits with a brown edge, one strip of ten 30 x 42 cells
    from PIL import ImageFont
    w, h, ss = 30, 42, 4
    img = Image.new("RGBA", (w * 10 * ss, h * ss), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(BOLD, 38 * ss)
    for i in range(10):
        d.text(((i + 0.5) * w * ss, h * ss / 2), str(i), font=font, fill=(255, 214, 90, 255), anchor="mm",
               stroke_width=3 * ss, stroke_fill=(122, 62, 0, 255))
    img.resize((w * 10, h), Image.LANCZOS).save(out(G + "digits.png"), optimize=True)


def item_pictures():
    def piece(p, cx, cy, s, fur):
        pts = [(cx + s * 0.42 * math.cos(math.radians(-90 + k * 72)), cy + s * 0.42 * math.sin(math.radians(-90 + k * 72)))
               for k in range(5)]
        p.poly(pts, (255, 209, 230, 255), outline=(190, 80, 130, 255), width=s * 0.04)
        icon_cat(p, cx, cy + s * 0.04, s * 0.6, col=fur)

    def exp(p, cx, cy, s):
        # the sky-blue star experience has on every screen
        p.star(cx, cy, s * 0.4, (127, 200, 255, 255), outline=(30, 106, 168, 255), width=s * 0.04)

    draws = {1: lambda p: icon_mint(p, 60, 62, 96),
             3: lambda p: icon_fish(p, 60, 60, 100),
             4: lambda p: coin(p, 60, 60, 36),
             5: lambda p: exp(p, 60, 60, 100),
             7: lambda p: piece(p, 60, 60, 100, (180, 180, 190, 255)),
             8: lambda p: piece(p, 60, 60, 100, WHITE),
             9: lambda p: icon_skill(p, 60, 60, 96, "shield"),
             10: lambda p: icon_skill(p, 60, 60, 96, "bomb"),
             11: lambda p: icon_skill(p, 60, 60, 96, "freeze")}
    for kind, draw in draws.items():
        p = Pic(120, 120)
        p.circle(60, 60, 56, (27, 36, 82, 255), outline=(255, 200, 60, 200), width=4)
        p.circle(60, 60, 44, (255, 255, 255, 25))
        draw(p)
        p.save(G + "item_%d.png" % kind)


def titles():
    for sid, (zh, en) in TITLES.items():
        for folder, text, font in (("", zh, CJK), ("en_US/", en, BOLD)):
            p = Pic(460, 110)
            # the ribbon's folded tails, then its band
            for x0, x1, notch in ((0, 70, 22), (460, 390, 438)):
                p.poly([(x0, 40), (x1, 40), (x1, 104), (x0, 104), (notch, 72)], (160, 40, 30, 255))
            p.rect(40, 8, 420, 88, (231, 76, 60, 255), radius=18, outline=(255, 200, 60, 255), width=4)
            p.rect(56, 14, 404, 36, (255, 255, 255, 45), radius=10)
            p.text(230, 48, text, 44 if font == CJK else 36, WHITE, font=font, stroke=2.5, stroke_fill=(120, 30, 20, 255))
            p.save(folder + G + "title_%d.png" % sid)


def labels():
    for sid, (zh_name, en_name) in LABELS.items():
        zh, en = TITLES[sid]
        for name, text, font in ((zh_name, zh, CJK), (en_name, en.upper().replace(" BAG", ""), BOLD)):
            p = Pic(130, 34)
            p.text(65, 16, text, 22 if font == CJK else 19, WHITE, font=font, stroke=1.5, stroke_fill=(120, 30, 20, 255))
            p.save("res/btnText/%s.png" % name)


def layout():
    """cbcsb/GiftBag.csb: the frame, the glow with the box's armature (n_1)
    inside a clipping panel, the three titles, the contents' area with one
    node per item kind and the weapon, the price and the two buttons."""
    def digits_label(x, y):
        return {"type": "TextAtlas", "name": "count", "tag": 100, "text": "0", "position": [x, y],
                "charMap": {"file": G + "digits.png", "itemWidth": 30, "itemHeight": 42, "startChar": "0"}}

    items = []
    for kind in (1, 3, 4, 5, 7, 8, 9, 10, 11):
        items.append({"type": "ImageView", "name": "item_%d" % kind, "image": G + "item_%d.png" % kind,
                      "position": [280, 165], "visible": False, "children": [digits_label(60, -6)]})
    items.append({"type": "Sprite", "name": "weapon", "sprite": "game/weapon/weapon_icon_1.png", "position": [280, 165],
                  "scale": 1.6, "visible": False, "children": [
                      {"type": "Sprite", "name": "weapon_card", "sprite": G + "weapon_card.png", "position": [32, 32],
                       "scale": 0.625, "zOrder": -1},
                      {"type": "Sprite", "name": "weapon_owned", "sprite": G + "owned.png", "position": [58, 8],
                       "scale": 0.625, "visible": False}]})
    root = {
        "type": "Node", "name": "GiftBag", "size": [720, 1280],
        "children": [
            {"type": "ImageView", "name": "gift_panel", "image": G + "panel.png", "position": [360, 625],
             "size": [640, 930], "scale9": {"enabled": True, "capInsets": [60, 70, 60, 40]}, "touchEnabled": True},
            {"type": "Panel", "name": "p_glow", "position": [50, 700], "size": [620, 330], "clipping": True,
             "children": [{"type": "Node", "name": "n_1", "position": [310, 150]}]},
            {"type": "Button", "name": "b_gb", "normal": "res/GameMainScene/btn_close.png", "position": [640, 1060]},
            {"type": "ImageView", "name": "well", "image": G + "well.png", "position": [360, 532], "size": [580, 330],
             "scale9": {"enabled": True, "capInsets": [40, 40, 40, 40]}},
            {"type": "Panel", "name": "p_items", "position": [80, 368], "size": [560, 326], "children": items},
            {"type": "ImageView", "name": "s_need", "image": G + "price_bg.png", "position": [360, 318],
             "visible": False, "children": [digits_label(148, 35)]},
            {"type": "Button", "name": "b_get", "normal": G + "get_bt.png", "position": [360, 226],
             "children": [{"type": "Text", "name": "get_text", "text": "购买", "fontSize": 40,
                           "textColor": [255, 255, 255], "position": [178, 52]}]},
        ] + [{"type": "ImageView", "name": "title_%d" % sid, "image": G + "title_%d.png" % sid,
              "position": [360, 1075], "visible": False} for sid in TITLES],
    }
    with open(out("cbcsb/GiftBag.csb"), "w") as f:
        f.write("// The gift bag dialog (written by assets/src/ui_art/make_giftbag_art.py).\n")
        json.dump(root, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    bag_pictures()
    armatures()
    frame_and_buttons()
    digits()
    item_pictures()
    titles()
    labels()
    layout()
    print("gift bag art written under", ASSETS)
