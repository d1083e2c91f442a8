// The weapon screen: a carousel of every weapon with its figures against the
// strongest weapon's, buying (gold or fish, from a player level), wearing up
// to three on the ring's slots and the upgrade dialog.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/NodeMsg.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class TextWidgetBase;
class Widget;
}  // namespace ui
}  // namespace engine
class RollingWeaponMenu;
class WeaponItem;

class WeaponLayer : public engine::Layer, public NodeMsg {
public:
    static WeaponLayer* create(bool fromMainScene);
    bool init(bool fromMainScene);
    void onEnter() override;
    void onExit() override;

    void changeShowWeapon(int id);
    void updateTextShow();
    // The screen's buttons by name: "backBtn", "upLvButton", "wearButton", "unLockButton".
    void buttonHandle(engine::Node* sender);
    // Touching worn slot k (0-based) scrolls to its weapon.
    void wornSlotTouched(int slot);
    void childCloseCB(const std::string& name);
    void bindCloseFun(const std::function<void(const std::string&)>& fn) { m_closeFun = fn; }
    void exeMsg(MsgType type, int value, engine::Node* object) override;
    std::string getClassName() override { return "WeaponLayer"; }

    int getSelectedId() const { return m_selectedId; }
    RollingWeaponMenu* getMenu() const { return m_menu; }
    const std::map<int, WeaponItem*>& getItems() const { return m_items; }

    static constexpr int kPromptZ = 3;
    static constexpr int kUpgradeZ = 6;
    // The yardstick of the power bars' backgrounds: the damage a second of
    // the strongest weapon of the table at its top level (1500 without a
    // table), so the strongest fills the bar whatever the table's figures.
    static float strongestTopPower();
    static constexpr float kStrongestWithoutTable = 1500.f;

private:
    bool m_fromMainScene = false;
    bool m_closing = false;
    int m_selectedId = 1;
    std::function<void(const std::string&)> m_closeFun;
    engine::Node* m_root = nullptr;
    RollingWeaponMenu* m_menu = nullptr;
    std::map<int, WeaponItem*> m_items;
    std::vector<int> m_worn;

    engine::ui::Button* m_back = nullptr;
    engine::ui::Button* m_upLv = nullptr;
    engine::ui::Button* m_wear = nullptr;
    engine::ui::Button* m_buy = nullptr;
    engine::ui::ImageView* m_lock = nullptr;
    engine::ui::TextWidgetBase* m_name = nullptr;
    engine::ui::TextWidgetBase* m_level = nullptr;
    engine::ui::TextWidgetBase* m_values[3] = {};
    engine::ui::LoadingBar* m_bars[3] = {};
    engine::Node* m_barBgs[3] = {};
    engine::Node* m_bonusPanel = nullptr;
    engine::ui::LoadingBar* m_bonusBar = nullptr;
    engine::ui::TextWidgetBase* m_bonusValue = nullptr;
    engine::ui::TextWidgetBase* m_unlockText = nullptr;
    engine::ui::TextWidgetBase* m_price = nullptr;
    engine::ui::ImageView* m_priceIcon = nullptr;
    engine::ui::TextWidgetBase* m_gold = nullptr;
    engine::ui::TextWidgetBase* m_fish = nullptr;
    engine::ui::ImageView* m_slots[3] = {};
    engine::ui::TextWidgetBase* m_slotNames[3] = {};
};
