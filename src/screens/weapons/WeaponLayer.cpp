/*
 * Builds the weapon screen from a carousel and a loaded layout, and keeps both in step with the
 * player's weapons. changeShowWeapon is the central redraw: the carousel calls it when it settles,
 * and so do the wear and buy buttons and the closing upgrade dialog. It records the shown id in
 * m_selectedId, which the buttons then act on. Ownership, money and worn weapons live in
 * GameConfig and are read afresh on a redraw, while the purse figures follow ResourceChanged
 * messages.
 */
#include "screens/weapons/WeaponLayer.h"

#include <algorithm>
#include <cstdio>

#include "app/ButtonListenerAction.h"
#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "data/XMLData.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/main/GameMainScene.h"
#include "screens/store/PromptLayer.h"
#include "screens/weapons/RollingWeaponMenu.h"
#include "screens/weapons/WeaponItem.h"
#include "screens/weapons/WeaponUpgradeLayer.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;
using namespace screenui;

namespace {
const char* const kClick = GameSounds::kButtonClick;
// the screen's open animation runs first
constexpr float kGuideAfterOpen = DialogAction::kTime + 0.1f;

std::string num(int n) { return std::to_string(n); }
// Touch and brightness change together, so a button that looks grey also ignores touches. A widget
// the layout lacks is skipped.
void setOn(ui::Widget* w, bool on) {
    if (!w) return;
    w->setTouchEnabled(on);
    w->setBright(on);
}
}  // namespace

WeaponLayer* WeaponLayer::create(bool fromMainScene) { return createAutoreleased<WeaponLayer>(fromMainScene); }

