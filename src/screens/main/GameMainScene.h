// The hub between battles: the drifting night backdrop with its black hole,
// meteors and shooting stars, the star selector, the player's level and
// experience, the resource bar, the offers and the buttons to every other
// screen. Screens not built yet open the "coming soon" layer.
#pragma once

#include <string>
#include <vector>

#include "app/NodeMsg.h"
#include "engine/scene/Scene.h"
#include "services/EfficiencyDelegate.h"

namespace engine {
class Armature;
}
namespace engine::ui {
class Button;
class LoadingBar;
class TextWidgetBase;
}  // namespace engine::ui

class StarsView;
class ResourceShow;

class GameMainScene : public engine::Layer, public NodeMsg, public EfficiencyDelegate {
public:
    static engine::Scene* createScene();
    static GameMainScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    std::string getClassName() override { return "GameMainScene"; }
    void exeMsg(MsgType type, int value, engine::Node* object) override;

    void updateTopLayer();
    void updateVideoDot();
    void updateGiftBag();
    // Weapon and pet screens report their closing here.
    void childCloseCB(const std::string& name);
    // A tutorial step left on a screen that is not open goes on from the
    // hub's step for it (GameGuideLayer::resumeStepOnHub).
    void resumeGuide();
    // The star selector's choice: a star id above 0 routes to its map.
    void itemCallBack(int star);

    void callHeidong();
    void callYunshi();
    void callLiuXing();

    void querySelfBack(const EfficiencyValue& value) override;
    void queryBack(const std::vector<EfficiencyValue>& values) override;

    engine::Node* getLayoutRoot() const { return m_root; }
    StarsView* getStarsView() const { return m_stars; }
    ResourceShow* getResourceShow() const { return m_resources; }

    // The name of every button that opens something, in layout order.
    static const std::vector<std::string>& buttonNames();

private:
    void wireButtons();
    void addStarField();
    void showStarTitle();

    engine::Node* m_root = nullptr;
    engine::Node* m_shareBar = nullptr;
    engine::ui::TextWidgetBase* m_levelText = nullptr;
    engine::ui::TextWidgetBase* m_expText = nullptr;
    engine::ui::LoadingBar* m_expBar = nullptr;
    StarsView* m_stars = nullptr;
    ResourceShow* m_resources = nullptr;
    engine::Armature* m_heidong = nullptr;
    int m_titledStar = -1;
};
