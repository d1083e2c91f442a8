#!/usr/bin/python3
"""Draws the rankings panel: its frame, tabs and titles (Chinese and, under
en_US/, English), the rows of the list, the medals of the first three, the
icon frames and the default profile picture, the invite page's pictures, and
writes the panel's layouts ("csb/RankLayer.csb", "csb/Fragment_Invite.csb",
"csb/rankitem_0.csb", "csb/rankitem_1.csb").

With --profiles DIR it also draws a few friends' profile pictures into DIR,
laid out as the picture service serves them (DIR/v2.5/<id>/picture), for a
local server to hand out (tools/rankings-demo.sh).

Same style and helpers as main_screens_art.py. Run from anywhere:

    /usr/bin/python3 assets/src/rank_art.py
"""

import importlib.util
import json
import math
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("main_screens_art", os.path.join(HERE, "main_screens_art.py"))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)
Pic, out, BOLD, CJK = art.Pic, art.out, art.BOLD, art.CJK
GOLD, ORANGE, BROWN, WHITE, MINT, DARK_MINT, CREAM = (art.GOLD, art.ORANGE, art.BROWN, art.WHITE, art.MINT,
                                                       art.DARK_MINT, art.CREAM)

BASE = "res/RankLayer/"
PANEL_W, PANEL_H = 596, 800
ROW_W, ROW_H = 432, 118
PANEL_BLUE = (43, 53, 110, 255)
INNER_BLUE = (30, 38, 86, 255)
ROW_BLUE = (52, 64, 130, 255)
SOCIAL = (59, 89, 152, 255)
SILVER = (200, 208, 222, 255)
BRONZE = (205, 127, 50, 255)


def panel():
    # the frame leaves the picture's lowest BOTTOM points clear, so that the
    # pages (placed from the picture's corner) sit in the frame's middle
    bottom = 44
    p = Pic(PANEL_W, PANEL_H)
    p.rect(8, 14, PANEL_W, PANEL_H - bottom, (0, 0, 0, 90), radius=44)
    p.rect(0, 0, PANEL_W - 4, PANEL_H - bottom - 14, PANEL_BLUE, radius=44, outline=WHITE, width=6)
    # the page's well under the tabs
    p.rect(62, 120, 534, PANEL_H - 96, INNER_BLUE, radius=26)
    # paw prints along the bottom edge
    for x in (120, 210, 386, 476):
        art.icon_paw(p, x, PANEL_H - bottom - 36, 22, col=(78, 94, 168, 255))
    p.save(BASE + "rank_bg_1.png")
    p = Pic(96, 96)
    p.circle(48, 50, 42, (0, 0, 0, 70))
    p.circle(48, 48, 42, (231, 76, 60, 255), outline=WHITE, width=5)
    p.line([(32, 32), (64, 64)], WHITE, 9)
    p.line([(64, 32), (32, 64)], WHITE, 9)
    p.save(BASE + "rank_btn_close.png")


def tab(text, font, up):
    p = Pic(214, 70)
    fill = ORANGE if up else (66, 80, 150, 255)
    rim = WHITE if up else (120, 140, 220, 255)
    p.rect(2, 6, 212, 70, (0, 0, 0, 60), radius=22)
    p.rect(0, 0, 212, 64, fill, radius=22, outline=rim, width=4)
    if up:
        p.ellipse(30, 6, 182, 24, (255, 255, 255, 55))
    size = 30 if font == CJK else 24
    p.text(106, 31, text, size, WHITE if up else (190, 200, 235, 255), font=font, stroke=1.5 if up else 0,
           stroke_fill=BROWN if up else None)
    return p


def title(text, font):
    p = Pic(300, 76)
    p.rect(0, 0, 300, 76, (66, 80, 150, 255), radius=36)
    p.star(40, 38, 18, GOLD, outline=BROWN, width=2)
    p.star(260, 38, 18, GOLD, outline=BROWN, width=2)
    p.text(150, 36, text, 34 if font == CJK else 23, CREAM, font=font, stroke=1.5, stroke_fill=BROWN)
    return p


