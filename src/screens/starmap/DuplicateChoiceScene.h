// The level choice of one star: its map pages scroll upwards, one button per
// level (locked, open with its won stars, or a gift level), portals to the
// previous and the next star, the back button and the resource bar. An open
// level checks mint, weapons and, for a fish-cost gift level, fish, then
// opens the pre-battle panel.
#pragma once

#include <map>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
class ScrollView;
class Widget;
}  // namespace engine::ui

class DuplicateChoiceScene : public engine::Layer {
public:
    static engine::Scene* createScene(int starID, int tollgateIndex);
    static DuplicateChoiceScene* create(int starID, int tollgateIndex);
    bool init(int starID, int tollgateIndex);
    ~DuplicateChoiceScene() override;
    void onEnter() override;
    void onExit() override;

    void InitScene();
    void loadMap();
    void initMapScroll();
    void loadAllMapButton();
    void addMapEffect();
    // Opens the pre-battle panel of a level (0: nothing).
    void jumpTo(int starID, int tollgateIndex);
    void buttonHandle(engine::Node* sender, engine::ui::Widget::TouchEventType type);

    int getStarID() const { return m_starID; }
    int getTollgateIndex() const { return m_tollgateIndex; }
    engine::ui::ScrollView* getMap() const { return m_map; }
    const std::map<int, engine::ui::Button*>& getLevelButtons() const { return m_levelButtons; }
    const std::map<int, engine::Node*>& getPages() const { return m_pages; }
    engine::ui::Widget* getEnterPortal() const { return m_enter; }
    engine::ui::Widget* getExitPortal() const { return m_out; }
    // Whether the level button shows the lock, and the won stars it shows.
    static bool isLocked(engine::ui::Button* button);
    static int shownStars(engine::ui::Button* button);
    engine::Node* getLocationMarker() const { return m_marker; }

    // A map name of the star table, with ".csb" added when it has no
    // extension.
    static std::string layoutOf(const std::string& name);

private:
    void moveToStar(int starID, bool toTop);
    void showStarName();

    int m_starID = 0;
    int m_tollgateIndex = 0;
    engine::Node* m_root = nullptr;
    engine::ui::ScrollView* m_map = nullptr;
    engine::ui::Button* m_back = nullptr;
    engine::ui::Widget* m_enter = nullptr;
    engine::ui::Widget* m_out = nullptr;
    engine::Node* m_marker = nullptr;
    std::map<int, engine::Node*> m_pages;  // held: they leave the map on every rebuild
    std::map<int, engine::ui::Button*> m_levelButtons;
};