bool WeaponLayer::init(bool fromMainScene) {
    if (!Layer::init()) return false;
    m_fromMainScene = fromMainScene;
    m_closeFun = nullptr;
    setName("WeaponLayer");
    const Size win = Director::getInstance()->getWinSize();
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);
    if (Sprite* bg = Sprite::create("res/WeaponLayer/background.png")) {
        bg->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(bg);
    }

    // the carousel, one item per real weapon (record 0 only scales the bars)
    m_menu = RollingWeaponMenu::create();
    m_menu->setPosition(Vec2(win.width / 2, win.height / 2 + 100));
    m_menu->setShowWeaponCallback([this](int id) { changeShowWeapon(id); });
    addChild(m_menu);
    const int n = XMLData::getInstance()->getWeaponAllNum();
    // Ids count from 1 and carousel positions from 0, so weapon 1 is the item at index 0.
    for (int i = 1; i < n; ++i) {
        WeaponData* data = XMLData::getInstance()->getWeaponData(i);
        if (!data) {
            log("WeaponLayer: weapon %d is missing from the weapon table", i);
            continue;
        }
        WeaponItem* item = WeaponItem::create(i);
        // Keyed by weapon id, so that changeShowWeapon and the wear button can reach an item
        // without asking the carousel.
        m_items[i] = item;
        // the weapon's show picture (an armature export can take its place)
        Node* show = Sprite::create("res/WeaponLayer/show_" + data->getStyle() + ".png");
        if (!show) show = Sprite::create("game/weapon/" + data->getIconStyle());
        if (show) item->setItemArmatrue(show);
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_menu->addMenuItem(item);
    }
    m_menu->reset();
    m_menu->updatePosition();

    m_root = loadLayout("WeaponLayer", "cbcsb/WeaponLayer.csb", "WeaponLayerCsb", "; the screen shows only its carousel");
    addChild(m_root);
    m_unlockText = seek<ui::TextWidgetBase>(m_root, "bf_jsdj");
    if (m_unlockText) m_unlockText->setScale(0.89f);
    m_price = seek<ui::TextWidgetBase>(m_root, "bf_jsjb");
    m_priceIcon = seek<ui::ImageView>(m_root, "i_jsjb");
    m_back = seek<ui::Button>(m_root, "backBtn");
    m_upLv = seek<ui::Button>(m_root, "upLvButton");
    m_wear = seek<ui::Button>(m_root, "wearButton");
    // All three share one handler that tells them apart by node name, so the names sought here
    // must stay equal to the ones buttonHandle compares.
    for (ui::Button* b : {m_back, m_upLv, m_wear})
        if (b) ButtonListenerAction(b, [this, b] { buttonHandle(b); }, kClick);

    m_buy = ui::Button::create("res/WeaponLayer/deblocking.png");
    // This button is made in code, not in the layout; without this name buttonHandle would not
    // recognise it.
    m_buy->setName("unLockButton");
    m_buy->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_buy->setPosition(Vec2(360, 80));
    m_buy->setScale(1.2f);
    ButtonListenerAction(m_buy, [this] { buttonHandle(m_buy); }, kClick);
    m_root->addChild(m_buy);

    setText(seek<ui::TextWidgetBase>(m_root, "atkPowerText"), text(7));
    setText(seek<ui::TextWidgetBase>(m_root, "atkSpeedText"), text(8));
    setText(seek<ui::TextWidgetBase>(m_root, "bulletNumText"), text(9));
    setText(seek<ui::TextWidgetBase>(m_root, "wuqi_text"), text(10));
    m_name = seek<ui::TextWidgetBase>(m_root, "name");
    m_level = seek<ui::TextWidgetBase>(m_root, "weaponLevel");
    m_values[0] = seek<ui::TextWidgetBase>(m_root, "atkPower_text");
    m_values[1] = seek<ui::TextWidgetBase>(m_root, "atkSpeed_text");
    m_values[2] = seek<ui::TextWidgetBase>(m_root, "bulletNum_text");
    m_gold = seek<ui::TextWidgetBase>(m_root, "gold_num");
    m_fish = seek<ui::TextWidgetBase>(m_root, "fish_num");
    m_lock = seek<ui::ImageView>(m_root, "LockImage");
    m_barBgs[0] = seek<Node>(m_root, "atkPower_bg");
    m_barBgs[1] = seek<Node>(m_root, "atkSpeed_bg");
    m_barBgs[2] = seek<Node>(m_root, "bulletNum_bg");
    m_bars[0] = seek<ui::LoadingBar>(m_root, "power_bar");
    m_bars[1] = seek<ui::LoadingBar>(m_root, "speed_bar");
    m_bars[2] = seek<ui::LoadingBar>(m_root, "num_bar");

    m_bonusPanel = seek<Node>(m_root, "P_fj");
    if (m_bonusPanel) {
        // Stays hidden until changeShowWeapon finds a weapon that has the bonus.
        m_bonusPanel->setVisible(false);
        m_bonusBar = seek<ui::LoadingBar>(m_bonusPanel, "lb_fj");
        m_bonusValue = seek<ui::TextWidgetBase>(m_bonusPanel, "fnt_fj");
        setText(seek<ui::TextWidgetBase>(m_bonusPanel, "fnt_fjm"), text(24));
        setText(seek<ui::TextWidgetBase>(m_bonusPanel, "fnt_fjsx"), text(23));
    }

    for (int k = 0; k < 3; ++k) {
        m_slots[k] = seek<ui::ImageView>(m_root, "weapon" + num(k + 1));
        m_slotNames[k] = seek<ui::TextWidgetBase>(m_root, "name" + num(k + 1));
        if (!m_slots[k]) continue;
        m_slots[k]->setTouchEnabled(true);
        // k is captured by value, as the listener runs long after the loop variable is gone.
        m_slots[k]->addTouchEventListener([this, k](Ref*, ui::Widget::TouchEventType e) {
            if (e == ui::Widget::TouchEventType::ENDED) wornSlotTouched(k);
        });
    }

    // Has to follow the widget lookups above, because it fills widgets through the member pointers
    // and skips the null ones. It also stops the idle movement of the items other than weapon 1.
    changeShowWeapon(1);
    updateTextShow();
    swallowTouches(this);
    DialogAction::openDialog(this);
    return true;
}

void WeaponLayer::onEnter() {
    Layer::onEnter();
    // the tutorial's steps here, once the screen has popped in
    GameGuideLayer::addToScreen(m_root, "WeaponLayer", kGuideAfterOpen);
}

void WeaponLayer::onExit() {
    // The main scene's top bar is refreshed only if the screen was opened from there and its
    // parent really is a GameMainScene; for another parent the cast gives null and the step is
    // skipped.
    if (m_fromMainScene)
        if (auto* hub = dynamic_cast<GameMainScene*>(getParent())) hub->updateTopLayer();
    tellClosed(m_closeFun, "WeaponLayer");
    Layer::onExit();
}