def tabs_and_titles():
    for folder, font, friends, rank, invite_title, rank_title in (
            ("", CJK, "邀请好友", "好友排行", "邀请好友", "排行榜"),
            ("en_US/", BOLD, "FRIENDS", "RANKING", "Invite friends", "Rankings")):
        tab(friends, font, True).save(folder + BASE + "rank_label_friends_up.png")
        tab(friends, font, False).save(folder + BASE + "rank_label_friends_down.png")
        tab(rank, font, True).save(folder + BASE + "rank_label_rank_up.png")
        tab(rank, font, False).save(folder + BASE + "rank_label_rank_down.png")
        title(invite_title, font).save(folder + BASE + "rank_title_invite.png")
        title(rank_title, font).save(folder + BASE + "rank_title_rank.png")


def rows():
    p = Pic(ROW_W, ROW_H)
    p.rect(0, 4, ROW_W, ROW_H, (0, 0, 0, 60), radius=24)
    p.rect(0, 0, ROW_W, ROW_H - 6, ROW_BLUE, radius=24)
    p.save(BASE + "rank_invite_item_bg.png")
    # the player's own row: warm, with a gold rim
    p = Pic(ROW_W, ROW_H)
    p.rect(0, 4, ROW_W, ROW_H, (0, 0, 0, 60), radius=24)
    p.rect(0, 0, ROW_W, ROW_H - 6, (120, 78, 40, 255), radius=24, outline=GOLD, width=4)
    p.ellipse(40, 6, ROW_W - 40, 26, (255, 255, 255, 30))
    p.save(BASE + "rank_invite_item_bg_1.png")
    # medals of the first three
    for rank, color, rim in ((1, GOLD, (214, 137, 16, 255)), (2, SILVER, (130, 140, 160, 255)),
                             (3, BRONZE, (140, 80, 30, 255))):
        p = Pic(72, 84)
        p.poly([(18, 0), (32, 0), (42, 34), (28, 38)], (231, 76, 60, 255))
        p.poly([(54, 0), (40, 0), (30, 34), (44, 38)], (52, 152, 219, 255))
        p.circle(36, 52, 28, color, outline=rim, width=4)
        p.circle(36, 52, 19, None, outline=(255, 255, 255, 120), width=2)
        p.text(36, 52, str(rank), 26, WHITE, stroke=2, stroke_fill=rim)
        p.save(BASE + "rank_label_%d.png" % rank)
    # icon frames: a ring round the 44-point picture
    for name, ring, glow in (("rank_user_icon_bg.png", (120, 140, 220, 255), None),
                             ("rank_user_icon_bg_topuser.png", GOLD, (255, 220, 120, 90))):
        p = Pic(108, 108)
        if glow:
            p.circle(54, 54, 53, glow)
        p.circle(54, 54, 50, ring)
        p.circle(54, 54, 45, INNER_BLUE)
        if glow:
            p.star(54, 8, 10, WHITE, outline=BROWN, width=1.5)
        p.save(BASE + name)
    # the default picture: a grey cat face in the circle
    p = Pic(88, 88)
    p.circle(44, 44, 44, (84, 98, 150, 255))
    art.icon_cat(p, 44, 50, 66, col=(200, 208, 228, 255), eye=(84, 98, 150, 255))
    p.save(BASE + "rank_user_icon_custom.png")
    # the score's little star
    p = Pic(30, 30)
    p.star(15, 16, 14, GOLD, outline=BROWN, width=1.5)
    p.save(BASE + "rank_score_icon.png")


