#!/usr/bin/env python3
"""Writes the game's text tables:

- assets/xml/gameText.xml: the numbered short texts, English and Chinese side
  by side (rows "sample" with "id", "en", "zh"); the game picks one by the
  device language.
- assets/en_US/xml/uiTextContent.xml: the English captions of layout text
  widgets (rows "ui" with "id", "name" (the screen), "type", "path" (from the
  screen's layout root, "/"-separated, "-1" climbs to the parent) and
  "value"). Layouts carry their Chinese captions; this table replaces them on
  an English device.

Python 3 standard library only. Run from anywhere:

    python3 tools/content/texts_game.py

A screen that needs a new text adds its row to TEXTS (or UI_TEXTS) here and
reruns the script; the outputs are committed.
"""

import os
from xml.sax.saxutils import quoteattr

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# id: (English, Chinese). "%d" and "%2d" are filled in by the screens.
TEXTS = {
    1: ("Buy", "购买"),
    2: ("Not enough fish!", "小鱼干不足！"),
    3: ("Owned: ", "已拥有："),
    4: ("Owned", "已拥有"),
    5: ("Not owned", "未拥有"),
    6: ("Unlocks at level %d", "%d级解锁"),
    7: ("Power", "攻击"),
    8: ("Speed", "速度"),
    # the cat home: title, description caption, the fragments needed, the tip, the count's caption
    11: ("Cat home", "猫咪小屋"),
    12: ("About", "介绍"),
    17: ("Collect %d fragments to unlock this cat.", "集齐%d个碎片即可解锁。"),
    18: ("Monsters drop fragments in battle!", "战斗中怪物会掉落碎片！"),
    19: ("Fragments", "碎片"),
    23: ("Bonus", "加成"),
    24: ("Bonus value", "加成数值"),
    25: ("%d gold", "%d金币"),
    26: ("%d fish", "%d小鱼干"),
    27: ("Attack", "攻击力"),
    28: ("Fire rate", "攻速"),
    29: ("Bullets", "子弹数"),
    100: ("Pets", "宠物"),
    300: ("You got %d fragments of %2d!", "获得%d个%2d碎片！"),
    1000: ("Not enough gold!", "金币不足！"),
    1001: ("Not enough fish!", "小鱼干不足！"),
    1002: ("Reach level %d first!", "需要达到%d级！"),
    1004: ("No mints left. Wait for a new one!", "薄荷不足，请稍后再来！"),
    1005: ("Wear a weapon first!", "请先装备武器！"),
    1006: ("Level up! You reached level %d", "升级了！达到%d级"),
    1007: ("Today", "今天"),
    1008: ("This level costs 10 fish. Go in?", "进入本关需要10个小鱼干，确定进入吗？"),
    1009: ("Collect every fragment to unlock this cat!", "集齐碎片即可解锁这只猫！"),
    1010: ("Day %d", "第%d天"),
    1101: ("Ginger", "橘猫"),
    1102: ("Misty", "灰猫"),
    1103: ("Snowy", "白猫"),
    1111: ("The turret cat: steady paws, sharp eyes.", "炮台猫：爪子稳，眼睛尖。"),
    1112: ("A grey cat that shoots faster in the fog.", "灰猫：雾里射得更快。"),
    1113: ("A snow-white cat that never misses a bonus.", "白猫：从不错过奖励。"),
    1121: ("Collect 10 fragments to unlock", "收集10个碎片解锁"),
    1122: ("Collect 10 fragments to unlock", "收集10个碎片解锁"),
    1123: ("Collect 20 fragments to unlock", "收集20个碎片解锁"),
    3000: ("Settings", "设置"),
    3001: ("Next free video in", "下次免费视频"),
    3002: ("Watch it for 50 fish!", "观看可得50个小鱼干！"),
    # the battle's end and pause overlays
    5201: ("Level cleared!", "闯关成功！"),
    5202: ("Level failed", "闯关失败"),
    5203: ("Paused", "暂停"),
    5204: ("Leave the level?", "要离开本关吗？"),
    5205: ("Leaving now costs one mint.", "现在离开将消耗1点体力。"),
    5206: ("Next", "下一关"),
    5207: ("Again", "再来一次"),
    5208: ("Levels", "关卡"),
    5209: ("Share", "分享"),
    5210: ("Retry", "重试"),
    5211: ("Video: go on", "看视频继续"),
    5212: ("Leave", "离开"),
    5213: ("Go on", "继续"),
    5214: ("Leave", "退出"),
    5215: ("Back", "返回"),
    5216: ("Clear reward", "通关奖励"),
    5217: ("Level %d", "第%d关"),
    5218: ("Not enough fish! You need %d fish.", "你的鱼干不足，你需要消耗%d个鱼干！"),
    5219: ("So tired... no mints left!", "好累...你的体力已耗尽！"),
    5220: ("This is a gift level: leaving now gives no reward, meow~", "您当前正处于福利关卡，如果现在退出将无法获得奖励哦喵~"),
    5221: ("Gifts collected", "获得的礼物"),
    # the achievement screen: the ladders' descriptions ("%d" is the stage's size)
    5301: ("Defeat %d monsters", "击败%d只怪物"),
    5302: ("Three-star wins: %d", "三星通关%d个关卡"),
    5303: ("Reach level %d", "等级达到%d级"),
    # the title's notice after the save store repaired a damaged save
    7001: ("Your save was damaged and has been repaired.", "存档曾经损坏，现已修复。"),
    7002: ("Your save could not be read, so a new one was started.", "存档无法读取，已为你重新开始。"),
    # the hub, the star maps and the level panel (src/screens/main/ScreenTexts)
    5010: ('achieve', 'chengjiu'),
    5011: ('ranking', 'paihang'),
    5012: ('video', 'shipin'),
    5013: ('share', 'fenxiang'),
    5101: ('Coming soon', '敬请期待'),
    5103: ('OK', '好的'),
    5110: ('Weapons', '武器'),
    5111: ('Store', '商店'),
    5112: ('Pets', '宠物'),
    5113: ('Cat home', '猫咪小屋'),
    5114: ('Achievements', '成就'),
    5115: ('Daily sign-in', '每日签到'),
    5116: ('Rankings', '排行榜'),
    5117: ('Settings', '设置'),
    5118: ('Gift bags', '礼包'),
    5131: ('Clear reward', '通关奖励'),
    5132: ('No extra tasks on this level', '本关没有额外任务'),
    # a task row's number before its text (no digit of the text may run into it)
    5133: ('%d. ', '%d、'),
    5140: ('This gift level costs 10 fish. Go in?', '进入礼包关卡需要10个鱼干，确定吗？'),
    5141: ('Level %d', '第%d关'),
    5142: ('World %d', '第%d颗星球'),
    5143: ('A gift level: beat every monster for a rich reward!', '礼包关卡：打败所有怪物，赢取丰厚奖励！'),
    # a tap on a star still shut: the star before it is to be won first
    5145: ('Win every level of World %d first!', '先通关第%d颗星球的所有关卡！'),
    5144: ('Weapons worn', '出战武器'),
    # the desktop's stand-in for a rewarded video, and the rankings' own row
    5150: ('Rewarded video', '奖励视频'),
    5151: ('Reward in %d s', '%d秒后获得奖励'),
    5152: ('Best: %d', '最佳：%d'),
}

