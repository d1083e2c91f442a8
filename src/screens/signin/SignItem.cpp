/*
 * Builds one day tile from its layout and the reward table, then restyles it as the sign-in state
 * changes. init fills in what stays fixed for the day (icon, count, glow), and changeItem sets
 * what depends on the current day. The reward is kept in m_reward, which both of them and
 * dayCaption read, so init has to run first.
 */
#include "screens/signin/SignItem.h"

#include "data/XMLData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/ScreenUi.h"
#include "services/GameText.h"

using namespace engine;
using screenui::seek;

namespace {
// A node the layout lacks is skipped silently.
void show(Node* root, const std::string& name, bool on) {
    if (Node* n = seek(root, name)) n->setVisible(on);
}
}  // namespace

// The item joins the autorelease pool only once init has succeeded; a failed one is deleted here
// and the caller gets null.
SignItem* SignItem::create(int day) {
    auto* item = new SignItem();
    if (item->init(day)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

std::string SignItem::getIcon(int kind) {
    switch (kind) {
        case 1: return "res/SignLayer/mint_0.png";
        case 3: return "res/SignLayer/fish_0.png";
        case 4: return "res/SignLayer/coin_0.png";
        case 5: return "res/SignLayer/exp.png";
        case 7: return "res/SignLayer/catSkinRed.png";
        case 8: return "res/SignLayer/catSkinBlue.png";
        case 9: return "res/SignLayer/skill_Shield.png";
        case 10: return "res/SignLayer/skill_Bomb.png";
        case 11: return "res/SignLayer/skill_Frozen.png";
        default: return "";
    }
}

// Puts the day number in place of the first "%d"; a text "Day %d" on day 3 becomes "Day 3". A text
// without the mark is returned unchanged.
std::string SignItem::dayCaption() const {
    std::string text = GameText::getInstance()->getText(1010);
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(m_reward.day));
    return text;
}

bool SignItem::init(int day) {
    if (!Layer::init()) return false;
    m_day = day;
    m_root = ui::LayoutLoader::createNode(kLayout);
    if (!m_root) {
        log("SignItem: %s cannot be loaded", kLayout);
        return false;
    }
    addChild(m_root);
    setContentSize(m_root->getContentSize());
    // Has to come before the caption and the icon are set, since both are derived from m_reward.
    m_reward = XMLData::getInstance()->getSignReward(day);

    show(m_root, "light", m_reward.isdouble);
    show(m_root, "double", m_reward.isdouble);
    if (Node* light = seek(m_root, "light")) light->runAction(RepeatForever::create(RotateBy::create(5.f, 360.f)));
    if (auto* caption = seek<ui::TextWidgetBase>(m_root, "day_text")) caption->setString(dayCaption());
    if (Node* image = seek(m_root, "reward_image")) {
        const std::string icon = getIcon(m_reward.type);
        if (m_reward.type > 0 && !icon.empty()) {
            // The picture may be a plain sprite or an image view, and each loads its texture
            // through a different call.
            if (auto* sprite = dynamic_cast<Sprite*>(image)) sprite->setTexture(icon);
            else if (auto* view = dynamic_cast<ui::ImageView*>(image)) view->loadTexture(icon);
        } else {
            image->setVisible(false);
        }
        image->setPositionY(image->getPositionY() - 10.f);
    }
    if (auto* count = seek<ui::TextWidgetBase>(m_root, "num_text")) count->setString(std::to_string(m_reward.num));
    show(m_root, "can_sign", false);
    if (auto* back = seek<ui::Widget>(m_root, "back_bg")) back->setTouchEnabled(false);
    return true;
}

// Can be called again on the same tile: the backdrop goes back to blank first, and only a due
// sign-in on this very day puts the highlighted one over it. Right after a sign-in the screen
// passes the following day as currentDay, so the tile loses its highlight and gets its day caption
// back.
void SignItem::changeItem(bool isSigned, bool canSign, int currentDay) {
    show(m_root, "sure_image", isSigned);
    show(m_root, "color", isSigned);
    auto* back = seek<ui::ImageView>(m_root, "back_bg");
    if (back) back->loadTexture("res/SignLayer/blank.png");
    auto* caption = seek<ui::TextWidgetBase>(m_root, "day_text");
    if (canSign && m_day == currentDay) {
        // dark brown on today's orange tile, the pale gold of the others on theirs
        if (caption) {
            caption->setString(GameText::getInstance()->getText(1007));
            caption->setColor(kTodayCaption);
        }
        if (back) back->loadTexture("res/SignLayer/cur.png");
    } else if (caption) {
        caption->setString(dayCaption());
        caption->setColor(kDayCaption);
    }
    // A kind below 1 has no reward to count, matching the picture that init hid.
    if (m_reward.type < 1) show(m_root, "num_text", false);
}