// The upgrade dialog reports its name from its onExit. Other names are ignored, and the guide gets
// no delay here because the screen is already open.
void WeaponLayer::childCloseCB(const std::string& name) {
    if (name != "UpLvLayer") return;
    // the figures may have grown while the dialog was open
    changeShowWeapon(m_selectedId);
    // and the tutorial goes on here
    GameGuideLayer::addToScreen(m_root, "WeaponLayer", 0.f);
}

void WeaponLayer::updateTextShow() { showPurse(m_gold, m_fish); }

// Both a purchase here and a paid upgrade in the dialog send ResourceChanged, which is how the
// purse figures follow the money.
void WeaponLayer::exeMsg(MsgType type, int, Node*) {
    if (type == ResourceChanged) updateTextShow();
}

void WeaponLayer::wornSlotTouched(int slot) {
    const std::vector<int>& worn = GameConfig::getInstance()->getWearWeaponVec();
    // A slot past the end of the worn list is empty, so touching it does nothing: with two weapons
    // worn, slot 2 is ignored.
    if (slot < 0 || slot >= static_cast<int>(worn.size()) || !m_menu) return;
    // The worn list holds ids while the carousel wants an index, so weapon 5 scrolls to index 4.
    m_menu->setIndex(worn[slot] - 1);
    m_menu->updatePositionWithAnimation();
}

// Compares the weapons at their top level, taking a top level of 0 or less as 1. The result is
// above zero in every case, so changeShowWeapon can divide by it.
float WeaponLayer::strongestTopPower() {
    float strongest = 0.f;
    for (const auto& entry : XMLData::getInstance()->getWeaponDataMap()) {
        const WeaponData* w = entry.second;
        if (w) strongest = std::max(strongest, w->getSecondAtkPowerByLv(w->getMaxLv() > 0 ? w->getMaxLv() : 1));
    }
    return strongest > 0.f ? strongest : kStrongestWithoutTable;
}

