// The weapon screen's carousel: one item per width, the neighbours smaller
// to the sides; a drag moves it, a release snaps to the nearest item once
// the drag covered 40 % of a width.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class Touch;
}
class WeaponItem;

class RollingWeaponMenu : public engine::Layer {
public:
    static RollingWeaponMenu* create();
    bool init() override;
    ~RollingWeaponMenu() override;

    void addMenuItem(WeaponItem* item);
    void reset();
    void setIndex(int index);
    float getIndex() const { return m_index; }
    float getPreviousIndex() const { return m_lastIndex; }
    WeaponItem* getCurrentItem() const;
    WeaponItem* getSelectedItem() const { return m_selected; }
    const std::vector<WeaponItem*>& getItems() const { return m_items; }

    void rectify(bool towardsStart);
    static float calcFunction(float x, float k);
    void updatePosition();
    void updatePositionWithAnimation();
    void actionEndCallback(float);
    // Called with the weapon id (index + 1) each time the carousel settles.
    void setShowWeaponCallback(std::function<void(int)> fn) { m_showWeapon = std::move(fn); }

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    void onEnter() override;
    void onExit() override;

    static constexpr float kAnimationTime = 0.3f;
    static constexpr int kSnapTag = 0x524d;

private:
    void clampIndex();

    float m_index = 0.f;
    float m_lastIndex = 0.f;
    std::vector<WeaponItem*> m_items;  // retained
    WeaponItem* m_selected = nullptr;
    std::function<void(int)> m_showWeapon;
};
