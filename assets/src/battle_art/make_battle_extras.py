#!/usr/bin/env python3
"""Draws the battle's remaining pictures and makes its sounds: the bullets,
the weapons and their icons, the aim marker, the battle's small frames (the
weapon ring's slot, the health bars, the skill icons) on one sheet, and the
battle's sound effects and fight music.

Python 3 standard library, ImageMagick's `convert`, sox and lame. Run from
anywhere:

    python3 assets/src/battle_art/make_battle_extras.py

Only the files listed here are written (never the other generators'); the
outputs are committed (the game reads them). Drawing helpers come from
make_battle_art.py beside this file. What exists: docs/battle-art.md.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_battle_art as art  # noqa: E402
from make_battle_art import disc, ellipse, lines, out, picture, poly, ring, rrect, star  # noqa: E402

# ---------------------------------------------------------------- bullets ---
# Bullets fly upwards at rotation 0, so every picture points up.


def make_bullets():
    b = "game/bullets/"
    # the machine gun's pellet: yellow with a white core
    picture(out(b + "bulletNormal.png"), 14, 26,
            ellipse(7, 13, 6, 12, "#ffd21f", "#b58a00", 1) + ellipse(7, 10, 2.5, 6, "#fff7c0"))
    # the shotgun's pellet: a round orange shot
    picture(out(b + "bulletNormal_3.png"), 18, 18,
            disc(9, 9, 7.5, "#ff8a1c", "#b34d00", 1.5) + disc(7, 7, 2.5, "#ffd9a8"))
    # the bomb: a black ball with a lit fuse
    picture(out(b + "bulletBomb.png"), 30, 38,
            disc(15, 23, 13, "#202020", "#000000", 1.5) + disc(10, 18, 3.5, "#6a6a6a")
            + lines([(15, 10), (17, 6), (20, 4)], "#a07040", 2.5) + star(21, 4, 4, 1.8, 5, "#ffdd33"))
    # the ice gun's shard: a pale blue crystal
    picture(out(b + "bulletIce.png"), 16, 34,
            poly([(8, 1), (15, 12), (8, 33), (1, 12)], "#7fd4ff", "#2a7fc4", 1.5)
            + poly([(8, 4), (11, 12), (8, 26)], "#e6f7ff"))
    # the torpedo's aim wheel: a grey ring with spokes; its eight marks
    # (16 px from its middle) light one by one as it charges
    picture(out(b + "torpedo_rotary.png"), 44, 44,
            ring(22, 22, 19, "#8a8f96", 4) + ring(22, 22, 19, "#3c4046", 1)
            + lines([(22, 8), (22, 36)], "#6a7078", 2) + lines([(8, 22), (36, 22)], "#6a7078", 2)
            + disc(22, 22, 4, "#c9ced4", "#3c4046", 1))
    picture(out(b + "torpedo_peannut.png"), 9, 9, disc(4.5, 4.5, 3.5, "#ffb020", "#8a5000", 1))
    # the pets' shots: a green pellet and a small ice shard
    picture(out(b + "pet_normal.png"), 14, 14, disc(7, 7, 5.5, "#7dff5a", "#2f8f1a", 1.5) + disc(5.5, 5.5, 2, "#e8ffe0"))
    picture(out(b + "pet_ice.png"), 12, 24,
            poly([(6, 1), (11, 9), (6, 23), (1, 9)], "#a8e4ff", "#3a8fd0", 1.2))
    # the monsters' shots: red balls, the later levels' bigger with a dark ring
    picture(out(b + "monster_normal_1.png"), 18, 18,
            disc(9, 9, 7.5, "#ff2a2a", "#8a0000", 1.5) + disc(7, 7, 2.5, "#ffb0b0"))
    picture(out(b + "monster_normal_2.png"), 24, 24,
            disc(12, 12, 10, "#e01010", "#4a0000", 2.5) + disc(12, 12, 5, "#ff7a3a") + disc(10, 10, 2, "#ffe0c0"))


# ---------------------------------------------------------------- weapons ---
# Weapon pictures are named exactly as the table's style ("game/weapon/weapon_1",
# no extension: the game asks for that name); the gun stands on its bottom
# middle and the muzzle is its top. Icons are the table's iconStyle.

WEAPONS = {
    # sid: (barrel colour, trim colour)
    1: ("#e0b020", "#7a5a00"),  # machine gun, yellow
    2: ("#30d8e8", "#0a6a78"),  # laser, cyan
    3: ("#ff8a1c", "#8a4000"),  # shotgun, orange
    4: ("#3a3a3a", "#000000"),  # bomb gun, black
    5: ("#7fc8ff", "#1e6aa8"),  # ice gun, blue
    6: ("#9aa0a8", "#40464e"),  # torpedo, grey
    7: ("#a860ff", "#4a1a90"),  # electromagnetic gun, violet
}


def gun_ops(sid, w, h):
    body, trim = WEAPONS[sid]
    cx = w / 2
    ops = rrect(cx - 9, h * 0.45, cx + 9, h - 2, 4, "#5a5f66", "#2a2d31", 1.5)  # grip and stock
    if sid == 3:  # two short wide barrels
        ops += rrect(cx - 9, 2, cx - 1, h * 0.6, 2, body, trim, 1.5) + rrect(cx + 1, 2, cx + 9, h * 0.6, 2, body, trim, 1.5)
    elif sid == 4:  # a fat launcher tube
        ops += rrect(cx - 10, 2, cx + 10, h * 0.62, 5, body, "#888888", 1.5) + disc(cx, 8, 5, "#ff5020")
    elif sid == 2:  # a thin barrel with a glowing lens
        ops += rrect(cx - 4, 6, cx + 4, h * 0.6, 2, body, trim, 1.5) + disc(cx, 6, 5, "#e8ffff", trim, 1.5)
    elif sid == 7:  # a fork that sparks between its prongs
        ops += rrect(cx - 9, 2, cx - 4, h * 0.6, 2, body, trim, 1.5) + rrect(cx + 4, 2, cx + 9, h * 0.6, 2, body, trim, 1.5)
        ops += lines([(cx - 4, 8), (cx, 13), (cx - 2, 17), (cx + 4, 22)], "#f0d8ff", 2)
    elif sid == 5:  # a barrel with a crystal tip
        ops += rrect(cx - 5, 10, cx + 5, h * 0.6, 2, body, trim, 1.5)
        ops += poly([(cx, 1), (cx + 6, 10), (cx - 6, 10)], "#e6f7ff", trim, 1.5)
    else:  # a barrel with rings
        ops += rrect(cx - 5, 2, cx + 5, h * 0.6, 2, body, trim, 1.5)
        ops += lines([(cx - 5, 12), (cx + 5, 12)], trim, 2) + lines([(cx - 5, 22), (cx + 5, 22)], trim, 2)
    return ops


def make_weapons():
    for sid in WEAPONS:
        # written through a .png name for ImageMagick, then given the table's name
        tmp = os.path.join(art.TMP, "weapon_%d.png" % sid)
        picture(tmp, 30, 72, gun_ops(sid, 30, 72))
        shutil.copyfile(tmp, out("game/weapon/weapon_%d" % sid))
        body, trim = WEAPONS[sid]
        # the icon: the gun on a round badge of its colour
        icon = disc(32, 32, 29, "#2a2e36", body, 3)
        picture(out("game/weapon/weapon_icon_%d.png" % sid), 64, 64, icon + shifted(gun_ops(sid, 30, 72), 17, -4, 0.85))


def shifted(ops, dx, dy, scale):
    """The same drawing moved and scaled (ImageMagick's -draw affine prefix)."""
    result = []
    i = 0
    while i < len(ops):
        if ops[i] == "-draw":
            result += ["-draw", "translate %g,%g scale %g,%g %s" % (dx, dy, scale, scale, ops[i + 1])]
            i += 2
        else:
            result.append(ops[i])
            i += 1
    return result


def make_aim():
    # the aim marker: a red ring with four ticks and a dot
    ops = ring(32, 32, 22, "#ffffff", 5) + ring(32, 32, 22, "#ff3030", 3)
    for a, b in (((32, 2), (32, 16)), ((32, 48), (32, 62)), ((2, 32), (16, 32)), ((48, 32), (62, 32))):
        ops += lines([a, b], "#ffffff", 5) + lines([a, b], "#ff3030", 3)
    ops += disc(32, 32, 3, "#ff3030", "#ffffff", 1)
    picture(out("game/guide/aim_shot.png"), 64, 64, ops)


# ----------------------------------------------------------------- frames ---
# Looked up as sprite frames, so they sit on a sheet in a folder the battle
# loads its sheets from.


def make_frames():
    sheet = art.Sheet("res/GamingLayer/battle_frames.plist")
    # the weapon ring's slot behind each weapon icon
    sheet.add("gunsicon.png", 96, 96, disc(48, 48, 44, "#1c2230cc", "#e8e8f0", 4) + ring(48, 48, 38, "#7a8496", 2))
    # the entity's health bar (green) over its dark frame
    sheet.add("hpBarBg_1.png", 84, 14, rrect(0.5, 0.5, 83.5, 13.5, 5, "#202020", "#f0f0f0", 1.5))
    sheet.add("hpBar.png", 80, 10, rrect(0, 0, 79, 9, 4, "#38d838") + rrect(2, 1, 77, 3, 1, "#a8f8a8"))
    # the monster's bar is the picture of the same name, as a frame
    bar = art.ASSETS + "/game/general/monster_bloodbar1.png"
    # (its name holds folders, so its scratch file is named apart)
    scratch = os.path.join(art.TMP, "monster_bloodbar1.png")
    picture(scratch, 80, 10, [bar, "-geometry", "+0+0", "-composite"], final=False)
    sheet.frames.append(("game/general/monster_bloodbar1.png", 80, 10, scratch))
    # the skills' icons flying to the item bar: bomb, freeze, shield
    sheet.add("item_1.png", 64, 64,
              disc(32, 38, 22, "#202020", "#000000", 2) + disc(24, 30, 6, "#707070")
              + lines([(32, 16), (36, 9), (42, 6)], "#a07040", 3) + star(43, 6, 6, 2.5, 5, "#ffdd33"))
    flake = []
    for a, b in (((32, 6), (32, 58)), ((9.5, 19), (54.5, 45)), ((9.5, 45), (54.5, 19))):
        flake += lines([a, b], "#e6f7ff", 5)
    sheet.add("item_2.png", 64, 64, disc(32, 32, 29, "#2a7fc4", "#bfe8ff", 3) + flake + disc(32, 32, 5, "#ffffff"))
    sheet.add("item_3.png", 64, 64,
              disc(32, 32, 28, "#7fe0ff66", "#bff4ff", 4) + poly([(32, 14), (46, 20), (44, 38), (32, 50), (20, 38), (18, 20)],
                                                                 "#3aa0e0", "#ffffff", 2.5))
    sheet.write()


# ----------------------------------------------------------------- sounds ---

SOUNDS = {
    # name: list of sox synth effect chains, played one after another
    "effect_gateling_gun_shot": [["synth", "0.07", "noise", "gain", "-4", "lowpass", "3000", "fade", "q", "0.002", "0.07", "0.05"]],
    "normal_gun_shot": [["synth", "0.09", "square", "600-150", "fade", "q", "0.002", "0.09", "0.07", "gain", "-10"]],
    "numberal_gun_shot": [["synth", "0.12", "noise", "gain", "-4", "lowpass", "1800", "fade", "q", "0.002", "0.12",
                           "0.1"]],
    "effect_ele_gun_shot": [["synth", "0.25", "sawtooth", "220", "sine", "mix", "2000-300", "tremolo", "60", "80",
                             "fade", "q", "0.005", "0.25", "0.15", "gain", "-10"]],
    "effect_laser": [["synth", "0.3", "sine", "2400-600", "fade", "q", "0.005", "0.3", "0.2", "gain", "-8"]],
    "effect_gun_ready": [["synth", "0.04", "square", "900", "fade", "q", "0.001", "0.04", "0.03", "gain", "-12"],
                         ["synth", "0.06", "trim", "0", "0.06"],
                         ["synth", "0.05", "square", "1300", "fade", "q", "0.001", "0.05", "0.04", "gain", "-12"]],
    "effect_exchange_gun": [["synth", "0.15", "sine", "500-1200", "fade", "q", "0.005", "0.15", "0.08", "gain", "-8"],
                            ["synth", "0.05", "noise", "gain", "-10", "highpass", "2000", "fade", "q", "0.001", "0.05",
                             "0.04"]],
    "effect_monster_dead": [["synth", "0.25", "triangle", "700-120", "fade", "q", "0.005", "0.25", "0.15", "gain", "-6"]],
    "effect_gold": [["synth", "0.08", "sine", "E6", "fade", "q", "0.002", "0.08", "0.02", "gain", "-8"],
                    ["synth", "0.3", "sine", "B6", "fade", "q", "0.002", "0.3", "0.25", "gain", "-8"]],
    "effect_blood_not_enogh": [["synth", "0.15", "square", "440", "fade", "q", "0.005", "0.15", "0.03", "gain", "-14"],
                               ["synth", "0.1", "trim", "0", "0.1"],
                               ["synth", "0.15", "square", "440", "fade", "q", "0.005", "0.15", "0.03", "gain", "-14"]],
    "effect_mine_countdown": [["synth", "0.05", "square", "1800", "fade", "q", "0.001", "0.05", "0.04", "gain", "-12"]],
    "effect_mine_boom": [["synth", "0.7", "brownnoise", "gain", "-6", "lowpass", "600", "fade", "q", "0.005", "0.7", "0.6",
                          "norm", "-1"]],
    "missile_bomb": [["synth", "0.5", "noise", "gain", "-3", "lowpass", "900", "fade", "q", "0.003", "0.5", "0.45"]],
    "missile_fly": [["synth", "0.5", "pinknoise", "gain", "-4", "bandpass", "900", "400h", "fade", "q", "0.1", "0.5", "0.2",
                     "gain", "-2"]],
    # the shield's loop: a soft shimmering hum that joins itself after 1 s
    "effect_shield": [["synth", "1.0", "sine", "330", "sine", "mix", "495", "tremolo", "6", "40", "gain", "-16"]],
    # a shot hostage: a falling wail, then a thud
    "effect_hostage_dead": [["synth", "0.45", "triangle", "900-300", "tremolo", "12", "30", "fade", "q", "0.01",
                             "0.45", "0.2", "gain", "-8"],
                            ["synth", "0.12", "brownnoise", "gain", "-8", "lowpass", "300", "fade", "q", "0.002",
                             "0.12", "0.1"]],
    "effect_tollgate_win": [["synth", "0.14", "pluck", n, "fade", "q", "0.005", "0.14", "0.05", "gain", "-6"]
                            for n in ("C5", "E5", "G5")]
    + [["synth", "0.6", "pluck", "C6", "fade", "q", "0.005", "0.6", "0.4", "gain", "-6"]],
    "effect_tollgate_lose": [["synth", "0.3", "triangle", n, "fade", "q", "0.01", "0.3", "0.1", "gain", "-8"]
                             for n in ("G4", "F4", "D4")]
    + [["synth", "0.8", "triangle", "C4-A3", "fade", "q", "0.01", "0.8", "0.6", "gain", "-8"]],
}


def sox(args):
    subprocess.run(["sox", "-R"] + args, check=True)


def make_sounds():
    music = out("music/x")[:-2]
    for name, parts in SOUNDS.items():
        files = []
        for i, chain in enumerate(parts):
            f = os.path.join(art.TMP, "%s_%d.wav" % (name, i))
            sox(["-n", "-r", "44100", "-c", "1", f] + chain)
            files.append(f)
        whole = os.path.join(art.TMP, name + ".wav")
        sox(files + [whole] if len(files) > 1 else [files[0], whole])
        subprocess.run(["lame", "--quiet", "-b", "64", whole, os.path.join(music, name + ".mp3")], check=True)

    # the fight music: a driving minor bass line under a plucked arpeggio, 4 s, looping
    bass = ["A2", "A2", "F2", "G2"]
    arp = ["A4", "C5", "E5", "C5", "F4", "A4", "C5", "A4", "G4", "B4", "D5", "B4", "A4", "C5", "E5", "A5"]
    notes = []
    for i, n in enumerate(arp):
        f = os.path.join(art.TMP, "arp_%d.wav" % i)
        sox(["-n", "-r", "44100", "-c", "1", f, "synth", "0.25", "pluck", n, "fade", "q", "0.005", "0.25", "0.1",
             "gain", "-12"])
        notes.append(f)
    lows = []
    for i, n in enumerate(bass):
        f = os.path.join(art.TMP, "bass_%d.wav" % i)
        sox(["-n", "-r", "44100", "-c", "1", f, "synth", "1", "square", n, "gain", "-14", "lowpass", "500", "tremolo", "4", "60",
             "fade", "q", "0.01", "1", "0.05"])
        lows.append(f)
    top = os.path.join(art.TMP, "top.wav")
    low = os.path.join(art.TMP, "low.wav")
    sox(notes + [top])
    sox(lows + [low])
    tune = os.path.join(art.TMP, "fight.wav")
    sox(["-m", top, low, tune])
    subprocess.run(["lame", "--quiet", "-b", "96", tune, os.path.join(music, "gamefight_music.mp3")], check=True)


def main():
    for tool in ("convert", "sox", "lame"):
        if shutil.which(tool) is None:
            sys.exit("make_battle_extras: %s is needed" % tool)
    art.TMP = tempfile.mkdtemp(prefix="battle_extras_")
    try:
        make_bullets()
        make_weapons()
        make_aim()
        make_frames()
        make_sounds()
    finally:
        shutil.rmtree(art.TMP, ignore_errors=True)


if __name__ == "__main__":
    main()