// Redraws the figures, buttons, carousel movement and worn slots for one weapon. An unknown id
// returns before m_selectedId changes, so the screen keeps showing the previous weapon and the
// buttons keep acting on it.
void WeaponLayer::changeShowWeapon(int id) {
    GameConfig* config = GameConfig::getInstance();
    WeaponData* ref = XMLData::getInstance()->getWeaponData(0);
    WeaponData* w = config->getWeaponDataBySid(id);
    if (!w) {
        log("WeaponLayer: no weapon %d to show", id);
        return;
    }
    m_selectedId = id;
    const bool owned = config->checkWeaponIsHave(id);
    // A level of 0 or less counts as 1, so the per-level lookups below are never asked for level
    // 0.
    const int lv = w->getCurLv() > 0 ? w->getCurLv() : 1;
    const int maxLv = w->getMaxLv() > 0 ? w->getMaxLv() : 1;
    // an owned weapon asks for no level; the shared record keeps its own figure
    const int needLv = owned ? 0 : w->getNeedLv();
    if (m_lock) m_lock->loadTexture(owned ? "res/WeaponLayer/unlocked.png" : "res/WeaponLayer/locked.png");

    setText(m_name, w->getName());
    setText(m_level, num(lv));
    setText(m_values[0], num(static_cast<int>(w->getSecondAtkPowerByLv(lv))));
    // This figure is an interval, smaller being faster, so the label shows its inverse: 0.25 gives
    // 1 / 0.25 * 100 = 400. Zero is shown as 0 instead of being divided by.
    const float speed = w->getAtkSpeed();
    setText(m_values[1], num(speed > 0.f ? static_cast<int>(1.f / speed * 100.f) : 0));
    setText(m_values[2], num(w->getBulletNum()));

    if (m_bonusPanel) {
        m_bonusPanel->setVisible(w->isHaveAddtion());
        if (w->isHaveAddtion()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", w->getAddtional());
            setText(m_bonusValue, buf);
            // The bar is the current bonus as a share of the top level's: 1.5 against 3.0 fills 50
            // %.
            const float top = w->getAddtionalByLv(maxLv);
            if (m_bonusBar) m_bonusBar->setPercent(top > 0.f ? w->getAddtional() * 100.f / top : 0.f);
        }
    }

    const int dpsTop = static_cast<int>(w->getSecondAtkPowerByLv(maxLv));
    log("$: %d", dpsTop);
    // the bar backgrounds are as long as this weapon's top level against the strongest
    if (m_barBgs[0]) m_barBgs[0]->setScaleX(std::min(1.f, w->getSecondAtkPowerByLv(maxLv) / strongestTopPower()));
    // The share is turned round because a shorter interval is better: 0.2 at the top level against
    // 0.8 in record 0 gives 1 - 0.25 = 0.75 of the length.
    if (ref && m_barBgs[1] && ref->getAtkSpeed() > 0.f)
        m_barBgs[1]->setScaleX(1.f - w->getAtkSpeedByLv(maxLv) / ref->getAtkSpeed());
    // The cast keeps the division from dropping its fraction: 6 bullets against 8 in record 0 give
    // 0.75, not 0.
    if (ref && m_barBgs[2] && ref->getBulletNum() > 0)
        m_barBgs[2]->setScaleX(static_cast<float>(w->getBulletNumByLv(maxLv)) / ref->getBulletNum());
    const int dps = static_cast<int>(w->getSecondAtkPowerByLv(lv));
    // Whole-number division, so the percentage is cut down: 150 against 400 gives 15000 / 400 =
    // 37.
    if (m_bars[0]) m_bars[0]->setPercent(dpsTop > 0 ? static_cast<float>(dps * 100 / dpsTop) : 0.f);
    // The top level's interval is the numerator, again because smaller is better: 0.2 at the top
    // against 0.5 now fills 40 %, and equal intervals fill the bar.
    if (m_bars[1]) m_bars[1]->setPercent(speed > 0.f ? w->getAtkSpeedByLv(maxLv) / speed * 100.f : 0.f);
    const int topBullets = w->getBulletNumByLv(maxLv);
    if (m_bars[2])
        m_bars[2]->setPercent(topBullets > 0 ? static_cast<float>(w->getBulletNum()) / topBullets * 100.f : 0.f);

    // Upgrade and wear share the screen with buying but exclude it: an owned weapon shows the
    // first two, any other only the buy button.
    if (m_upLv) m_upLv->setVisible(owned);
    if (m_wear) m_wear->setVisible(owned);
    if (m_buy) m_buy->setVisible(!owned);

    if (owned)
        setText(m_unlockText, text(4));
    else if (needLv > 0)
        setText(m_unlockText, replaceFirstNumber(text(6), needLv));
    else
        setText(m_unlockText, text(5));

    // needLv is 0 for an owned weapon, so it takes the else branch, where the price and its icon
    // are hidden by the ownership test instead.
    const bool levelShort = config->getCurrentLevel() < needLv;
    if (levelShort) {
        setOn(m_buy, false);
        if (m_price) m_price->setVisible(false);
        if (m_priceIcon) m_priceIcon->setVisible(false);
    } else {
        setOn(m_buy, true);
        if (m_price) m_price->setVisible(!owned);
        if (m_priceIcon) m_priceIcon->setVisible(!owned);
        // Price type 3 is fish and 4 is gold, the same codes by which buttonHandle takes the
        // payment.
        if (!owned) {
            setText(m_price, num(static_cast<int>(w->getPrice())));
            if (m_priceIcon)
                m_priceIcon->loadTexture(w->getPriceType() == 3 ? "res/GameMainScene/top_fish.png"
                                                                 : "res/GameMainScene/top_gold.png");
        }
    }

    setOn(m_upLv, lv < maxLv);

    const std::vector<int>& worn = config->getWearWeaponVec();
    const bool wornNow = config->checkWeaponIsWear(id);
    if (m_wear) {
        // With three weapons worn a fourth cannot be put on, but a worn one keeps its button live
        // so that it can be taken off and free a slot.
        if (wornNow || worn.size() < 3) {
            m_wear->loadTextureNormal(wornNow ? "res/WeaponLayer/unfix.png" : "res/WeaponLayer/fitout.png");
            setOn(m_wear, true);
        } else {
            m_wear->loadTextureNormal("res/WeaponLayer/fitout.png");
            setOn(m_wear, false);
        }
    }

    // Only the shown weapon moves. A show already running is left alone, so a redraw of the same
    // weapon doesn't restart it; pausing the others clears their showing flag, so each starts its
    // show when it is next selected.
    for (auto& [i, item] : m_items) {
        if (i == id) {
            if (!item->isShowing()) item->runItemAction(false);
        } else {
            item->pauseItemAction();
        }
    }

    m_worn = worn;
    for (int k = 0; k < 3; ++k) {
        // Slots beyond the worn list get no record and fall back to the shadow picture: worn {2,
        // 5} fills slots 0 and 1 and leaves slot 2 empty.
        WeaponData* wornData = k < static_cast<int>(m_worn.size()) ? config->getWeaponDataBySid(m_worn[k]) : nullptr;
        if (m_slots[k]) {
            m_slots[k]->loadTexture(wornData ? "game/weapon/" + wornData->getIconStyle() : "res/WeaponLayer/gunshadow.png");
            m_slots[k]->setRotation(wornData ? -40.f : 0.f);
        }
        setText(m_slotNames[k], wornData ? wornData->getName() : text(13));
    }
}