def invite_art():
    # friends round a cat: a row of three discs
    p = Pic(400, 190)
    p.ellipse(20, 150, 380, 186, (0, 0, 0, 60))
    for cx, cy, r, col in ((95, 100, 56, (84, 98, 150, 255)), (305, 100, 56, (84, 98, 150, 255)),
                           (200, 88, 76, ORANGE)):
        p.circle(cx, cy, r, col, outline=WHITE, width=5)
        art.icon_cat(p, cx, cy + r * 0.1, r * 1.5, col=WHITE if col == ORANGE else (200, 208, 228, 255),
                     eye=col)
    for x, y in ((30, 30), (370, 40), (150, 14), (262, 18)):
        p.star(x, y, 10, GOLD)
    p.save(BASE + "rank_invite_pic.png")
    # the connect button: social blue with a chain link
    p = Pic(360, 96)
    p.rect(2, 10, 358, 96, (0, 0, 0, 70), radius=40)
    p.rect(0, 0, 360, 88, SOCIAL, radius=40, outline=WHITE, width=5)
    p.ellipse(50, 8, 310, 30, (255, 255, 255, 45))
    p.circle(56, 44, 28, WHITE)
    p.rect(40, 36, 62, 52, None, radius=8, outline=SOCIAL, width=5)
    p.rect(50, 36, 72, 52, None, radius=8, outline=SOCIAL, width=5)
    p.save(BASE + "rank_btn_connect.png")
    # the invite button: mint with a figure and a plus
    p = Pic(360, 96)
    p.rect(2, 10, 358, 96, (0, 0, 0, 70), radius=40)
    p.rect(0, 0, 360, 88, MINT, radius=40, outline=WHITE, width=5)
    p.ellipse(50, 8, 310, 30, (255, 255, 255, 45))
    p.circle(56, 44, 28, WHITE)
    p.circle(52, 36, 8, DARK_MINT)
    p.ellipse(38, 46, 66, 64, DARK_MINT)
    p.line([(68, 30), (68, 44)], DARK_MINT, 4)
    p.line([(61, 37), (75, 37)], DARK_MINT, 4)
    p.save(BASE + "rank_btn_invite.png")


# ---------------------------------------------------------------- layouts

NAME_FONT = "game/guide/doalogchat.fnt"
NUMBER_FONT = "res/GamingLayer/vornpawFont.fnt"


def row_children(highlight):
    """The widgets of one row, in a 440 x 125 box with its origin at the
    bottom left."""
    return [
        {"type": "Sprite", "name": "rank_invite_item_bg_1",
         "sprite": BASE + ("rank_invite_item_bg_1.png" if highlight else "rank_invite_item_bg.png"),
         "position": [220, 62]},
        {"type": "Sprite", "name": "rank_label_no", "sprite": BASE + "rank_label_1.png", "position": [48, 62],
         "visible": False, "zOrder": 1},
        {"type": "TextBMFont", "name": "BitmapFontLabel_rankno", "font": NUMBER_FONT, "text": "-",
         "position": [48, 62], "scale": 0.8, "zOrder": 1},
        {"type": "Sprite", "name": "rank_user_icon_bg", "sprite": BASE + "rank_user_icon_bg.png",
         "position": [136, 62], "zOrder": 1},
        {"type": "Sprite", "name": "rank_user_icon_custom", "sprite": BASE + "rank_user_icon_custom.png",
         "position": [136, 62], "zOrder": 2},
        {"type": "TextBMFont", "name": "BitmapFontLabel_name", "font": NAME_FONT, "text": "",
         "position": [204, 80], "anchor": [0, 0.5], "scale": 0.9, "zOrder": 1},
        {"type": "Sprite", "name": "rank_score_icon", "sprite": BASE + "rank_score_icon.png",
         "position": [218, 38], "zOrder": 1},
        {"type": "TextBMFont", "name": "BitmapFontLabel_score", "font": NUMBER_FONT, "text": "0",
         "position": [240, 38], "anchor": [0, 0.5], "scale": 0.7, "zOrder": 1},
    ]


def write_layout(path, comment, node):
    with open(out(path), "w") as f:
        f.write("// %s Written by assets/src/rank_art.py.\n" % comment)
        json.dump(node, f, indent=1, ensure_ascii=False)
        f.write("\n")


