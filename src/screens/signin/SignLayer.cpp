/*
 * Runs the daily sign-in screen: it works out whether a sign-in is due and which cycle day it
 * gives, lays out the tiles for that half of the cycle, and pays the reward on a tap. The progress
 * lives in two saved values, the encoded day number and the time of the last sign-in, which the
 * static methods read and buttonHandle writes. init must set m_canSign, m_currentDay and m_scroll
 * before initItem, which uses all three.
 */
#include "screens/signin/SignLayer.h"

#include <cstdlib>

#include "app/GameClock.h"
#include "app/NodeMsg.h"
#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/XMLData.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/dialogs/RoleUpLvDialog.h"
#include "screens/signin/SignItem.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/LocaleManager.h"

using namespace engine;

SignLayer* SignLayer::create() { return createAutoreleased<SignLayer>(); }

// Shifts the time by 8 hours (28800 s) and counts whole days of 86400 s. Second 57599 is still day
// 0, while 57600, which is 16:00 UTC, is already day 1.
int64_t SignLayer::calendarDay(int64_t seconds) { return (seconds + 28800) / 86400; }

bool SignLayer::isNextSignDay() {
    // A saved text without a number reads as 0, so with a present-day clock the sign-in is due.
    const int64_t last = std::atoll(GameConfig::getInstance()->getSaveLastSignTime().c_str());
    const int64_t now = GameClock::nowSeconds();
    return now >= last && calendarDay(last) != calendarDay(now);
}

int SignLayer::currentCycleDay() {
    // Undoes the encoding 2 * day + 100 and steps to the next day: a saved 106 means day 3 was
    // signed, so the result is 4. Numbers past the table's end or below 1 start the cycle again at
    // day 1.
    int day = (GameConfig::getInstance()->getSaveSignNum() - 100) / 2 + 1;
    if (day > XMLData::getInstance()->getSignAllDay() || day < 1) day = 1;
    return day;
}

bool SignLayer::init() {
    if (!Layer::init()) return false;
    setName("SignLayer");
    if (BarrierLayer* barrier = BarrierLayer::create()) {
        barrier->setScale(10.f);
        addChild(barrier);
    }
    m_canSign = isNextSignDay();
    m_currentDay = currentCycleDay();

    Node* root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        log("SignLayer: %s cannot be loaded", kLayout);
        return false;
    }
    addChild(root);
    LocaleManager::getInstance()->translateUIContent("SignLayer", root, nullptr);
    m_close = ui::LayoutLoader::seekNodeByName<ui::Button>(root, "close_bt");
    m_sign = ui::LayoutLoader::seekNodeByName<ui::Button>(root, "sign_bt");
    for (ui::Button* button : {m_close, m_sign})
        if (button)
            button->addTouchEventListener([this, button](Ref*, ui::Widget::TouchEventType t) { buttonHandle(button, t); });
    if (m_sign) {
        m_sign->setBright(m_canSign);
        m_sign->setTouchEnabled(m_canSign);
    }
    m_scroll = ui::LayoutLoader::seekNodeByName<ui::ScrollView>(root, "item_scr");
    initItem();
    DialogAction::openDialog(this);
    return true;
}

void SignLayer::initItem() {
    if (!m_scroll) {
        log("SignLayer: no scroll view \"item_scr\" in %s", kLayout);
        return;
    }
    // This tile only serves to measure the grid; it is never added to the screen and goes with the
    // autorelease pool.
    SignItem* probe = SignItem::create(1);
    if (!probe) return;
    const int w = static_cast<int>(probe->getContentSize().width);
    const int h = static_cast<int>(probe->getContentSize().height);
    const int r = h + 11;
    const int half = XMLData::getInstance()->getSignAllDay() / 2;
    const Size view = m_scroll->getContentSize();
    // Up to 11 tiles keep the view's own height. Above that the container gets half / 3 + 1 rows,
    // so half = 15 gives 6 rows.
    const float height = half > 11 ? static_cast<float>(r * (half / 3 + 1)) : view.height;
    m_scroll->setInnerContainerSize(Size(view.width, height));

    // With half = 15, days 1 to 15 give page 0 and days 16 to 30 give page 1; dividing by half
    // alone would put day 15 on page 1.
    const int page = m_currentDay / (half + 1);
    float x = 11.f;
    float y = height - static_cast<float>(r);
    for (int day = page * half + 1; day <= page * half + half; ++day) {
        SignItem* item = SignItem::create(day);
        if (!item) continue;
        item->setPosition(x, y);
        item->changeItem(day < m_currentDay, m_canSign, m_currentDay);
        m_scroll->addChild(item);
        m_items[day] = item;
        x += static_cast<float>(w + 11);
        // Rows break on the day number, three tiles to a row, and y falls because the container's
        // origin is at the bottom.
        if (day % 3 == 0) {
            x = 11.f;
            y -= static_cast<float>(r);
        }
    }
}

void SignLayer::buttonHandle(Node* sender, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED) return;
    GameConfig* config = GameConfig::getInstance();
    if (config->getSoundOn()) GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
    if (sender == m_close) {
        DialogAction::closeDialog(this);
        return;
    }
    if (sender != m_sign) return;
    // the button is only live while a sign-in is due; a second tap within
    // the same opening finds it spent
    if (!m_canSign) return;
    auto found = m_items.find(m_currentDay);
    if (found == m_items.end()) return;
    // m_canSign is still true here, so the day after is passed to keep this tile from being drawn
    // as today's.
    found->second->changeItem(true, m_canSign, m_currentDay + 1);
    // The form currentCycleDay decodes: day 3 is stored as 106. Change the two together.
    const int encoded = 2 * m_currentDay + 100;
    config->setSaveSignNum(encoded);
    GameConfig::setIntegerForKey(GameData::getInstance(), SaveKeys::SignNum, encoded);
    const std::string now = std::to_string(GameClock::nowSeconds());
    config->setSaveLastSignTime(now);
    GameConfig::setStringForKey(GameData::getInstance(), SaveKeys::LastSignTime, now.c_str());
    m_canSign = false;
    m_sign->setBright(false);
    m_sign->setTouchEnabled(false);
    // m_currentDay has not moved on, so this pays the day just signed. The message follows the
    // reward so that listeners read the new amounts.
    getSignReward();
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
}

// Pays the reward of m_currentDay, with the number doubled on a double day: 5 becomes 10. Kinds 9
// to 11 are skills, counted under the skill's id and stored separately; a kind not listed gives
// nothing.
void SignLayer::getSignReward() {
    const SignReward reward = XMLData::getInstance()->getSignReward(m_currentDay);
    const int count = reward.isdouble ? 2 * reward.num : reward.num;
    GameConfig* config = GameConfig::getInstance();
    switch (reward.type) {
        case 1:
        case 3:
        case 4:
        case 7:
        case 8:
            config->addGameItem(static_cast<GameItem>(reward.type), count);
            break;
        case 5:
            if (RoleUpLvDialog* up = RoleUpLvDialog::create(count)) addChild(up, 10);
            config->addGameItem(static_cast<GameItem>(5), count);
            break;
        case 9:
        case 10:
        case 11:
            config->changeSkillNum(config->getSkillInfoByGameItem(static_cast<GameItem>(reward.type)).id, count);
            config->storeSkillNum();
            break;
        default:
            break;
    }
}
