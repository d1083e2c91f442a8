#!/usr/bin/env python3
"""Draws the six battle backgrounds (one per star) and writes their layouts.

Each world is a full-screen scenery picture plus the nodes that move: clouds,
windmill blades, a boat and a whale, dandelions, ghosts, star fields, smoke
and the fire worm. Python 3 standard library plus ImageMagick's `convert`.

    python3 assets/src/battle_art/make_backgrounds.py

Outputs (committed): assets/res/GameSceneBG/*.png and
assets/csb/GameSceneBG_1.csb ... GameSceneBG_6.csb. The node names are the
ones the background kinds animate (src/battle/backgrounds).
"""

import json
import os
import random
import subprocess

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PNG_OPTS = ["-strip", "-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9"]
W, H = 720, 1280


def out(path):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def convert(path, w, h, ground, ops):
    cmd = ["convert", "-size", "%dx%d" % (w, h), ground] + ops + PNG_OPTS + [out(path)]
    subprocess.run(cmd, check=True)


def draw(*primitives, fill="none", stroke="none", width=0):
    ops = ["-fill", fill, "-stroke", stroke, "-strokewidth", str(width)]
    for p in primitives:
        ops += ["-draw", p]
    return ops


def sky(path, top, bottom, ops):
    convert(path, W, H, "gradient:%s-%s" % (top, bottom), ops)


def blob_cloud(path, w, h, colour, circles):
    ops = draw(*["circle %d,%d %d,%d" % (x, y, x + r, y) for x, y, r in circles], fill=colour)
    convert(path, w, h, "xc:none", ops)


def three_blobs(w, h):
    """The circles of a cloud w x h: a big one between two smaller ones."""
    return [(int(w * .27), int(h * .6), int(h * .38)), (int(w * .5), int(h * .45), int(h * .48)),
            (int(w * .75), int(h * .62), int(h * .36))]


def hills(colour, points):
    return draw("path '%s'" % points, fill=colour)


def dots(rng, n, w, h, size=(1, 3), colour="#ffffff"):
    prims = []
    for _ in range(n):
        x, y, r = rng.randint(0, w), rng.randint(0, h), rng.uniform(*size)
        prims.append("circle %d,%d %.1f,%d" % (x, y, x + r, y))
    return draw(*prims, fill=colour)


def sprite(name, picture, x, y, z=0, anchor=None, opacity=None, scale=None):
    node = {"type": "Sprite", "name": name, "sprite": "res/GameSceneBG/" + picture, "position": [x, y], "zOrder": z}
    if anchor:
        node["anchor"] = anchor
    if opacity is not None:
        node["opacity"] = opacity
    if scale is not None:
        node["scale"] = scale
    return node


def layout(n, children, comment):
    root = {"type": "Node", "name": "GameSceneBG_%d" % n, "size": [W, H], "children": children}
    with open(out("csb/GameSceneBG_%d.csb" % n), "w") as f:
        f.write("// %s\n" % comment)
        json.dump(root, f, indent=2)
        f.write("\n")


def cloud_sprites(n, places):
    """World n's drifting clouds: cloud_<n>a.png, cloud_<n>b.png, ... at those places."""
    return [sprite("gamebg_%d_cloud_%d" % (n, k + 1), "cloud_%d%s.png" % (n, "abcd"[k]), x, y, z=1)
            for k, (x, y) in enumerate(places)]


def scenery(n):
    return sprite("gamebg_%d_scenery" % n, "bg_%d.png" % n, W / 2, H / 2, z=-10)


# ---------------------------------------------------------------- 1: the pineapple star

