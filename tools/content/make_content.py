#!/usr/bin/env python3
"""Writes the game's content tables under assets/ (run from anywhere).

The tables are plain files the game reads; this script is only how they are
made. Tune the parameters at the top, run it, and commit its output:

    python3 tools/content/make_content.py            # writes assets/xml, assets/en_US/xml
    python3 tools/content/make_content.py --check    # fails if the output would change

Standard library only. The output is deterministic (fixed random seed).
"""
import os
import random
import sys
from xml.sax.saxutils import quoteattr

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# ---------------------------------------------------------------- parameters
SEED = 20240611
STARS = 6                 # worlds; a seventh placeholder row follows in stars.xml
LEVELS_PER_STAR = 10      # the last one of each star is the boss level
GIFT_LEVEL = 5            # level index of each star's gift level (type 1)
ROLE_LEVELS = 30
BASE_WAVES = 10           # wave entries of level 1-1
WAVES_PER_LEVEL = 1.2     # added per level number overall
HP_GROWTH = 1.15          # monster hit points per star
HP_STAR = [0.88, 0.94, 1.36, 1.91, 2.08, 1.97]   # and a factor of each star's own
# the share of its health a cat loses to one hit, in every star alike: the
# attacks grow with the hit points a cat of the campaign has in that star
HIT_SHARE = 0.07          # a shot or a crash of an ordinary monster
ROCK_SHARE = 0.13         # a meteorite's crash
BOSS_SHARE = 0.10         # a boss bullet
BOSS_HP = [900, 1600, 2600, 4000, 5800, 8000]
BOSS_HP_PRESSURE = 0.25   # a boss level's pressure scales its boss's hit points by this power
BOSS_VOLLEY = (3, 0.5)    # bullets of its repeat shot: base + growth x star
BASE_DELAY = 1.6          # seconds between releases in star 1
DELAY_FLOOR = 0.55
# the chance that a wave entry of a shooting kind shoots: base + per star +
# per level number within the star (at most 1)
SHOOT_CHANCE = (0.35, 0.08, 0.02)
# seconds between the shots of a shooting monster: first - per star x star, at least the floor
SHOT_INTERVAL = (2.0, 0.15, 1.0)
PIECE_CHANCE = 0.85       # chance that the marked monster of a piece level drops its hero piece
# Pressure of single levels, found with the campaign simulator and
# tools/content/tune_levels.py: it scales the shooting chance, and the
# number and the density of the releases by its square root; on a boss
# level the boss's hit points by BOSS_HP_PRESSURE (its fourth root), and
# below 1 its attack by the square root. Levels not listed have 1.
LEVEL_PRESSURE = {
    (1, 1): 7.00, (1, 2): 16.00, (1, 3): 40.00, (1, 4): 24.00, (1, 5): 21.26,
    (1, 6): 14.01, (1, 7): 16.96, (1, 8): 18.20, (1, 9): 15.28, (1, 10): 15.68,
    (2, 1): 6.10, (2, 2): 3.60, (2, 3): 6.00, (2, 4): 9.19, (2, 5): 12.76,
    (2, 6): 3.73, (2, 7): 3.01, (2, 8): 10.47, (2, 9): 20.46, (2, 10): 11.89,
    (3, 1): 3.15, (3, 2): 3.43, (3, 3): 5.69, (3, 4): 2.68, (3, 5): 4.18,
    (3, 6): 2.51, (3, 7): 1.48, (3, 8): 8.19, (3, 9): 7.46, (3, 10): 4.05,
    (4, 1): 2.03, (4, 2): 1.31, (4, 4): 2.64, (4, 5): 2.59, (4, 6): 1.12,
    (4, 7): 0.79, (4, 8): 3.91, (4, 9): 2.32, (4, 10): 2.33,
    (5, 1): 1.62, (5, 2): 1.88, (5, 3): 1.48, (5, 4): 1.43, (5, 5): 1.85,
    (5, 6): 1.87, (5, 7): 0.94, (5, 8): 2.61, (5, 9): 2.27, (5, 10): 1.11,
    (6, 1): 0.89, (6, 2): 1.03, (6, 3): 0.71, (6, 4): 0.88, (6, 5): 0.74,
    (6, 6): 0.71, (6, 7): 0.54, (6, 8): 1.21, (6, 9): 0.82, (6, 10): 0.48,
}
# the economy of one pass through the campaign (see docs/content.md)
BASE_GOLD, GOLD_STEP = 80, 25     # base award gold at overall level n: 80 + 25 n (bosses twice)
BASE_EXP, EXP_STEP = 20, 3        # base award experience: 20 + 3 n (bosses twice)
TASK_GOLD, TASK_GOLD_STEP = 40, 10
LEVELS_PER_ROLE_LEVEL = 3         # one role level per three levels played
EXP_SLACK = 0.97                  # ... reached a little early
EXP_CURVE = (30, 30)              # the experience of role level L grows as 30 + 30 L
GIFT_EXP_DROP = 10                # experience per drop on a gift level (plus 2 per star)

# ---------------------------------------------------------------- helpers
def attrs(d):
    return " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in d.items())

def write(rel, text):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    OUTPUT[path] = text

def xml_rows(root, tag, rows, children=None):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<%s>" % root]
    for i, r in enumerate(rows):
        kids = children(i, r) if children else []
        if kids:
            out.append("  <%s %s>" % (tag, attrs(r)))
            out.extend("    " + k for k in kids)
            out.append("  </%s>" % tag)
        else:
            out.append("  <%s %s/>" % (tag, attrs(r)))
    out.append("</%s>" % root)
    return "\n".join(out) + "\n"

def fmt(x):
    return ("%.3f" % x).rstrip("0").rstrip(".")

OUTPUT = {}
rng = random.Random(SEED)

def level_rng(s, l):
    """Each level draws from its own generator, so that tuning one level
    leaves the others as they are."""
    return random.Random(SEED * 1000 + s * 100 + l)

def pressure(s, l):
    return LEVEL_PRESSURE.get((s, l), 1.0)

