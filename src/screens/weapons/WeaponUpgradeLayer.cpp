/*
 * Shows one weapon's current figures against its top level and sells the next level.
 * changeWeaponData does the drawing, once from init and again after each upgrade, reading the
 * record that upgradeBtnCallback has just raised. Payment goes through GameConfig, and a
 * ResourceChanged message tells other screens about it. However the dialog leaves the scene,
 * onExit reports to the callback set by its opener, which can then redraw.
 */
#include "screens/weapons/WeaponUpgradeLayer.h"

#include "app/ButtonListenerAction.h"
#include "app/NodeMsg.h"
#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/store/PromptLayer.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;
using namespace screenui;

WeaponUpgradeLayer* WeaponUpgradeLayer::create(int id) { return createAutoreleased<WeaponUpgradeLayer>(id); }

bool WeaponUpgradeLayer::init(int id) {
    if (!Layer::init()) return false;
    m_id = id;
    // The weapon screen looks for a child of this name before opening another dialog, so the two
    // must stay equal.
    setName("UpLvLayer");
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);
    Node* root = loadLayout("WeaponUpgradeLayer", "cbcsb/WeaponUpgradeLayer.csb", "WeaponUpgradeLayerCsb", "");
    addChild(root);
    if (auto* close = seek<ui::Button>(root, "close_bt"))
        ButtonListenerAction(close, [this] { closeBtnCallback(); }, GameSounds::kButtonClick);
    m_upLv = seek<ui::Button>(root, "upLv_bt");
    if (m_upLv) ButtonListenerAction(m_upLv, [this] { upgradeBtnCallback(); }, GameSounds::kButtonClick);
    m_bars[0] = seek<ui::LoadingBar>(root, "atkPowerCurBar");
    m_bars[1] = seek<ui::LoadingBar>(root, "atkSpeedCurBar");
    m_bars[2] = seek<ui::LoadingBar>(root, "bulletNumCurBar");
    m_values[0] = seek<ui::TextWidgetBase>(root, "atkPower_text");
    m_values[1] = seek<ui::TextWidgetBase>(root, "atkSpeed_text");
    m_values[2] = seek<ui::TextWidgetBase>(root, "bulletNum_text");
    m_level = seek<ui::TextWidgetBase>(root, "lvNum_text");
    m_cost = seek<ui::TextWidgetBase>(root, "t_hf");
    setText(seek<ui::TextWidgetBase>(root, "atkPowerText"), text(27));
    setText(seek<ui::TextWidgetBase>(root, "atkSpeedText"), text(28));
    setText(seek<ui::TextWidgetBase>(root, "bulletNumText"), text(29));
    // An unknown id is only logged: the dialog still opens, without an icon, and changeWeaponData
    // returns before touching the labels.
    if (WeaponData* w = GameConfig::getInstance()->getWeaponDataBySid(id)) {
        if (Sprite* icon = Sprite::create("game/weapon/" + w->getIconStyle())) {
            icon->setPosition(Vec2(360, 750));
            icon->setRotation(-15.f);
            icon->setScale(2.f);
            icon->setName("weapon_icon");
            root->addChild(icon);
        }
    } else {
        log("WeaponUpgradeLayer: no weapon %d", id);
    }
    changeWeaponData();
    if (Node* panel = root->getChildByName("up_panel")) DialogAction::openDialog(panel);
    return true;
}

void WeaponUpgradeLayer::onEnter() {
    Layer::onEnter();
    // the tutorial's steps here, once the panel has popped in
    GameGuideLayer::addToScreen(getChildByName("WeaponUpgradeLayerCsb"), "UpLvLayer", DialogAction::kTime + 0.1f);
}

void WeaponUpgradeLayer::onExit() {
    // The opener compares this name too and ignores any other. Reporting from here rather than
    // from the close button covers every way of removal.
    tellClosed(m_closeFun, "UpLvLayer");
    Layer::onExit();
}