# The pets screen: the pets' descriptions (the pet table's desc).
TEXTS.update({
    1201: ("A brave little chick that pecks at whatever comes close.", "勇敢的小黄鸡，谁靠近就啄谁。"),
    1202: ("Shoots ice that slows the monsters down.", "发射冰弹，让怪物慢下来。"),
    1203: ("Quick as lightning, its sparks jump from monster to monster.", "快如闪电，电光在怪物间跳跃。"),
})

# The weapon screen's captions.
TEXTS.update({
    9: ("Bullets", "子弹数"),
    10: ("Weapons", "武器"),
    13: ("empty", "空位"),
})

# The gift bags: 5000 + the offer's id names the picture of its label on the
# hub's button (res/btnText/<name>.png); the dialog's refusals.
TEXTS.update({
    5001: ("gift_starter", "libao_xinshou"),
    5002: ("gift_weapon", "libao_wuqi"),
    5003: ("gift_super", "libao_chaozhi"),
    5020: ("You already have everything in this bag.", "礼包里的东西你都已经有了。"),
    5021: ("You have already taken this bag.", "这个礼包已经领取过了。"),
})

# The store's item names (the shop table's nameTextId).
TEXTS.update({
    501: ("Bag of gold", "一袋金币"),
    502: ("Box of gold", "一箱金币"),
    503: ("Barrel of gold", "一桶金币"),
    504: ("Gold hoard", "金币宝库"),
    505: ("Small bag of fish", "小袋鱼干"),
    506: ("Big bag of fish", "大袋鱼干"),
    507: ("Basket of fish", "一筐鱼干"),
    508: ("Boatload of fish", "一船鱼干"),
    509: ("Mint", "薄荷"),
    510: ("Bunch of mint", "薄荷束"),
    511: ("Basket of mint", "薄荷篮"),
    512: ("Mint garden", "薄荷园"),
    513: ("Shield", "护盾"),
    514: ("Bomb", "炸弹"),
    515: ("Freeze", "冰冻"),
    516: ("Three bombs", "三连炸弹"),
})

# (screen, widget type, path, English caption)
UI_TEXTS = [
    ("SetingLayer", "TextBMFont", "music_text", "Music"),
    ("SetingLayer", "TextBMFont", "sound_text", "Sound"),
    ("SetingLayer", "TextBMFont", "rate_text", "Rate us"),
    ("RoleUpLvDialog", "TextBMFont", "lv_caption", "Level"),
    # the achievement screen
    ("AchievementLayer", "TextBMFont", "title_text", "Achievements"),
    # the daily sign-in
    ("SignLayer", "TextBMFont", "title_text", "Daily sign-in"),
    ("SignLayer", "TextBMFont", "sign_bt/sign_text", "Sign in"),
    # the rankings panel's invite page (paths from "csb/Fragment_Invite.csb")
    ("GameRankLayer_invite", "TextBMFont", "Panel_friend/Text_invite_tip", "Connect and see who is the strongest!"),
    ("GameRankLayer_invite", "TextBMFont", "Panel_friend/Button_connect_facebook/Text_connect", "Connect"),
    ("GameRankLayer_invite", "TextBMFont", "Panel_friend/Button_invite_facebook/Text_invite", "Invite friends"),
]


def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<texts>"]
    for tid in sorted(TEXTS):
        en, zh = TEXTS[tid]
        lines.append('  <sample id="%d" en=%s zh=%s/>' % (tid, quoteattr(en), quoteattr(zh)))
    lines.append("</texts>")
    write("assets/xml/gameText.xml", "\n".join(lines) + "\n")

    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<uiTexts>"]
    for i, (name, kind, path, value) in enumerate(UI_TEXTS, start=1):
        lines.append('  <ui id="%d" name=%s type=%s path=%s value=%s/>' % (i, quoteattr(name), quoteattr(kind),
                                                                           quoteattr(path), quoteattr(value)))
    lines.append("</uiTexts>")
    write("assets/en_US/xml/uiTextContent.xml", "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