# Where each language's copy of a table goes, and the index of its texts in
# the (Chinese, English) pairs. Localised tables (skills, tasks, tips) are
# read from the language folder "en_US/xml"; the other tables are found
# through the search paths, where "english/" comes first on an English
# device, so their English copies live in "english/xml".
LANGUAGES = (("xml", 0), ("english/xml", 1))
LOCALISED = (("xml", 0), ("en_US/xml", 1))

# ---------------------------------------------------------------- the campaign's economy
# A player who plays every level once, in order, is the yardstick: the role
# level, the gold and the fish such a player has before each level decide
# what the level may ask for (tasks naming a weapon) and when the weapons
# and pets unlock. vornpaw --check-content replays the same walk.
def overall(s, l):
    return (s - 1) * LEVELS_PER_STAR + l

def is_gift(l):
    return l == GIFT_LEVEL

def is_boss(l):
    return l == LEVELS_PER_STAR

def base_award(s, l):
    """The base award (task id 0) of an ordinary level: [(item, count)]."""
    n = overall(s, l)
    boss = 2 if is_boss(l) else 1
    return [(4, (BASE_GOLD + GOLD_STEP * n) * boss), (5, (BASE_EXP + EXP_STEP * n) * boss), (3, int(2 + 1.5 * s) * boss)]

CAMPAIGN = [(s, l) for s in range(1, STARS + 1) for l in range(1, LEVELS_PER_STAR + 1)]

def award_of(s, l, item):
    return 0 if is_gift(l) else sum(c for i, c in base_award(s, l) if i == item)

# cumulative base experience after level n (overall, 1-based)
cum_exp = [0]
for s, l in CAMPAIGN:
    cum_exp.append(cum_exp[-1] + award_of(s, l, 5))

# Role level L is reached after about LEVELS_PER_ROLE_LEVEL * L levels. The
# steps grow evenly (EXP_CURVE: a + b L); the curve is scaled so that the
# base awards reach every level by then, a little early (EXP_SLACK) so that
# a lost level or a gift level does not delay it.
campaign_levels = len(CAMPAIGN) // LEVELS_PER_ROLE_LEVEL
curve = [EXP_CURVE[0] + EXP_CURVE[1] * L for L in range(1, ROLE_LEVELS + 1)]
scale = EXP_SLACK * min(cum_exp[L * LEVELS_PER_ROLE_LEVEL] / sum(curve[:L]) for L in range(1, campaign_levels + 1))
exp = [max(5, int(round(c * scale / 5)) * 5) for c in curve]
assert all(e > 0 for e in exp), exp

def role_level_with(total):
    level = 0
    for need in exp:
        if total < need:
            break
        total -= need
        level += 1
    return level

# the role level before level n (overall)
def level_before(n):
    return role_level_with(cum_exp[n - 1])