void WeaponUpgradeLayer::changeWeaponData() {
    WeaponData* w = GameConfig::getInstance()->getWeaponDataBySid(m_id);
    if (!w) return;
    const int lv = w->getCurLv() > 0 ? w->getCurLv() : 1;
    const int maxLv = w->getMaxLv() > 0 ? w->getMaxLv() : 1;
    const bool top = lv >= maxLv;
    // A fish price takes precedence and gold is shown only when it is 0: fish 0 and gold 500 give
    // the gold text with 500. At the top level the price reads 0.
    int cost = w->getUpNeedFish();
    int currency = SHOP_FISH;
    if (cost == 0) {
        cost = w->getUpNeedGood();
        currency = SHOP_GOLD;
    }
    setUpNeedText(top ? 0 : cost, currency);
    setText(m_level, std::to_string(lv));
    setText(m_values[0], std::to_string(static_cast<int>(w->getSecondAtkPowerByLv(lv))));
    const float speed = w->getAtkSpeed();
    // The same inverse of the interval as on the weapon screen, so both show the same number: 0.25
    // gives 400.
    setText(m_values[1], std::to_string(speed > 0.f ? static_cast<int>(100.f / speed) : 0));
    setText(m_values[2], std::to_string(w->getBulletNum()));
    const int topPower = w->getAtkPowerByLv(maxLv);
    const int topBullets = w->getBulletNumByLv(maxLv);
    // The bar compares getAtkPower figures, whereas the label above it uses the per-second one. 30
    // against 120 fills 25 %; the cast keeps the fraction.
    if (m_bars[0]) m_bars[0]->setPercent(topPower > 0 ? static_cast<float>(w->getAtkPower()) / topPower * 100.f : 0.f);
    if (m_bars[1]) m_bars[1]->setPercent(speed > 0.f ? w->getAtkSpeedByLv(maxLv) / speed * 100.f : 0.f);
    if (m_bars[2])
        m_bars[2]->setPercent(topBullets > 0 ? static_cast<float>(w->getBulletNum()) / topBullets * 100.f : 0.f);
    // Set both ways on each redraw, so the button goes dark as soon as an upgrade reaches the top
    // level.
    if (m_upLv) {
        m_upLv->setBright(!top);
        m_upLv->setTouchEnabled(!top);
    }
}

// Puts the price into the text of its currency, 25 for gold and 26 for fish. Any other currency
// leaves the label unchanged.
void WeaponUpgradeLayer::setUpNeedText(int cost, int currency) {
    if (currency != SHOP_GOLD && currency != SHOP_FISH) return;
    setText(m_cost, replaceFirstNumber(text(currency == SHOP_GOLD ? 25 : 26), cost));
}

void WeaponUpgradeLayer::closeBtnCallback() {
    // Guards against a second press; the removal that follows triggers onExit and with it the
    // report to the opener.
    if (m_closing) return;
    m_closing = true;
    removeFromParent();
}

void WeaponUpgradeLayer::upgradeBtnCallback() {
    GameConfig* config = GameConfig::getInstance();
    if (!config->checkWeaponIsHave(m_id)) return;
    WeaponData* w = config->getWeaponDataBySid(m_id);
    if (!w) return;
    // a weapon at its top level has no next level to pay for
    if (w->getCurLv() >= w->getMaxLv()) return;
    // Both prices are tested and charged, although the label names only one; a record with both
    // set needs enough of each.
    const int fishCost = w->getUpNeedFish();
    const int goldCost = w->getUpNeedGood();
    PromptLayer* prompt = nullptr;
    if (config->getCurrentFish() < fishCost)
        prompt = PromptLayer::create(PromptLayer::Fish, text(1001));
    else if (config->getCurrentGold() < goldCost)
        prompt = PromptLayer::create(PromptLayer::Gold, text(1000));
    if (prompt) {
        addChild(prompt, kPromptZ);
        return;
    }
    if (fishCost > 0 && !config->changeAndSaveFishNum(-fishCost)) return;
    if (goldCost > 0 && !config->changeAndSaveGoldNum(-goldCost)) {
        // Gives the fish back when the gold can't be taken: with 10 fish and 500 gold due, a
        // failed gold payment returns the 10, so the player never pays for half an upgrade.
        config->changeAndSaveFishNum(fishCost);
        return;
    }
    NodeMsg::sendMsg("", NodeMsg::ResourceChanged, 0, nullptr);
    // The level rises only after both payments. The redraw then picks up the new figures and the
    // following level's price, and saving comes last so that it includes the new level.
    w->upLv(1);
    changeWeaponData();
    config->saveWeaponData();
}
