// The upgrade dialog of one owned weapon: its figures at the current level
// against the top level, and the price of the next level in fish or gold.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace engine::ui {
class Button;
class LoadingBar;
class TextWidgetBase;
}  // namespace engine::ui

// The currency of a price: 0 gold, 1 fish (the store's pages of the same numbers).
enum SHOP_TYPE { SHOP_GOLD = 0, SHOP_FISH = 1, SHOP_MINT = 2, SHOP_SKILL = 3 };

class WeaponUpgradeLayer : public engine::Layer {
public:
    static WeaponUpgradeLayer* create(int id);
    bool init(int id);
    void onEnter() override;
    void onExit() override;

    void changeWeaponData();
    void setUpNeedText(int cost, int currency);
    void closeBtnCallback();
    void upgradeBtnCallback();
    void setCloseFun(const std::function<void(const std::string&)>& fn) { m_closeFun = fn; }
    int getWeaponId() const { return m_id; }

    // A prompt (not enough gold or fish) over the dialog.
    static constexpr int kPromptZ = 3;

private:
    int m_id = 0;
    bool m_closing = false;
    std::function<void(const std::string&)> m_closeFun;
    engine::ui::Button* m_upLv = nullptr;
    engine::ui::LoadingBar* m_bars[3] = {};
    engine::ui::TextWidgetBase* m_values[3] = {};
    engine::ui::TextWidgetBase* m_level = nullptr;
    engine::ui::TextWidgetBase* m_cost = nullptr;
};