def layouts():
    write_layout("csb/RankLayer.csb", "The rankings panel: frame, tabs, title and close button; the pages go "
                 "into rank_bg_1.", {
        "type": "Node", "name": "RankLayer", "size": [720, 1280],
        "children": [
            {"type": "Sprite", "name": "rank_bg_1", "sprite": BASE + "rank_bg_1.png", "position": [360, 620],
             "children": [
                 {"type": "Sprite", "name": "rank_title", "sprite": BASE + "rank_title_invite.png",
                  "position": [296, 736]},
                 {"type": "Button", "name": "Button_rank_close", "normal": BASE + "rank_btn_close.png",
                  "position": [566, 760], "pressedAction": True},
                 {"type": "ImageView", "name": "Image_tab_friend", "image": BASE + "rank_label_friends_up.png",
                  "position": [190, 676], "touchEnabled": True},
                 {"type": "ImageView", "name": "Image_tab_rank", "image": BASE + "rank_label_rank_down.png",
                  "position": [406, 676], "touchEnabled": True},
             ]},
        ]})
    write_layout("csb/Fragment_Invite.csb", "The invite page (440 x 560).", {
        "type": "Panel", "name": "Fragment_Invite", "size": [440, 560],
        "children": [
            {"type": "Panel", "name": "Panel_friend", "size": [440, 560], "children": [
                {"type": "Sprite", "name": "rank_invite_pic", "sprite": BASE + "rank_invite_pic.png",
                 "position": [220, 440]},
                {"type": "TextBMFont", "name": "Text_invite_tip", "font": NAME_FONT,
                 "text": "连接社交账号，和好友比一比谁的战力更高！", "position": [220, 312], "scale": 0.8},
                {"type": "Button", "name": "Button_connect_facebook", "normal": BASE + "rank_btn_connect.png",
                 "position": [220, 220], "pressedAction": True, "children": [
                     {"type": "TextBMFont", "name": "Text_connect", "font": NAME_FONT, "text": "连接账号",
                      "position": [200, 46]}]},
                {"type": "Button", "name": "Button_invite_facebook", "normal": BASE + "rank_btn_invite.png",
                 "position": [220, 100], "pressedAction": True, "children": [
                     {"type": "TextBMFont", "name": "Text_invite", "font": NAME_FONT, "text": "邀请好友",
                      "position": [200, 46]}]},
            ]},
        ]})
    write_layout("csb/rankitem_0.csb", "The player's own row; its origin is the row's centre.", {
        "type": "Node", "name": "rankitem_0",
        "children": [dict(c, position=[c["position"][0] - 220, c["position"][1] - 62]) for c in row_children(True)]
        + [{"type": "TextBMFont", "name": "BitmapFontLabel_1", "font": NUMBER_FONT, "text": "best:0",
            "position": [20, -24], "anchor": [0, 0.5], "scale": 0.7, "zOrder": 1}]})
    write_layout("csb/rankitem_1.csb", "One row of the friends' list (440 x 125, origin bottom left).", {
        "type": "Node", "name": "rankitem_1", "size": [440, 125], "children": row_children(False)})


def fix_self_row():
    """The own row shows "best:" where the friends show their score."""
    path = out("csb/rankitem_0.csb")
    text = open(path).read()
    head, body = text.split("\n", 1)
    node = json.loads(body)
    node["children"] = [c for c in node["children"]
                        if c["name"] not in ("BitmapFontLabel_score", "rank_score_icon")]
    node["children"][0]["sprite"] = BASE + "rank_invite_item_bg_1.png"
    for c in node["children"]:
        if c["name"] == "BitmapFontLabel_name":
            c["text"] = "我"
    write_layout("csb/rankitem_0.csb", "The player's own row; its origin is the row's centre.", node)


# ---------------------------------------------------------------- demo friends

FRIEND_COLOURS = [(231, 76, 60), (52, 152, 219), (46, 204, 113), (155, 89, 182), (241, 196, 15),
                  (230, 126, 34), (26, 188, 156)]


def profiles(folder, ids):
    """One 128 x 128 picture a friend: a coloured disc with a cat face."""
    for i, uid in enumerate(ids):
        r, g, b = FRIEND_COLOURS[i % len(FRIEND_COLOURS)]
        p = Pic(128, 128)
        p.rect(0, 0, 128, 128, (r, g, b, 255))
        p.circle(64, 150, 70, (255, 255, 255, 60))
        art.icon_cat(p, 64, 70, 100, col=(255, 246, 230, 255), eye=(r // 2, g // 2, b // 2, 255))
        img = p.img.resize((128, 128), Image.LANCZOS).convert("RGB")
        path = os.path.join(folder, "v2.5", uid, "picture")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        img.save(path, format="PNG" if i % 2 == 0 else "JPEG", quality=90)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "--profiles":
        profiles(sys.argv[2], sys.argv[3:])
        sys.exit(0)
    panel()
    tabs_and_titles()
    rows()
    invite_art()
    layouts()
    fix_self_row()
    print("rank art written under", art.ASSETS)