void WeaponLayer::buttonHandle(Node* sender) {
    // Once back has been pressed, later presses are dropped, so the closing animation starts once
    // and no dialog or purchase begins during it.
    if (!sender || m_closing) return;
    const std::string name = sender->getName();
    GameConfig* config = GameConfig::getInstance();
    if (name == "backBtn") {
        m_closing = true;
        DialogAction::closeDialog(this);
        return;
    }
    if (name == "upLvButton") {
        // The dialog names itself "UpLvLayer" in its init; finding that child means one is already
        // open, and a second is not stacked on it.
        if (getChildByName("UpLvLayer")) return;
        if (WeaponUpgradeLayer* up = WeaponUpgradeLayer::create(m_selectedId)) {
            up->setCloseFun([this](const std::string& n) { childCloseCB(n); });
            addChild(up, kUpgradeZ);
        }
        return;
    }
    if (name == "wearButton") {
        config->wearWeapon(m_selectedId);
        // The redraw follows wearWeapon because the button picture and the three slots are taken
        // from the worn list it changes.
        changeShowWeapon(m_selectedId);
        config->saveWeaponData();
        auto it = m_items.find(m_selectedId);
        // Started explicitly, since the redraw above leaves a running show untouched; the press
        // thus always replays the show from its beginning.
        if (it != m_items.end()) it->second->runItemAction(false);
        return;
    }
    if (name == "unLockButton") {
        WeaponData* w = config->getWeaponDataBySid(m_selectedId);
        // An owned weapon is refused before any money is looked at, so a repeated press can't
        // charge for it twice.
        if (!w || config->checkWeaponIsHave(m_selectedId)) return;
        // Cut to a whole number exactly as the price label is, so the player pays the amount
        // shown.
        const int price = static_cast<int>(w->getPrice());
        const int gold = config->getCurrentGold();
        const int fish = config->getCurrentFish();
        PromptLayer* prompt = nullptr;
        // Money is tested before the level, so a player short of both sees the prompt for gold or
        // fish. Any prompt ends the purchase with nothing changed.
        if (w->getPriceType() == 4 && gold < price)
            prompt = PromptLayer::create(PromptLayer::Gold, text(1000));
        else if (w->getPriceType() == 3 && fish < price)
            prompt = PromptLayer::create(PromptLayer::Fish, text(1001));
        else if (config->getCurrentLevel() < w->getNeedLv())
            prompt = PromptLayer::create(PromptLayer::Notice, replaceFirstNumber(text(1002), w->getNeedLv()));
        if (prompt) {
            addChild(prompt, kPromptZ);
            return;
        }
        const bool paid = w->getPriceType() == 4 ? config->changeAndSaveGoldNum(-price)
                                                 : config->changeAndSaveFishNum(-price);
        // The weapon is granted only after the payment went through; a refused payment leaves the
        // collection as it was.
        if (!paid) {
            log("WeaponLayer: the price of weapon %d could not be paid", m_selectedId);
            return;
        }
        config->addWeaponBySid(m_selectedId);
        // Drawn after the weapon is added, so that the buy button gives way to upgrade and wear.
        // The message at the end then refreshes the purse.
        changeShowWeapon(m_selectedId);
        config->saveWeaponData();
        NodeMsg::sendMsg("", ResourceChanged, 0, nullptr);
    }
}
