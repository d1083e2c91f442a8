// The cat home: the skins in a carousel at the bottom, the centred skin's
// cat shown large (grey and locked until its fragments are complete), its
// name, fragment count and description, and the choose button that makes an
// owned skin the one the cat wears into battle. Opening it tells, in
// pop-ups, how many fragments were gained since the last look.
#pragma once

#include <string>

#include "app/NodeMsg.h"
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
class Sprite;
namespace ui {
class Button;
class ImageView;
class ScrollView;
class TextWidgetBase;
}  // namespace ui
}  // namespace engine
class RollingRoleMenu;

class CatHomeLayer : public engine::Layer, public NodeMsg {
public:
    static CatHomeLayer* create();
    bool init() override;

    void changeShowCat(int sid);
    // The purse.
    void updateTextShow();
    void buttonHandle(engine::Node* sender, engine::ui::Widget::TouchEventType type);
    void exeMsg(MsgType type, int value, engine::Node* object) override;
    std::string getClassName() override { return "CatHomeLayer"; }

    int getShownSid() const { return m_shownSid; }
    RollingRoleMenu* getMenu() const { return m_menu; }
    engine::Node* getCatHolder() const { return m_catHolder; }
    engine::Sprite* getLockSprite() const { return m_lock; }
    // The tint the shown cat wears: white when owned, else grey by its fragments.
    engine::Color3B getCatColor() const { return m_catColor; }
    engine::Label* getDescLabel() const { return m_descLabel; }
    engine::Label* getNeedLabel() const { return m_needLabel; }

    // Grey of a skin not owned yet: (cur / need) * 150, no fragment black.
    static unsigned char greyOf(int current, int needed);
    // The description and the fragments it takes: the second drawn larger,
    // both shrunk to fit the description's view, down to the smallest scale.
    static constexpr float kNeedScale = 1.2f;
    static constexpr float kSmallestDescScale = 0.7f;
    // The fragment caption and count: centred together on this x, this far apart.
    static constexpr float kFragmentRowCentre = 360.f;
    static constexpr float kFragmentRowGap = 24.f;

private:
    void placeFragmentCount();

    int m_shownSid = 1;
    bool m_closing = false;
    engine::ui::Button* m_back = nullptr;
    engine::ui::Button* m_sure = nullptr;
    engine::Node* m_catHolder = nullptr;
    engine::Sprite* m_lock = nullptr;
    engine::ui::ImageView* m_name = nullptr;
    engine::ui::TextWidgetBase* m_num = nullptr;
    engine::ui::TextWidgetBase* m_skinNum = nullptr;
    engine::ui::ScrollView* m_desc = nullptr;
    engine::ui::TextWidgetBase* m_gold = nullptr;
    engine::ui::TextWidgetBase* m_fish = nullptr;
    RollingRoleMenu* m_menu = nullptr;
    engine::Label* m_descLabel = nullptr;
    engine::Label* m_needLabel = nullptr;
    engine::Color3B m_catColor = engine::Color3B::WHITE;
};
