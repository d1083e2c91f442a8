// The store: four pages of four items (gold, fish, mint, skills) behind four
// tabs. Items priced in fish are paid in fish, items priced in gold in gold;
// a purse too light opens the matching prompt.
#pragma once

#include "engine/scene/Scene.h"
#include "screens/weapons/WeaponUpgradeLayer.h"

namespace engine::ui {
class Button;
class TextWidgetBase;
}  // namespace engine::ui
class ShopPropData;

class StoreLayer : public engine::Layer {
public:
    static StoreLayer* create(int page, bool = false);
    bool init(int page);
    ~StoreLayer() override;
    void onExit() override;

    static int getBeginID(int page) { return page * 4 + 1; }
    void showCurrentLayer();
    void updateCurrentLayer();
    void updateCurrentSkillNum();
    void setButtonFont(engine::ui::Button* button, ShopPropData* item);
    void showFishLayer();
    // a tab (tag = its page) and a buy button (tag = its slot)
    void layerButtonHandle(engine::Node* tab);
    void buttonHandle(engine::Node* buy);
    void onBuy(ShopPropData* item);
    void close();

    int getCurrentPage() const { return m_page; }
    static StoreLayer* s_instance;

private:
    int m_page = SHOP_GOLD;
    bool m_skillBuilt = false;
    bool m_closing = false;
    engine::Node* m_root = nullptr;
    engine::ui::Button* m_tabs[4] = {};
    engine::Node* m_panels[4] = {};
    engine::ui::TextWidgetBase* m_skillCounts[4] = {};
};