# the cat's hit points at each role level
blood = [100 + 12 * i + (i // 5) * 10 for i in range(0, ROLE_LEVELS + 1)]

# the hit points a cat of the campaign has when it starts star s
def star_blood(s):
    return blood[level_before(overall(s, 1))]

# the attack that takes that share of them
def hit(s, share):
    return max(1, int(round(share * star_blood(s))))

# a boss level under little pressure has a gentler boss (by the square root)
def boss_attack(s):
    return hit(s, BOSS_SHARE * min(1.0, pressure(s, LEVELS_PER_STAR)) ** 0.5)

# ---------------------------------------------------------------- monsters
# per star s: ids s*100 + k
KINDS = [
    # k, suffix, type, zh, en, hp, speed y, shooter, attType
    (1, "blob", 1, "泡泡怪", "Blob", 20, -70, False, 1),
    (2, "gunner", 1, "枪手怪", "Gunner", 30, -55, True, 1),
    (3, "dart", 1, "飞镖怪", "Dart", 14, -130, False, 1),
    (4, "wave", 2, "波浪怪", "Waver", 26, -60, False, 1),
    (5, "rock", 3, "陨石", "Meteorite", 60, -150, False, 0),
    (6, "egg", 5, "怪蛋", "Egg", 40, -25, False, 0),
    (7, "hostage", 6, "小猫人质", "Hostage kitten", 10, -40, False, 0),
    (8, "bomber", 1, "炸弹怪", "Bomber", 45, -45, True, 3),
    (9, "laser", 1, "激光怪", "Laser eye", 50, -40, True, 2),
]
BOSS_ZH = ["火山魔王", "冰霜巨兽", "机械猫王", "深海章鱼", "雷霆飞龙", "暗影魔君"]
BOSS_EN = ["Volcano King", "Frost Beast", "Iron Cat King", "Deep Octopus", "Thunder Drake", "Shadow Lord"]

def monster_speed(mtype, vy):
    """A wave monster comes in from the left side (x = -100) and crosses the
    screen on its sine, so its speed is across; the others come down."""
    return "%s,0" % fmt(-vy) if mtype == 2 else "0,%s" % fmt(vy)


monsters = []
monster_names = {}
armatures = set()
for s in range(1, STARS + 1):
    scale = HP_GROWTH ** (s - 1)
    for k, suffix, mtype, zh, en, hp, vy, shooter, att in KINDS:
        mid = s * 100 + k
        arm = "monster_%s" % suffix  # game/monster/<file>.ExportJson, armature <file>
        armatures.add(arm)
        row = {"id": mid, "name": zh, "type": mtype, "level": s, "hp": int(round(hp * scale * (1 + 0.15 * (s - 1)) * HP_STAR[s - 1])),
               "file": arm, "speed": monster_speed(mtype, vy * (1 + 0.06 * (s - 1))), "accelerate": "0,0",
               "attnum": hit(s, HIT_SHARE) if mtype in (1, 2) else (hit(s, ROCK_SHARE) if mtype == 3 else 0),
               "attType": att, "shotInterval": fmt(max(SHOT_INTERVAL[2], SHOT_INTERVAL[0] - SHOT_INTERVAL[1] * s)) if shooter else "0",
               "mskill": 1 if (suffix == "dart" and s >= 3) else 0}
        monsters.append(row)
        monster_names[mid] = (zh, en)
    bid = s * 100 + 50
    arm = "boss_%d" % s
    armatures.add(arm)
    monsters.append({"id": bid, "name": BOSS_ZH[s - 1], "type": 101, "level": s,
                     "hp": int(round(BOSS_HP[s - 1] * pressure(s, LEVELS_PER_STAR) ** BOSS_HP_PRESSURE)), "file": arm,
                     "speed": "0,-40", "accelerate": "0,0", "attnum": boss_attack(s), "attType": 1,
                     "shotInterval": fmt(1.4 - 0.1 * s), "mskill": 0,
                     "_attacks": [
                         {"attType": 1, "attStyle": 2, "bulletNum": int(BOSS_VOLLEY[0] + BOSS_VOLLEY[1] * s),
                          "shotInterval": fmt(2.5 - 0.2 * s)},
                         {"attType": 3, "attStyle": 1, "bulletNum": 2 + s // 2, "shotInterval": fmt(3.5 - 0.2 * s)},
                         {"attType": 2, "attStyle": 3, "bulletNum": 1, "shotInterval": "6"},
                     ]})
    monster_names[bid] = (BOSS_ZH[s - 1], BOSS_EN[s - 1])
# the bubble an egg hatches into: id 53 is fixed
armatures.add("monster_bubble")
monsters.append({"id": 53, "name": "泡泡", "type": 4, "level": 1, "hp": 8, "file": "monster_bubble",
                 "speed": "0,-35", "accelerate": "0,0", "attnum": 3, "attType": 0, "shotInterval": "0", "mskill": 0})
monster_names[53] = ("泡泡", "Bubble")

def monster_children(i, r):
    return ["<attack %s/>" % attrs(a) for a in r.get("_attacks", [])]

for folder, lang in LANGUAGES:
    write(folder + "/monster.xml", xml_rows("monsters", "object",
          [dict({k: v for k, v in r.items() if not k.startswith("_")}, name=monster_names[r["id"]][lang])
           for r in monsters],
          lambda i, r: monster_children(i, monsters[i])))

# ---------------------------------------------------------------- weapons
def vec(values):
    return ",".join(fmt(v) for v in values)

# Strength is the game's own damage-per-second figure (WeaponData::
# getSecondAtkPowerByLv): power x bullets / (bullets x interval + reload),
# times 3 for the spread gun. Each weapon's figure at level 1 is given; it
# grows by WEAPON_LEVEL_GROWTH per level, the powers are derived from it.
# The free gatling is the weakest; every bought weapon beats it at every
# level, and within one currency a dearer weapon is the stronger.
WEAPON_LEVEL_GROWTH = 0.28
WEAPONS = [
    # sid, names, bulletType, type, priceType, price, needLv, reload, bullets, intervals, dps at 1, add, ability
    (1, ("加特林", "Gatling"), 1, 6, 4, 0, 0, 1.2, [30, 34, 38, 42, 48], [0.12, 0.11, 0.1, 0.09, 0.08], 31, None, 100),
    (2, ("激光枪", "Laser gun"), 2, 2, 4, 1500, 4, 1.6, [8, 9, 10, 11, 12], [0.45, 0.42, 0.4, 0.37, 0.34], 44, None, 220),
    (3, ("散弹枪", "Spread gun"), 3, 3, 4, 800, 2, 1.4, [12, 14, 16, 18, 20], [0.35, 0.33, 0.31, 0.29, 0.27], 37, None, 180),
    (4, ("炸弹枪", "Bomb launcher"), 4, 4, 3, 40, 7, 2.0, [5, 6, 6, 7, 8], [0.8, 0.75, 0.7, 0.65, 0.6], 52, [80, 90, 100, 110, 120], 300),
    (5, ("冰冻枪", "Ice gun"), 5, 5, 4, 4000, 9, 1.5, [16, 18, 20, 22, 24], [0.3, 0.28, 0.26, 0.24, 0.22], 62, [0.5, 0.55, 0.6, 0.65, 0.7], 350),
    (6, ("鱼雷", "Torpedo"), 6, 1, 3, 90, 13, 2.2, [4, 5, 5, 6, 6], [0.9, 0.85, 0.8, 0.75, 0.7], 78, None, 450),
    (7, ("电磁炮", "EM cannon"), 7, 7, 3, 150, 16, 1.8, [10, 11, 12, 13, 14], [0.5, 0.47, 0.44, 0.41, 0.38], 96, [2, 2, 3, 3, 4], 600),
]

def weapon_dps(bt, reload, b, s, a):
    """The weapon screen's damage a second (the game's own reckoning): a
    laser's beam burns a tenth of its attack a second while its magazine
    lasts; the other guns hit with each round (three for the spread gun)."""
    if bt == 2:
        return (a // 10) * b * s / (b * s + reload)
    v = a * b / (b * s + reload)
    return 3 * v if bt == 3 else v

def weapon_power(bt, reload, b, s, target):
    """The attack that gives the damage a second `target`."""
    if bt == 2:
        return max(10, 10 * int(round(target * (b * s + reload) / (b * s))))
    return max(1, int(round(target * (b * s + reload) / b / (3 if bt == 3 else 1))))

def upgrade_costs(ptype, price):
    """The price of each level up (to 2, 3, 4, 5): growing by 60 % a step."""
    if ptype == 4:
        base = max(300, price * 0.4)
        return [int(round(base * 1.6 ** k / 10)) * 10 for k in range(4)]
    base = max(10, price * 0.4)
    return [int(round(base * 1.6 ** k)) for k in range(4)]

wrows = []
weapon_table = {}
for sid, names, bt, wtype, ptype, price, need, reload, bullets, speeds, dps1, add, ability in WEAPONS:
    powers = []
    for i, (b, s) in enumerate(zip(bullets, speeds)):
        target = dps1 * (1 + WEAPON_LEVEL_GROWTH * i)
        powers.append(weapon_power(bt, reload, b, s, target))
    dps = [weapon_dps(bt, reload, b, s, a) for b, s, a in zip(bullets, speeds, powers)]
    costs = upgrade_costs(ptype, price)
    weapon_table[sid] = {"price": price, "ptype": ptype, "need": need, "dps": dps, "names": names}
    r = {"sid": sid, "curLv": 0, "maxLv": 5, "name": names, "style": "weapon_%d" % sid, "priceType": ptype,
         "price": price, "needLv": need, "reloadTime": fmt(reload), "type": wtype,
         "iconStyle": "weapon_icon_%d.png" % sid, "animation1": "weapon_%d_idle" % sid,
         "animation2": "weapon_%d_fire" % sid, "bulletType": bt, "refire": 0, "ability": ability,
         "bulletNumVec": vec(bullets), "atkSpeedVec": vec(speeds), "atkVec": vec(powers),
         "upGoodVec": vec(costs if ptype == 4 else [0] * 4), "upFishVec": vec([0] * 4 if ptype == 4 else costs)}
    if add:
        r["addtionalVec"] = vec(add)
    wrows.append(r)
free = weapon_table[1]["dps"]
for sid, w in weapon_table.items():
    if sid != 1:
        assert all(d > f for d, f in zip(w["dps"], free)), (sid, w["dps"], free)
maxima = {"sid": 0, "maxBulletNum": max(max(w[8]) for w in WEAPONS), "maxAtkSpeed": fmt(max(max(w[9]) for w in WEAPONS)),
          "maxAtkPower": max(max(int(x) for x in r["atkVec"].split(",")) for r in wrows)}
wrows.insert(0, maxima)
for folder, lang in LANGUAGES:
    write(folder + "/weapon_data.xml", xml_rows("weapons", "sample",
          [dict(r, name=r["name"][lang]) if "name" in r else r for r in wrows]))

# The pets: the first one follows from the first launch (it is unlocked
# then, so it has no price); the others unlock with the role level.
PET_ROWS = [
    {"sid": 0, "priceType": 4, "price": 0, "needLv": 0, "star": 1, "name": ("小黄鸡", "Chick"), "desc": 1201,
     "style": "pet_1", "styleIcon": "pet_card_1.png", "atkDistance": 150, "atkType": 1, "speed": 200, "atk": 6,
     "ability": 300},
    {"sid": 1, "priceType": 4, "price": 2500, "needLv": 5, "star": 2, "name": ("冰企鹅", "Ice penguin"), "desc": 1202,
     "style": "pet_2", "styleIcon": "pet_card_2.png", "atkDistance": 300, "atkType": 1, "speed": 220, "atk": 8,
     "ability": 600},
    {"sid": 2, "priceType": 3, "price": 120, "needLv": 11, "star": 3, "name": ("电光松鼠", "Spark squirrel"),
     "desc": 1203, "style": "pet_3", "styleIcon": "pet_card_3.png", "atkDistance": 300, "atkType": 1, "speed": 260,
     "atk": 12, "ability": 1000},
]
for folder, lang in LANGUAGES:
    write(folder + "/pet.xml", xml_rows("pets", "sample", [dict(r, name=r["name"][lang]) for r in PET_ROWS]))

# What the yardstick player owns before each level: it buys every weapon
# and pet as soon as its role level and its money allow, cheapest unlock
# first. Only the guaranteed awards count (base awards and the first-time
# task awards), never drops.
def ownership_schedule(task_awards):
    goods = sorted([("weapon", sid, w["need"], w["ptype"], w["price"]) for sid, w in weapon_table.items() if sid != 1] +
                   [("pet", p["sid"], p["needLv"], p["priceType"], p["price"]) for p in PET_ROWS if p["sid"] != 0],
                   key=lambda g: (g[2], g[1]))
    money = {3: 0, 4: 0}
    total_exp = 0
    owned = {("weapon", 1), ("pet", 0)}
    before = {}
    bought_at = {}
    for n, (s, l) in enumerate(CAMPAIGN, 1):
        level = role_level_with(total_exp)
        for kind, sid, need, ptype, price in goods:
            if (kind, sid) not in owned and level >= need and money[ptype] >= price:
                money[ptype] -= price
                owned.add((kind, sid))
                bought_at[(kind, sid)] = n
        before[n] = set(owned)
        if not is_gift(l):
            for item, count in base_award(s, l) + task_awards.get((s, l), []):
                if item in money:
                    money[item] += count
                elif item == 5:
                    total_exp += count
    return before, bought_at

# ---------------------------------------------------------------- levels
# Task kinds per level (the judging is the battle's): which kinds a level
# asks for, in order. Kinds 10 (time limit), 11 (no reload) and 12 (keep the
# hostages) pay nothing, they change how the level plays. Gift levels ask
# for nothing: their win screen pays only what was picked up.
TASK_CYCLE = [2, 5, 7, 3, 9, 6, 8, 10, 5, 2, 11, 9, 6, 7, 3, 8]
HOSTAGE_LEVEL = 6         # level index with hostages to keep (task 12)
HOSTAGES = 2              # hostages it sends
HOSTAGE_LOSSES = 2        # hostages lost that lose the level

def task_kinds(s, l):
    if is_gift(l):
        return []
    if (s, l) == (1, 1):
        return [2, 7]     # the first level: clear the field, be quick
    k = 3 if l % 2 else 2
    start = (s * 7 + l * 3) % len(TASK_CYCLE)
    kinds = []
    i = start
    while len(kinds) < k:
        kind = TASK_CYCLE[i % len(TASK_CYCLE)]
        i += 1
        if kind in kinds or (kind in (3, 6) and overall(s, l) < 4):
            continue
        kinds.append(kind)
    if l == HOSTAGE_LEVEL:
        kinds.append(12)
    return kinds

SKILL_ITEM = {1: 10, 2: 11, 3: 9}   # skill type -> the item that gives one

def task_awards_for(s, l, kinds):
    """[(kind, awards)] in order; the awards are what a first completion pays."""
    out = []
    n = overall(s, l)
    for j, kind in enumerate(kinds):
        if kind in (10, 11, 12):
            out.append((kind, []))
            continue
        awards = [(4, TASK_GOLD + TASK_GOLD_STEP * n)]
        if (l + j) % 2 == 0:
            awards.append((3, 1 + s))
        out.append((kind, awards))
    return out

planned = {(s, l): task_awards_for(s, l, task_kinds(s, l)) for s, l in CAMPAIGN}
money_awards = {pos: [a for _, awards in tasks for a in awards] for pos, tasks in planned.items()}
owned_before, bought_at = ownership_schedule(money_awards)

def monster_pool(s, l):
    base = s * 100
    pool = [base + 1, base + 1, base + 3]
    pool += [base + 2]
    if l >= 3 or s > 1: pool += [base + 4]
    if l >= 4 or s > 1: pool += [base + 5]
    if s >= 2: pool += [base + 8]
    if s >= 3: pool += [base + 9]
    return pool

# Hero pieces: skin 2's (item 7) in stars 1-3, skin 3's (item 8) in stars
# 4-6. Each level gives each kind once (the records database remembers), so
# a kind's budget is the sum over the levels that drop it.
def piece_drops(s, l):
    """(item, count, chance) of the level's hero piece, or None."""
    if is_gift(l):
        return None
    item = 7 if s <= 3 else 8
    if is_boss(l):
        return (item, 2 if item == 7 else 3, 1.0)
    levels = (3, 7, 9) if item == 7 else (2, 3, 4, 6, 7, 8, 9)
    return (item, 1, PIECE_CHANCE) if l in levels else None

levels = {}
for s in range(1, STARS + 1):
    for l in range(1, LEVELS_PER_STAR + 1):
        n = overall(s, l)
        rng = level_rng(s, l)
        push = pressure(s, l)
        count = int((BASE_WAVES + WAVES_PER_LEVEL * (n - 1)) * push ** 0.5)
        delay = max(DELAY_FLOOR, BASE_DELAY - 0.05 * (n - 1)) / push ** 0.5
        base = s * 100
        pool = monster_pool(s, l)
        gift = is_gift(l)
        boss = is_boss(l)
        piece = piece_drops(s, l)
        waves = []
        for i in range(1, count + 1):
            mid = rng.choice(pool)
            x = rng.randrange(80, 641, 20)
            w = {"index": i, "monsterID": mid, "nextDelay": fmt(delay * rng.uniform(0.7, 1.3))}
            if mid % 100 == 5:
                w["startPosX"] = "%d,1300" % x
            else:
                w["startPosX"] = "%d" % x  # y from the kind: top edge, or up high for floaters
            drops = []
            if gift or i % 4 == 0:
                drops.append({"itemID": 4, "num": 10 + 5 * s, "chance": "0.5" if gift else "0.25"})
            if i % 9 == 0:
                drops.append({"itemID": 3, "num": 1, "chance": "0.2"})
            if i % 13 == 0:
                drops.append({"itemID": 1, "num": 1, "chance": "0.1"})
            if i % 7 == 3:
                drops.append({"itemID": 9 + (i % 3), "num": 1, "chance": "0.08"})
            if gift and i % 3 == 0:
                # a gift level pays only what is picked up: its experience drops
                drops.append({"itemID": 5, "num": GIFT_EXP_DROP + 2 * s, "chance": "0.6"})
            if piece and not boss and i == count // 2:
                drops.append({"itemID": piece[0], "num": piece[1], "chance": fmt(piece[2])})
            w["_drops"] = drops
            waves.append(w)
        # special entries: eggs hatch bubbles; hostages to keep
        if l in (4, 8) or gift:
            for j in range(2):
                pos = rng.randrange(2, len(waves) - 1)
                if pos == count // 2 - 1:
                    pos += 1  # keep the piece on a monster that can be shot down
                waves[pos]["monsterID"] = base + 6
                waves[pos]["startPosX"] = "%d" % rng.randrange(120, 601, 40)
        if l == HOSTAGE_LEVEL:
            for j in range(HOSTAGES):
                pos = rng.randrange(3, len(waves) - 1)
                if pos == count // 2 - 1:
                    pos += 1
                waves[pos]["monsterID"] = base + 7
                waves[pos]["startPosX"] = "%d" % rng.randrange(120, 601, 40)
        if boss:
            waves.append({"index": len(waves) + 1, "monsterID": base + 50, "nextDelay": "2",
                          "startPosX": "360,1100", "_drops": [{"itemID": piece[0], "num": piece[1], "chance": "1"}]})
        if gift:
            # a gift level is a shower of gold and fish
            for w in waves:
                w["_drops"].append({"itemID": 3, "num": 2, "chance": "0.3"})
        # the tasks' arguments, from what this level sends and what the
        # yardstick player owns by now
        release = sum(float(w["nextDelay"]) for w in waves[:-1])
        shootable = [w["monsterID"] for w in waves if w["monsterID"] % 100 in (1, 2, 3, 4, 5, 8, 9)]
        kinds_here = sorted(set(shootable))
        owned = sorted(sid for kind, sid in owned_before[n] if kind == "weapon")
        tasks = [(0, [], base_award(s, l))] if not gift else []
        for j, (kind, awards) in enumerate(planned[(s, l)]):
            if kind == 2:
                plain = sum(1 for m in shootable if m % 100 in (1, 2, 3, 4, 8, 9))
                args = [min(plain, 8 + 2 * l + 3 * s)]
            elif kind == 3:
                args = [owned[-1 - (l + j) % len(owned)]]
            elif kind == 5:
                args = [kinds_here[(l + s + j) % len(kinds_here)], 1]
            elif kind == 6:
                args = [owned[-1 - (l + j + 1) % len(owned)], 1]
            elif kind == 7:
                args = [int(release + 25 + (60 if boss else 0))]
            elif kind in (8, 9):
                skill = 1 + (l + j) % 3
                args = [skill, 2]
                awards = awards + [(SKILL_ITEM[skill], 2)]  # the uses are given back
            elif kind == 10:
                args = [int(release + 60 + (120 if boss else 0))]
            elif kind == 12:
                args = [HOSTAGE_LOSSES]
            else:
                args = []
            tasks.append((kind, args, awards))
        shooters = sorted({w["monsterID"] for w in waves if w["monsterID"] % 100 in (2, 8, 9)})
        shoot = min(1.0, (SHOOT_CHANCE[0] + SHOOT_CHANCE[1] * s + SHOOT_CHANCE[2] * l) * push)
        chance = ",".join("%d:%s" % (m, fmt(shoot)) for m in shooters)
        header = {"mapID": s, "type": 1 if gift else 0, "chanceID": chance}
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<tollgate>", "  <object_0 %s>" % attrs(header)]
        for tid, args, awards in tasks:
            ta = {"taskid": tid}
            for k, a in enumerate(args, 1):
                ta["taskarg%d" % k] = a
            if awards:
                lines.append("    <task %s>" % attrs(ta))
                for item, num in awards:
                    lines.append("      <awarding %s/>" % attrs({"itemID": item, "num": num}))
                lines.append("    </task>")
            else:
                lines.append("    <task %s/>" % attrs(ta))
        lines.append("  </object_0>")
        for w in waves:
            drops = w.pop("_drops")
            if drops:
                lines.append("  <object %s>" % attrs(w))
                lines.extend("    <awarding %s/>" % attrs(d) for d in drops)
                lines.append("  </object>")
            else:
                lines.append("  <object %s/>" % attrs(w))
        lines.append("</tollgate>")
        write("xml/tollgateData/tollgateid_%d_%d.xml" % (s, l), "\n".join(lines) + "\n")

# ---------------------------------------------------------------- role levels
# no final newline: one would add a free level of 0 experience
write("xml/r_exp2L.txt", "\n".join(str(v) for v in exp))
write("xml/r_level2Bl.txt", "\n".join(str(v) for v in blood))

# ---------------------------------------------------------------- skills
SKILLS = [
    (1, "炸弹", "全屏爆炸，伤害所有敌人", "Bomb", "Blasts every enemy on screen", 8, 200),
    (2, "冰冻", "冻结所有敌人数秒", "Freeze", "Freezes every enemy for a few seconds", 10, 3),
    (3, "护盾", "保护猫咪不受伤害", "Shield", "Shields the cat from harm", 12, 5),
]
for folder, zh in ((f, lang == 0) for f, lang in LOCALISED):
    rows = [{"id": i, "name": z if zh else e, "desc": zd if zh else ed, "price": 10 + 2 * (i - 1), "tag": 3,
             "cd": cd, "externalData": ext} for i, z, zd, e, ed, cd, ext in SKILLS]
    write(folder + "/skill.xml", xml_rows("skills", "object", rows))
write("xml/skill_1_data.txt", "\n".join(str(150 + 25 * i) for i in range(ROLE_LEVELS + 1)))
write("xml/skill_2_data.txt", "\n".join(fmt(3 + 0.1 * i) for i in range(ROLE_LEVELS + 1)))
write("xml/skill_3_data.txt", "\n".join(fmt(5 + 0.15 * i) for i in range(ROLE_LEVELS + 1)))

# ---------------------------------------------------------------- roles, skins, pets
# the same names as the skins' texts (1101 .. 1103) of the game text table
ROLES = [(1, ("橘猫", "Ginger"), ("炮台猫：爪子稳，眼睛尖。", "The turret cat: steady paws, sharp eyes.")),
         (2, ("灰猫", "Misty"), ("灰猫：雾里射得更快。", "A grey cat that shoots faster in the fog.")),
         (3, ("白猫", "Snowy"), ("白猫：从不错过奖励。", "A snow-white cat that never misses a bonus."))]
for folder, lang in LANGUAGES:
    roles = [{"id": i, "count": 5, "file": "armature/cat_%d.json" % i, "arname": "cat_%d" % i,
              "name": n[lang], "desc": d[lang]} for i, n, d in ROLES]
    write(folder + "/roleid.xml", xml_rows("roles", "object", roles))
for r in roles: armatures.add(r["file"])
skins = [
    {"sid": 1, "name": 1101, "style": "cat_1", "desc": 1111, "needNum": 0, "curNum": 0, "needTip": 1121,
     "ragmentStyle": "fragment_1.png", "blackStyle": "black_1.png", "iconStyle": "icon_1.png", "descid": 1111},
    {"sid": 2, "name": 1102, "style": "cat_2", "desc": 1112, "needNum": 10, "curNum": 0, "needTip": 1122,
     "ragmentStyle": "fragment_2.png", "blackStyle": "black_2.png", "iconStyle": "icon_2.png", "descid": 1112},
    {"sid": 3, "name": 1103, "style": "cat_3", "desc": 1113, "needNum": 20, "curNum": 0, "needTip": 1123,
     "ragmentStyle": "fragment_3.png", "blackStyle": "black_3.png", "iconStyle": "icon_3.png", "descid": 1113},
]
write("xml/cat_skin.xml", xml_rows("skins", "sample", skins))
# pets are looked up by their row: sids 0, 1, 2 (the armatures are pet_1 .. pet_3)
pets = [{"sid": i - 1, "petfile": "armature/pet_%d.json" % i, "arname": "pet_%d" % i, "bulletType": bt,
         "bulletRes": res, "att": att} for i, bt, res, att in
        ((1, 1, "game/bullets/pet_normal.png", 6), (2, 5, "game/bullets/pet_ice.png", 8),
         (3, 7, "game/animpacker/bullet_electronic", 12))]
for p in pets: armatures.add(p["petfile"])
write("xml/petConfig.xml", xml_rows("pets", "object", pets))
# ---------------------------------------------------------------- shop, stars, sign-in
SHOP = [
    # sid, style, priceType, price, item, count, text id, zh name, en name, zh desc, en desc
    # The store shows four pages of four: sids 1-4 gold, 5-8 fish, 9-12 mint, 13-16 skills.
    (1, "shop_gold_1", 3, 20, 4, 2000, 501, "一袋金币", "Bag of gold", "金币 x2000", "Gold x2000"),
    (2, "shop_gold_2", 3, 45, 4, 5000, 502, "一箱金币", "Box of gold", "金币 x5000", "Gold x5000"),
    (3, "shop_gold_3", 3, 80, 4, 10000, 503, "一桶金币", "Barrel of gold", "金币 x10000", "Gold x10000"),
    (4, "shop_gold_4", 3, 150, 4, 20000, 504, "金币宝库", "Gold hoard", "金币 x20000", "Gold x20000"),
    (5, "shop_fish_1", 4, 500, 3, 10, 505, "小袋鱼干", "Small bag of fish", "鱼干 x10", "Fish x10"),
    (6, "shop_fish_2", 4, 2200, 3, 50, 506, "大袋鱼干", "Big bag of fish", "鱼干 x50", "Fish x50"),
    (7, "shop_fish_3", 4, 4200, 3, 100, 507, "一筐鱼干", "Basket of fish", "鱼干 x100", "Fish x100"),
    (8, "shop_fish_4", 4, 8000, 3, 200, 508, "一船鱼干", "Boatload of fish", "鱼干 x200", "Fish x200"),
    (9, "shop_mint_1", 3, 10, 1, 1, 509, "薄荷", "Mint", "薄荷 x1", "Mint x1"),
    (10, "shop_mint_2", 3, 25, 1, 3, 510, "薄荷束", "Bunch of mint", "薄荷 x3", "Mint x3"),
    (11, "shop_mint_3", 3, 40, 1, 5, 511, "薄荷篮", "Basket of mint", "薄荷 x5", "Mint x5"),
    (12, "shop_mint_4", 3, 75, 1, 10, 512, "薄荷园", "Mint garden", "薄荷 x10", "Mint x10"),
    (13, "shop_shield", 3, 12, 9, 1, 513, "护盾", "Shield", "护盾 x1", "Shield x1"),
    (14, "shop_bomb", 3, 10, 10, 1, 514, "炸弹", "Bomb", "炸弹 x1", "Bomb x1"),
    (15, "shop_freeze", 3, 10, 11, 1, 515, "冰冻", "Freeze", "冰冻 x1", "Freeze x1"),
    (16, "shop_bomb_3", 3, 25, 10, 3, 516, "三连炸弹", "Three bombs", "炸弹 x3", "Bomb x3"),
]
for folder, lang in LANGUAGES:
    shop = [{"sid": sid, "name": (zn, en)[lang], "style": style, "priceType": pt, "price": price,
             "desc": (zd, ed)[lang], "addtype": item, "addnum": num, "nameTextId": tid}
            for sid, style, pt, price, item, num, tid, zn, en, zd, ed in SHOP]
    write(folder + "/shopProp_data.xml", xml_rows("shop", "sample", shop))
# ---------------------------------------------------------------- gift bags
# The hub offers each bag that is still available; a bag is bought once with
# fish unless it repeats. Ids 1-3 (the dialog's glow armature is
# "lbjm<4 - id>_Animation"); the label picture of the hub button is game
# text 5000 + id. Items by GameItem kind, weapons by weapon id.
GIFT_BAGS = [
    # sid, fish, repeated, icon, name, {item kind: count}, weapon ids
    (1, 30, False, "lb1_Animation", "新手礼包", {4: 3000, 1: 3, 9: 2, 10: 2, 11: 2}, []),
    (2, 80, False, "lb2_Animation", "武器礼包", {4: 5000, 10: 3, 7: 5}, [4]),
    (3, 120, True, "lb3_Animation", "超值礼包", {4: 10000, 1: 5, 5: 100, 8: 5, 9: 3, 10: 3, 11: 3}, []),
]
gift_rows = []
for sid, fish, repeated, icon, name, items, weapons in GIFT_BAGS:
    row = {"sid": sid, "need_fish": fish, "icon": icon, "name": name, "repeated": "true" if repeated else "false"}
    row.update({"item_%d" % k: items[k] for k in sorted(items)})
    row.update({"weapon_%d" % w: "true" for w in weapons})
    gift_rows.append(row)
write("xml/gift_bag.xml", xml_rows("gift_bags", "sample", gift_rows))

STAR_NAMES = [("火焰星", "Fire Star"), ("冰雪星", "Snow Star"), ("机械星", "Machine Star"),
              ("海洋星", "Ocean Star"), ("雷电星", "Thunder Star"), ("暗影星", "Shadow Star")]
stars = []
for s in range(1, STARS + 1):
    stars.append({"sid": s, "name": STAR_NAMES[s - 1], "style": "star_%d" % s, "posX": fmt(0.2 + 0.12 * (s - 1)),
                  "posY": fmt(0.5 + (0.1 if s % 2 else -0.1)), "satelliteName": "satellite_%d" % s,
                  "stageNum": LEVELS_PER_STAR, "mapName": ";".join("map_%d_%d" % (s, i) for i in (1, 2))})
stars.append({"sid": STARS + 1, "name": ("敬请期待", "Coming soon"), "style": "star_lock", "posX": "0.9", "posY": "0.5",
              "satelliteName": "", "stageNum": 0, "mapName": ""})
for folder, lang in LANGUAGES:
    write(folder + "/stars.xml", xml_rows("stars", "sample", [dict(r, name=r["name"][lang]) for r in stars]))
sign = [(1, 4, 500, 0), (2, 5, 50, 0), (3, 10, 1, 0), (4, 4, 1000, 1), (5, 11, 1, 0), (6, 9, 1, 0), (7, 3, 20, 1)]
# the sign-in screen shows the cycle in two pages of half the days each, so
# the cycle has an even number of days: a second week of richer rewards
sign += [(8, 4, 800, 0), (9, 1, 2, 0), (10, 10, 1, 1), (11, 3, 30, 0), (12, 7, 1, 0), (13, 9, 1, 1), (14, 3, 30, 1)]
write("xml/signReward.xml", xml_rows("signs", "sample",
      [{"day": d, "type": t, "num": n, "isdouble": x} for d, t, n, x in sign]))

# ---------------------------------------------------------------- achievement ladders
# One file per ladder kind: 0 monsters killed, 1 levels won with three stars,
# 2 the role level. A claim of kinds 0 and 1 consumes its target, so each
# target counts from the previous claim; "num2" splits it into the three
# stages whose stars the row shows (their sum is the target). Descriptions
# are game text ids (5301 .. 5303) whose "%d" is the stage's size.
ACHIEVEMENTS = {
    0: [(30, 200, 2, "10,10,10"), (60, 300, 3, "10,20,30"), (100, 400, 5, "20,30,50"), (200, 600, 8, "40,60,100"),
        (400, 900, 12, "80,120,200"), (800, 1500, 20, "160,240,400")],
    1: [(1, 150, 2, ""), (3, 300, 4, "1,1,1"), (5, 500, 6, "1,2,2"), (10, 800, 10, "2,3,5"),
        (20, 1200, 15, "5,5,10")],
    2: [(3, 200, 3, ""), (5, 400, 5, ""), (8, 600, 8, ""), (12, 900, 12, ""), (16, 1300, 16, ""),
        (20, 2000, 25, "")],
}
for kind, ladder in ACHIEVEMENTS.items():
    rows = []
    for i, (num, gold, fish, stages) in enumerate(ladder):
        assert not stages or sum(int(x) for x in stages.split(",")) == num, (kind, i)
        row = {"gold": gold, "fish": fish, "num": num, "name": "achievement_%d_%d" % (kind, i),
               "description": 5301 + kind}
        if stages: row["num2"] = stages
        rows.append(row)
    write("xml/achievement/achievement%d.xml" % kind, xml_rows("achievements", "sample", rows))

# ---------------------------------------------------------------- tasks and tips
# The texts say what the judging does: 2 counts every monster that leaves
# the field (shot, escaped or crashed); 3 holds while every shot is the
# weapon's; 5 and 6 are met by the first matching kill (the levels ask for
# one); 8 and 9 are met at the given number of uses; 10 and 12 lose the
# level when their number is reached. 1 (met whatever health is left) and 4
# (never reported) are in the catalogue but in no level.
TASKS = [
    # id, category, zh name, zh template, en name, en template
    (1, 1, "血量", "通关时血量不低于?", "Health", "Finish with at least ? health"),
    (2, 1, "清场", "清除?只怪物（击落或漏过都算）", "Clear out", "Clear ? monsters, shot down or slipped past"),
    (3, 1, "专属武器", "只用?射击", "One gun", "Fire only the ?"),
    (4, 1, "击杀", "击杀?只怪物", "Kills", "Defeat ? monsters"),
    (5, 1, "猎杀", "击败?只?", "Hunt", "Defeat ? ?"),
    (6, 1, "武器击杀", "用?击败至少?只敌人", "Weapon kills", "With the ?, defeat ? or more enemies"),
    (7, 2, "速战", "?秒内通关", "Speed", "Win within ? seconds"),
    (8, 1, "技能练习", "使用?至少?次", "Skill drill", "Use ? at least ? times"),
    (9, 1, "技能大师", "使用?至少?次", "Skill master", "Use ? at least ? times"),
    (10, 3, "限时", "?秒内未通关则失败", "Time limit", "Win within ? seconds, or the level is lost"),
    (11, 4, "不能换弹", "本关不能手动换弹", "No reload", "No manual reloading in this level"),
    (12, 3, "保护人质", "保护人质：死亡?只即失败", "Hostages", "Keep the hostages safe: ? lost and the level is lost"),
]
for folder, zh in ((f, lang == 0) for f, lang in LOCALISED):
    rows = [{"id": i, "type": c, "name": zn if zh else en, "desc": zt if zh else et}
            for i, c, zn, zt, en, et in TASKS]
    write(folder + "/taskid.xml", xml_rows("tasks", "object", rows))

TIPS = [
    ("小提示", "点击屏幕瞄准，猫咪会自动射击。", "Tip", "Touch to aim; the cat fires on its own."),
    ("小提示", "薄荷每720秒恢复一个，最多五个。", "Tip", "A mint grows back every 720 seconds, up to five."),
    ("小提示", "炸弹技能能清除屏幕上所有敌人。", "Tip", "The bomb skill clears every enemy on screen."),
    ("小提示", "冰冻技能让敌人慢下来。", "Tip", "The freeze skill slows every enemy down."),
    ("小提示", "怪蛋会孵出泡泡，趁早击破。", "Tip", "Eggs hatch bubbles: break them early."),
    ("小提示", "别打中人质小猫！", "Tip", "Do not hit the hostage kittens!"),
    ("小提示", "收集碎片解锁新的猫咪皮肤。", "Tip", "Collect pieces to unlock new cat skins."),
    ("小提示", "每天签到领取奖励。", "Tip", "Sign in every day for a reward."),
    ("小提示", "升级武器让战斗更轻松。", "Tip", "Upgraded weapons make battles easier."),
]
for folder, zh in ((f, lang == 0) for f, lang in LOCALISED):
    rows = [{"id": i + 1, "head": zh_h if zh else en_h, "msg": zh_m if zh else en_m}
            for i, (zh_h, zh_m, en_h, en_m) in enumerate(TIPS)]
    write(folder + "/tips.xml", xml_rows("tips", "object", rows))

OVER_TIPS = {
    0: [("升级武器和猫咪等级，再来一次！", "Upgrade your weapons and level, then try again!"),
        ("试试带上宠物帮忙。", "Bring a pet along to help.")],
    1: [("注意躲避敌人的子弹。", "Watch out for enemy bullets.")],
    7: [("用散弹枪和炸弹更快地清场。", "Spread shots and bombs clear the field faster.")],
    10: [("时间到了！更快地击败敌人。", "Time is up! Defeat the enemies faster.")],
    12: [("小心，别让人质受伤。", "Careful: keep the hostages safe.")],
}
for folder, zh in ((f, lang == 0) for f, lang in LOCALISED):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<gameovertips>"]
    for tid in sorted(OVER_TIPS):
        lines.append('  <object taskid="%d">' % tid)
        for n, (z, e) in enumerate(OVER_TIPS[tid], 1):
            lines.append("    <tip %s/>" % attrs({"id": n, "msg": z if zh else e, "pos": "110,%d" % (660 - 70 * n),
                                                  "color": "255,230,120" if n == 1 else "255,255,255",
                                                  "maxlen": 500}))
        lines.append("  </object>")
    lines.append("</gameovertips>")
    write(folder + "/gameovertip.xml", "\n".join(lines) + "\n")

# (the tutorial's tables, xml/guide.xml and chat.xml: assets/src/make_guide_tables.py)

# the armature files the tables name, for the artists' list
write("xml/armatures.txt", "\n".join(sorted(armatures)) + "\n")

# ---------------------------------------------------------------- output
def main():
    check = "--check" in sys.argv
    changed = []
    for path, text in sorted(OUTPUT.items()):
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            changed.append(os.path.relpath(path, ROOT))
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8", newline="\n") as f:
                    f.write(text)
    if check and changed:
        print("content out of date:\n  " + "\n  ".join(changed))
        return 1
    print("%d files, %d changed" % (len(OUTPUT), len(changed)))
    return 0

if __name__ == "__main__":
    sys.exit(main())