def world1():
    ops = draw("circle 560,270 560,190", fill="#fff2b0")
    ops += draw("circle 560,270 560,160", fill="#fff2b033")
    ops += hills("#7fcf6a", "M 0,720 C 160,780 300,760 420,680 C 520,620 640,680 720,720 L 720,1280 L 0,1280 Z")
    ops += hills("#56b04c", "M 0,860 C 200,810 380,900 720,810 L 720,1280 L 0,1280 Z")
    # pineapples along the fields
    for x, y, s in [(90, 470, 1.0), (210, 430, 0.8), (610, 445, 0.9), (480, 395, 0.7), (330, 360, 1.1)]:
        ops += draw("ellipse %d,%d %d,%d 0,360" % (x, H - y, 18 * s, 26 * s), fill="#f6b73c", stroke="#c98316", width=2)
        ops += draw("path 'M %d %d L %d %d L %d %d Z'" % (x - 12 * s, H - y - 22 * s, x, H - y - 58 * s, x + 12 * s, H - y - 22 * s), fill="#3f9a3a")
    # the two windmill towers; their blades turn (nodes)
    for x, y, h in [(160, 640, 150), (560, 600, 110)]:
        ops += draw("path 'M %d %d L %d %d L %d %d L %d %d Z'" % (x - 16, H - (y - h), x + 16, H - (y - h), x + 7, H - y, x - 7, H - y),
                    fill="#f2ede4", stroke="#b9a991", width=2)
    sky("res/GameSceneBG/bg_1.png", "#8fd3ff", "#ffe1b3", ops)
    blob_cloud("res/GameSceneBG/cloud_1a.png", 220, 100, "#ffffffe8", [(60, 60, 38), (110, 45, 48), (165, 62, 36)])
    blob_cloud("res/GameSceneBG/cloud_1b.png", 180, 80, "#fffaf0d8", [(50, 48, 30), (95, 36, 38), (140, 50, 28)])
    blades = []
    for a in range(0, 360, 90):
        blades.append("rotate %d path 'M 0 0 L -10 -80 L 10 -80 Z'" % a)
    ops = ["-fill", "#e86a5c", "-stroke", "#a8473c", "-strokewidth", "2", "-draw", "translate 90,90 " + blades[0]]
    for b in blades[1:]:
        ops += ["-draw", "translate 90,90 " + b]
    ops += draw("circle 90,90 90,80", fill="#6b4b3a")
    convert("res/GameSceneBG/windmill.png", 180, 180, "xc:none", ops)
    layout(1, [scenery(1),
               sprite("gamebg_1_cloud_1_2", "cloud_1a.png", 300, 1060, z=1),
               sprite("gamebg_1_cloud_2_3", "cloud_1b.png", 620, 930, z=1),
               sprite("gamebg_1_windmill_1_4", "windmill.png", 160, 640, z=2),
               sprite("gamebg_1_windmill_2_5", "windmill.png", 560, 600, z=2, scale=0.75)],
           "Star 1: pineapple fields under a warm sky; clouds drift, windmills turn")


# ---------------------------------------------------------------- 2: the sea star

