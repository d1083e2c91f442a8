// The pets screen: a carousel of the three pet cards (a drag turns it by
// one card, a short drag springs back), the centred pet's picture, stars,
// description, attack and speed bars, and one button that buys the pet
// (gold or fish, from its player level), makes it follow the cat into
// battle, or lets it stay at home.
#pragma once

#include <functional>
#include <string>

#include "app/NodeMsg.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
class Touch;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class TextWidgetBase;
}  // namespace ui
}  // namespace engine

class PetLayer : public engine::Layer, public NodeMsg {
public:
    static PetLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void updateUi();
    void updateResText();
    void setOriginalPosition();
    void updateScale();
    void exeMove(float dx);
    void onMoveOver();
    void onGetButton(engine::Node* sender, engine::ui::Widget::TouchEventType type);
    void bindCloseFun(const std::function<void(const std::string&)>& fn) { m_closeFun = fn; }
    void exeMsg(MsgType type, int value, engine::Node* object) override;
    std::string getClassName() override { return "PetLayer"; }

    // the carousel's touch handlers (the plain layer under the layout)
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    int getCurrent() const { return m_current; }
    int getPrevious() const { return m_previous; }
    bool isMoving() const { return m_moving; }
    float getCenterX() const { return m_centerX; }
    int getMaxAtk() const { return m_maxAtk; }
    float getMaxSpeed() const { return m_maxSpeed; }
    engine::Label* getDescLabel() const { return m_desc; }

    static constexpr float kSpacing = 500.f;     // S: from one card to the next
    static constexpr float kOvershoot = 75.f;    // L: a drag beyond the first or last card
    static constexpr float kFalloff = 500.f;     // F: a card shrinks to nothing this far out
    static constexpr float kSnapSpeed = 500.f;   // points per second
    static constexpr float kBaseAcceleration = 0.1f;
    static constexpr int kPromptZ = 3;

private:
    std::function<void(const std::string&)> m_closeFun;
    int m_current = 0;
    int m_previous = 0;
    float m_acceleration = kBaseAcceleration;
    float m_centerX = 0.f;
    float m_remaining = 0.f;
    float m_accumulated = 0.f;
    bool m_moving = false;
    bool m_closing = false;
    int m_maxAtk = 0;
    float m_maxSpeed = 0.f;

    engine::Node* m_root = nullptr;
    engine::ui::Button* m_back = nullptr;
    engine::ui::Button* m_action = nullptr;
    engine::ui::TextWidgetBase* m_gold = nullptr;
    engine::ui::TextWidgetBase* m_fish = nullptr;
    engine::ui::TextWidgetBase* m_price = nullptr;
    engine::ui::TextWidgetBase* m_needLevel = nullptr;
    engine::ui::ImageView* m_petImage = nullptr;
    engine::ui::ImageView* m_goldIcon = nullptr;
    engine::ui::ImageView* m_fishIcon = nullptr;
    engine::ui::TextWidgetBase* m_speedValue = nullptr;
    engine::ui::TextWidgetBase* m_atkValue = nullptr;
    engine::ui::LoadingBar* m_atkBar = nullptr;
    engine::ui::LoadingBar* m_speedBar = nullptr;
    engine::Label* m_desc = nullptr;
    engine::Node* m_stars[3] = {};
    engine::Node* m_cards[3] = {};
};
