#!/usr/bin/env python3
"""Writes the tutorial's two tables: its steps (assets/xml/guide.xml) and the
lines its dialogs say, in each language (assets/xml/chat.xml,
assets/en_US/xml/chat.xml). docs/guide.md explains the columns and the flow.

    python3 assets/src/make_guide_tables.py            # rewrite the tables
    python3 assets/src/make_guide_tables.py --check    # fails if they would change

Standard library only; the output is committed (the game reads it).

Step numbers are the saved tutorial index, and some are fixed by the game:
- the battles of star 1 set a step of 20-30 (level 1), 51-62 (level 2) or
  86-93 (level 3) back to 20, 51 or 86 when they start, and so does leaving
  such a battle through the quit alert;
- a monster stops for the guide at steps 20 and 54, a monster's bullet at
  23 (after 0.3 s of flight) and 26 (when it is shot down); a monster killed
  in level 1-2 at step 57 brings a timed guide 7 s later; level 2 opens a
  timed guide 1 s after its start, level 3 the chain "skill1" (5 s), "skill2"
  (6 s after the first ends), then an unnamed one (3 s after the second);
- from step 93 on the hub opens the daily sign-in by itself.
Each run of steps one screen handles starts with a dialog for that screen
and is the parentsid of its steps (a layer opened half-way starts it again);
the hub picks a tutorial broken off on another screen up by those dialogs.
Steps 31-50 stay empty: 50 is where tests and tools start "past the guide"
(kGuideDoneStep in src/data/GameGuideInfo.h); 94, no row, is the end.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

JUMP, END, TAP, DIALOG, SPOT, SWIPE = 1, 0, 1, 2, 3, 4
FINISH = -1

STEPS = [
    # sid, parentsid, type, target, first line, last line, desc
    # a "jump" row (a tap without a target) sends a layer opened on it to its
    # parentsid: the first launch's step 1 opens the hub's sequence
    (1, 14, JUMP, "", 0, 0, ""),
    # the hub, the first star's map, level 1's panel
    (14, 14, DIALOG, "GameMainScene", 1, 2, ""),
    (15, 14, TAP, "-1|StarsView", 0, 0, ""),
    (16, 16, DIALOG, "DuplicateChoiceScene", 3, 4, ""),
    (17, 16, TAP, "mapScroll||map_1_1|1_1", 0, 0, ""),
    (18, 18, DIALOG, "GameTaskLayer", 5, 5, ""),
    (19, 18, TAP, "Button_task_start", 0, 0, ""),
    # level 1: its first monster stops; then a monster's bullet, in flight
    # and when it is shot down
    (20, 20, DIALOG, "GameFight", 6, 7, ""),
    (21, 20, TAP, "monsterLayer|monsterguide1", 0, 0, ""),
    (22, 20, FINISH, "", 0, 0, ""),
    (23, 23, DIALOG, "GameFight", 10, 11, ""),
    (24, 23, TAP, "gamelogicLayer|bulletguide", 0, 0, ""),
    (25, 23, FINISH, "", 0, 0, ""),
    (26, 26, DIALOG, "GameFight", 12, 12, ""),
    (27, 26, FINISH, "", 0, 0, ""),
    # level 1's win screen; its Next opens level 2's panel
    (28, 28, DIALOG, "GameOverWinLayer", 8, 9, "1"),
    (29, 28, TAP, "Image_bg|Button_win_next", 0, 0, "1"),
    (30, 51, JUMP, "", 0, 0, ""),
    # level 2: 1 s in, the weapon ring; a monster stops; after a kill, drops
    (51, 51, DIALOG, "GameFight", 13, 14, ""),
    (52, 51, TAP, "GameFightLayer|Panel_weaponGroup|Image_weapon1", 0, 0, ""),
    (53, 51, FINISH, "", 0, 0, ""),
    (54, 54, DIALOG, "GameFight", 15, 16, ""),
    (55, 54, TAP, "monsterLayer|monsterguide1", 0, 0, ""),
    (56, 54, FINISH, "", 0, 0, ""),
    (57, 57, DIALOG, "GameFight", 17, 18, ""),
    (58, 57, FINISH, "", 0, 0, ""),
    # level 2's win screen, back through the map to the hub
    (59, 59, DIALOG, "GameOverWinLayer", 19, 20, "2"),
    (60, 59, TAP, "Image_bg|Button_win_lose", 0, 0, "2"),
    (61, 61, DIALOG, "DuplicateChoiceScene", 21, 21, ""),
    (62, 61, TAP, "back_bt", 0, 0, ""),
    # the weapon screen and its upgrade dialog
    (63, 63, DIALOG, "GameMainScene", 22, 22, ""),
    (64, 63, TAP, "wuqi_bt", 0, 0, ""),
    (65, 65, DIALOG, "WeaponLayer", 23, 24, ""),
    (66, 65, SWIPE, "-1|RollingWeaponMenu", 0, 0, ""),
    (67, 65, DIALOG, "WeaponLayer", 25, 26, ""),
    (68, 65, TAP, "weapon1", 0, 0, ""),
    (69, 65, TAP, "upLvButton", 0, 0, ""),
    (70, 70, DIALOG, "UpLvLayer", 27, 28, ""),
    (71, 70, TAP, "up_panel|upLv_bt", 0, 0, ""),
    (72, 72, DIALOG, "WeaponLayer", 29, 29, ""),
    (73, 72, TAP, "backBtn", 0, 0, ""),
    # the pets screen: the chick every cat starts with, sent along
    (74, 74, DIALOG, "GameMainScene", 30, 30, ""),
    (75, 74, TAP, "btn_cw", 0, 0, ""),
    (76, 76, DIALOG, "PetLayer", 31, 32, ""),
    (77, 76, TAP, "b_0", 0, 0, ""),
    (78, 76, DIALOG, "PetLayer", 33, 33, ""),
    (79, 76, TAP, "b_fh", 0, 0, ""),
    # into level 3
    (80, 80, DIALOG, "GameMainScene", 34, 34, ""),
    (81, 80, TAP, "-1|StarsView", 0, 0, ""),
    (82, 82, DIALOG, "DuplicateChoiceScene", 35, 35, ""),
    (83, 82, TAP, "mapScroll||map_1_1|1_3", 0, 0, ""),
    (84, 84, DIALOG, "GameTaskLayer", 36, 36, ""),
    (85, 84, TAP, "Button_task_start", 0, 0, ""),
    # level 3: the skills, one after the other
    (86, 86, DIALOG, "GameFight", 37, 38, ""),
    (87, 86, TAP, "GameFightLayer|Panel_skillGroup|Image_skill1", 0, 0, ""),
    (88, 86, FINISH, "", 0, 0, ""),
    (89, 89, DIALOG, "GameFight", 39, 39, ""),
    (90, 89, TAP, "GameFightLayer|Panel_skillGroup|Image_skill2", 0, 0, ""),
    (91, 89, FINISH, "", 0, 0, ""),
    (92, 92, DIALOG, "GameFight", 40, 41, ""),
    # level 3's win screen: the last word; then step 94, the end
    (93, 93, DIALOG, "GameOverWinLayer", 42, 43, "3"),
]

SPEAKER = ("炮台舰长", "Captain Paw")
NEXT_TIP = ("点爪子继续", "Tap the paw")
PICTURE = "guide_cat"
LINES = [
    # sid, zh, en
    (1, "喵！我是炮台舰长。怪物正朝我们的星系飞来！",
     "Meow! I am the turret captain. Monsters are flying at our stars!"),
    (2, "转动星球挑选战场，点一下正中的星球就能出发。",
     "Spin the planets to pick a battlefield, then tap the one in the middle to set off."),
    (3, "这是星球的地图，每个按钮都是一关。", "This is the planet's map: every button is a level."),
    (4, "先从第一关开始吧！", "Let us begin with level 1!"),
    (5, "出发前看看本关的任务，完成它们还有额外奖励。点“开始”进入战斗！",
     "Look at the level's tasks before you go: meeting them earns extra rewards. Tap Start to fight!"),
    (6, "怪物来了！手指按在屏幕上，炮台就朝那里开火。",
     "Here comes a monster! Hold a finger on the screen and the turret fires that way."),
    (7, "点一下这只怪物，瞄准它！", "Tap the monster to take aim!"),
    (8, "漂亮！过关能拿到金币和经验，又快又不受伤就能拿三颗星。",
     "Well done! A win pays gold and experience; win fast and unhurt for three stars."),
    (9, "去下一关吧，我等你的好消息！", "On to the next level. I am waiting for good news!"),
    # level 1: a bullet
    (10, "小心！枪手怪会开枪，子弹打中炮台会掉血。",
     "Look out! Gunners shoot back, and a bullet that lands hurts the turret."),
    (11, "子弹也能被击落。点一下这颗子弹，朝它开火！",
     "Bullets can be shot down too. Tap this one and fire at it!"),
    (12, "打得好！被击落的子弹伤不到你。", "Good shot! A bullet shot down cannot hurt you."),
    # level 2
    (13, "右下角是武器转盘，你带上的武器都在这里。", "Bottom right is your weapon ring, with every weapon you carry."),
    (14, "圆点是装填前剩下的子弹。点一下武器，就能换上它。",
     "The dots are the shots left before a reload. Tap a weapon to take it up."),
    (15, "看这只怪物！漏过去的怪物会撞上炮台。", "Look at this one! A monster that slips past hits the turret."),
    (16, "上面的红条是炮台的血量。点它，别让它溜走！",
     "The red bar at the top is the turret's health. Tap it before it gets away!"),
    (17, "被消灭的怪物有时会掉下金币和道具，它们会自己飞到你身边。",
     "Defeated monsters sometimes drop coins and items; they fly to the turret by themselves."),
    (18, "上面的进度条告诉你还剩多少怪物。", "The bar at the top tells you how many monsters are left."),
    (19, "又赢了！有了金币，就能让炮台更强。", "Another win! With gold, the turret can grow stronger."),
    (20, "先回地图，我们回基地看看。", "Back to the map first: let us visit the base."),
    (21, "点左上角的按钮回基地。", "Tap the button at the top left to go back to the base."),
    # the weapon screen
    (22, "武器库在这里。", "The armoury is here."),
    (23, "这里有游戏里的所有武器。", "Every weapon of the game is here."),
    (24, "左右滑动转盘，看看别的武器。", "Roll the carousel sideways to look at the others."),
    (25, "上锁的武器到了要求的等级才能买，要花金币或小鱼干。",
     "A locked weapon can be bought from the cat level it names, with gold or fish."),
    (26, "武器下面是你带上的武器。点一下，回到你的武器。",
     "Under the weapon are the ones you carry. Tap yours to come back to it."),
    (27, "升级会提高武器的攻击、射速和子弹数。下面写着要花多少金币。",
     "An upgrade raises the weapon's attack, speed and bullets. The price is written below."),
    (28, "点“升级”！", "Tap Upgrade!"),
    (29, "金币够了就回来升级吧。现在去找个帮手！",
     "Come back whenever you have the gold. Now let us find a helper!"),
    # the pets screen
    (30, "宠物会在战斗中帮你打怪。", "Pets fight beside the turret."),
    (31, "这只小黄鸡一开始就是你的。", "This little chick has been yours from the start."),
    (32, "点下面的按钮，它就跟你出战。", "Tap the button below and it follows you into battle."),
    (33, "它会在战斗中帮你！别的宠物可以用金币或小鱼干买。",
     "Now it fights beside you! Other pets can be had for gold or fish."),
    # into level 3
    (34, "准备好了？第三关在等你。", "Ready? Level 3 is waiting."),
    (35, "点第三关。", "Tap level 3."),
    (36, "这一关用上你的技能。点“开始”！", "This level puts your skills to work. Tap Start!"),
    # level 3: the skills
    (37, "左下角是技能，每个都有次数，用完可以用小鱼干换。",
     "Bottom left are your skills. Each has a few charges; more can be had for fish."),
    (38, "炸弹会炸到屏幕上所有的怪物。点它！", "The bomb hits every monster on the screen. Tap it!"),
    (39, "冰冻让所有怪物慢下来。点它！", "The freeze slows every monster down. Tap it!"),
    (40, "第三个是护盾，能挡住撞过来的怪物和子弹。", "The third is a shield: it stops monsters and bullets."),
    (41, "用过的技能要等一会儿才能再用。留着它应急吧！",
     "A used skill needs a moment before it works again. Keep this one for a tight spot!"),
    # level 3's win screen
    (42, "你已经是合格的炮台猫了！", "You are a real turret cat now!"),
    (43, "每天回来签到，还有礼物等着你。", "Come back every day: the sign-in has a gift for you."),
]


def attrs(d):
    return " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in d.items())


def xml_rows(root, tag, rows):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<%s>" % root]
    out.extend("  <%s %s/>" % (tag, attrs(r)) for r in rows)
    out.append("</%s>" % root)
    return "\n".join(out) + "\n"


def tables():
    lines = {sid for sid, _, _ in LINES}
    for sid, parent, kind, target, first, last, desc in STEPS:
        if kind == DIALOG:
            missing = [n for n in range(first, last + 1) if n not in lines]
            assert not missing, "step %d says lines %s, which are not written" % (sid, missing)
    out = {"xml/guide.xml": xml_rows("guides", "sample", [
        {"sid": sid, "parentsid": parent, "type": kind, "target": target, "dialogs": first, "dialoge": last,
         "pos": "0,0", "desc": desc}
        for sid, parent, kind, target, first, last, desc in STEPS])}
    for folder, lang in (("xml", 0), ("en_US/xml", 1)):
        out[folder + "/chat.xml"] = xml_rows("chats", "sample", [
            {"sid": sid, "pic": PICTURE, "name": SPEAKER[lang], "nexttip": NEXT_TIP[lang], "desc": (zh, en)[lang]}
            for sid, zh, en in LINES])
    return out


def main():
    check = "--check" in sys.argv
    changed = []
    for rel, text in sorted(tables().items()):
        path = os.path.join(ASSETS, rel)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        changed.append(rel)
        if not check:
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if check and changed:
        print("tutorial tables out of date: " + ", ".join(changed))
        return 1
    print("%d tables, %d changed" % (3, len(changed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