def world2():
    ops = draw("circle 140,1040 140,990", fill="#fff7cf")
    ops += draw("rectangle 0,820 720,1280", fill="#2f7fbf")
    ops += draw("rectangle 0,820 720,840", fill="#5fb1e6")
    for y in range(870, 1280, 60):
        ops += draw(*["arc %d,%d %d,%d 200,340" % (x, y, x + 60, y + 20) for x in range(-30 if (y // 60) % 2 else 0, 720, 90)],
                    stroke="#9fd6f5", width=3)
    # a far island
    ops += hills("#e9d49a", "M 470,822 C 520,790 620,790 680,822 Z")
    ops += draw("path 'M 575 800 C 570 760 585 740 590 720'", stroke="#7a5330", width=6)
    ops += draw("ellipse 592,718 34,10 0,360", fill="#3f9a3a")
    sky("res/GameSceneBG/bg_2.png", "#7cc6f2", "#d8f1ff", ops)
    blob_cloud("res/GameSceneBG/cloud_2a.png", 220, 100, "#ffffffe8", [(60, 60, 38), (110, 45, 48), (165, 62, 36)])
    blob_cloud("res/GameSceneBG/cloud_2b.png", 160, 80, "#ffffffd0", [(45, 48, 28), (85, 36, 34), (125, 50, 26)])
    blob_cloud("res/GameSceneBG/cloud_2c.png", 260, 110, "#f4fbffe0", [(60, 70, 40), (120, 50, 52), (185, 66, 42), (225, 78, 28)])
    ops = draw("path 'M 20 120 L 200 120 L 170 160 L 50 160 Z'", fill="#b45b3b", stroke="#7a3b25", width=3)
    ops += draw("line 110,120 110,20", stroke="#6b4b3a", width=5)
    ops += draw("path 'M 114 26 L 114 112 L 180 112 Z'", fill="#fff6e6", stroke="#c9b89a", width=2)
    ops += draw("path 'M 106 36 L 106 112 L 56 112 Z'", fill="#ffe7b8", stroke="#c9b89a", width=2)
    convert("res/GameSceneBG/boat.png", 220, 170, "xc:none", ops)
    ops = draw("path 'M 20 110 C 40 40 200 30 250 100 L 250 130 L 20 130 Z'", fill="#24527d")
    ops += draw("path 'M 250 100 C 280 80 300 60 310 40 C 300 80 300 100 262 124 Z'", fill="#24527d")
    ops += draw("circle 70,92 70,86", fill="#ffffff")
    ops += draw("path 'M 130 40 C 120 20 110 10 100 4 M 130 40 C 140 18 150 8 162 4'", stroke="#cdeeff", width=5)
    convert("res/GameSceneBG/whale.png", 320, 140, "xc:none", ops)
    layout(2, [scenery(2)] + cloud_sprites(2, [(250, 1080), (560, 980), (900, 1150)]) + [
               sprite("gamebg_2_whale", "whale.png", 230, 260, z=2),
               sprite("gamebg_2_boat", "boat.png", 520, 420, z=3)],
           "Star 2: the open sea; clouds drift, the boat rocks, the whale bobs")


# ---------------------------------------------------------------- 3: the milk star

def world3():
    rng = random.Random(3)
    ops = dots(rng, 160, W, 700, (0.8, 2.2), "#fffdf4")
    ops += draw("ellipse 360,330 600,90 -25,0", fill="#ffffff22")
    ops += hills("#d9f2c7", "M 0,1000 C 180,930 380,980 520,940 C 620,910 680,930 720,950 L 720,1280 L 0,1280 Z")
    ops += hills("#bfe6a8", "M 0,1110 C 200,1060 420,1120 720,1070 L 720,1280 L 0,1280 Z")
    sky("res/GameSceneBG/bg_3.png", "#b9a7e8", "#ffd9ec", ops)
    for i, (w, h, c) in enumerate([(220, 100, "#fffdf6e0"), (170, 80, "#fff8fcd0"), (250, 110, "#fffdf6d8"), (140, 70, "#ffffffc8")]):
        blob_cloud("res/GameSceneBG/cloud_3%s.png" % "abcd"[i], w, h, c, three_blobs(w, h))
    ops = draw("path 'M 50 220 C 46 170 56 120 50 70'", stroke="#6fae55", width=5)
    rays = ["line 50,60 %d,%d" % (50 + 38 * dx, 60 + 38 * dy) for dx, dy in
            [(1, 0), (-1, 0), (0, 1), (0, -1), (.7, .7), (-.7, .7), (.7, -.7), (-.7, -.7), (.92, .38), (-.92, .38), (.38, -.92), (-.38, -.92)]]
    ops += draw(*rays, stroke="#ffffffd0", width=2)
    ops += draw("circle 50,60 50,50", fill="#f4e7ff")
    convert("res/GameSceneBG/dandelion.png", 100, 220, "xc:none", ops)
    layout(3, [scenery(3)] + cloud_sprites(3, [(220, 1090), (600, 1000), (980, 1140), (420, 900)]) + [
               sprite("gamebg_3_dandelion_1", "dandelion.png", 120, 200, z=2, anchor=[0.5, 0]),
               sprite("gamebg_3_dandelion_2", "dandelion.png", 400, 250, z=2, anchor=[0.5, 0], scale=0.8),
               sprite("gamebg_3_dandelion_3", "dandelion.png", 620, 180, z=2, anchor=[0.5, 0], scale=1.1)],
           "Star 3: the milky meadow; clouds drift, dandelions wiggle in the wind")


# ---------------------------------------------------------------- 4: the halloween star

def world4():
    rng = random.Random(4)
    ops = dots(rng, 90, W, 800, (0.8, 2.0), "#f8e9ff")
    ops += draw("circle 520,250 520,170", fill="#ffb347")
    ops += draw("circle 548,230 548,216", fill="#f2a03a")
    ops += hills("#2c1f3f", "M 0,960 C 140,900 260,930 380,980 C 500,1020 620,940 720,920 L 720,1280 L 0,1280 Z")
    ops += hills("#1d1430", "M 0,1080 C 220,1030 420,1100 720,1040 L 720,1280 L 0,1280 Z")
    ops += draw("path 'M 120 960 L 120 820 M 120 860 L 80 820 M 120 880 L 170 830 M 150 850 L 165 800'", stroke="#1a1226", width=7)
    for x, y in [(250, 1060), (560, 1030), (420, 1100)]:
        ops += draw("ellipse %d,%d 30,22 0,360" % (x, y), fill="#f08a24", stroke="#b85e12", width=2)
        ops += draw("path 'M %d %d L %d %d L %d %d Z'" % (x - 14, y - 2, x - 6, y - 10, x + 2, y - 2), fill="#ffd36b")
        ops += draw("path 'M %d %d L %d %d L %d %d Z'" % (x + 2, y - 2, x + 10, y - 10, x + 18, y - 2), fill="#ffd36b")
        ops += draw("line %d,%d %d,%d" % (x, y - 22, x + 3, y - 32), stroke="#3f7a2a", width=4)
    sky("res/GameSceneBG/bg_4.png", "#1b1033", "#4a2a5e", ops)
    for i, (w, h) in enumerate([(220, 100), (170, 80), (250, 110)]):
        blob_cloud("res/GameSceneBG/cloud_4%s.png" % "abc"[i], w, h, "#6d5a8ab0", three_blobs(w, h))
    ops = draw("path 'M 20 120 C 20 40 40 10 60 10 C 80 10 100 40 100 120 L 88 108 L 76 122 L 64 108 L 52 122 L 40 108 L 30 122 Z'",
               fill="#f4f0ffe8", stroke="#c8bce8", width=2)
    ops += draw("ellipse 48,52 7,10 0,360", "ellipse 74,52 7,10 0,360", fill="#2a1f3d")
    ops += draw("ellipse 61,80 8,6 0,360", fill="#2a1f3d")
    convert("res/GameSceneBG/ghost.png", 120, 130, "xc:none", ops)
    layout(4, [scenery(4)] + cloud_sprites(4, [(260, 1120), (620, 1010), (960, 1150)]) + [
               sprite("gamebg_4_ghost_1", "ghost.png", 170, 520, z=2),
               sprite("gamebg_4_ghost_2", "ghost.png", 560, 700, z=2, scale=0.7, opacity=200),
               sprite("gamebg_4_ghost_3", "ghost.png", 80, 860, z=2, scale=0.55, opacity=170)],
           "Star 4: the haunted hills; clouds drift, ghosts float and sway")


# ---------------------------------------------------------------- 5: the endless star

def world5():
    rng = random.Random(5)
    ops = dots(rng, 220, W, H, (0.6, 1.8), "#dfe8ff")
    ops += draw("circle 170,300 170,200", fill="#6a5acd")
    ops += draw("ellipse 170,300 170,34 -12,0", stroke="#c9b8ff", width=8)
    ops += draw("circle 580,820 580,770", fill="#e07a5f")
    ops += draw("circle 600,806 600,796", fill="#c2634b")
    ops += draw("ellipse 360,640 520,120 -35,0", fill="#7f6bd622")
    sky("res/GameSceneBG/bg_5.png", "#05061a", "#1d1646", ops)
    for i, (w, h) in enumerate([(240, 100), (180, 80), (260, 110)]):
        blob_cloud("res/GameSceneBG/cloud_5%s.png" % "abc"[i], w, h, "#9a7bd860", three_blobs(w, h))
    for k, seed in enumerate((51, 52, 53)):
        convert("res/GameSceneBG/stars_%d.png" % (k + 1), 720, 720, "xc:none",
                dots(random.Random(seed), 60, 720, 720, (1.0, 2.6), ["#ffffff", "#fff3c4", "#cfe0ff"][k]))
    layout(5, [scenery(5)] + cloud_sprites(5, [(240, 1080), (600, 980), (900, 1160)]) + [
               sprite("gamebg_5_stars_4", "stars_1.png", 500, 900, z=2),
               sprite("gamebg_5_stars_5", "stars_2.png", 800, 1200, z=2),
               sprite("gamebg_5_stars_6", "stars_3.png", 300, 500, z=2)],
           "Star 5: endless space; nebulae drift, star fields stream down to the left")


# ---------------------------------------------------------------- 6: the volcano star

def world6():
    ops = draw("path 'M 180 880 L 330 560 L 390 560 L 560 880 Z'", fill="#3b2320")
    ops += draw("path 'M 330 560 L 300 640 L 345 610 L 360 660 L 375 610 L 420 640 L 390 560 Z'", fill="#ff6a1a")
    ops += hills("#2a1a1a", "M 0,900 C 160,860 280,900 400,880 C 520,860 640,880 720,870 L 720,1280 L 0,1280 Z")
    ops += draw("rectangle 0,990 720,1280", fill="#d9411e")
    ops += draw(*["ellipse %d,%d %d,8 0,360" % (x, y, r) for x, y, r in [(120, 1030, 40), (420, 1060, 60), (640, 1010, 30), (260, 1100, 50)]],
                fill="#ffb02e")
    sky("res/GameSceneBG/bg_6.png", "#3a0f14", "#c2461e", ops)
    for i, (w, h) in enumerate([(220, 100), (170, 80), (250, 110)]):
        blob_cloud("res/GameSceneBG/smoke_%d.png" % (i + 1), w, h, "#5a4a4ab0", three_blobs(w, h))
    ops = []
    for k, (x, y, r) in enumerate([(70, 250, 34), (80, 200, 32), (92, 152, 30), (100, 106, 28)]):
        ops += draw("circle %d,%d %d,%d" % (x, y, x + r, y), fill="#ff7b22" if k % 2 else "#ffa12e", stroke="#a83a10", width=3)
    ops += draw("ellipse 104,66 40,32 0,360", fill="#ff5a1f", stroke="#a83a10", width=3)
    ops += draw("circle 92,58 92,50", "circle 120,58 120,50", fill="#fff3c4")
    ops += draw("circle 94,60 94,56", "circle 122,60 122,56", fill="#2a1010")
    ops += draw("path 'M 86 84 Q 104 96 126 84'", stroke="#2a1010", width=3)
    convert("res/GameSceneBG/fire_worm.png", 180, 290, "xc:none", ops)
    convert("res/GameSceneBG/lava_glow.png", 720, 220, "xc:none",
            draw("rectangle 0,40 720,220", fill="#ff8a2a90") + draw(*["ellipse %d,60 %d,24 0,360" % (x, r) for x, r in [(90, 80), (330, 110), (600, 90)]], fill="#ffd05a"))
    layout(6, [scenery(6),
               sprite("gamebg_6_smoke_1", "smoke_1.png", 300, 1060, z=1),
               sprite("gamebg_6_smoke_2", "smoke_2.png", 620, 960, z=1),
               sprite("gamebg_6_smoke_3", "smoke_3.png", 980, 1140, z=1),
               sprite("gamebg_6_worm", "fire_worm.png", 540, 200, z=2, anchor=[0.5, 0]),
               sprite("gamebg_6_lava_glow", "lava_glow.png", 360, 190, z=3)],
           "Star 6: the volcano; smoke drifts, the fire worm rears out of the glowing lava")


if __name__ == "__main__":
    for world in (world1, world2, world3, world4, world5, world6):
        world()
