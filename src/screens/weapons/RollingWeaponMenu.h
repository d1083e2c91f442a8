// The weapon screen's carousel: one item per width, the neighbours smaller
// to the sides; a drag moves it, a release snaps to the nearest item once
// the drag covered 40 % of a width.
#pragma once

#include <functional>

#include "screens/weapons/RollingMenu.h"
#include "screens/weapons/WeaponItem.h"

class RollingWeaponMenu : public RollingMenu<WeaponItem> {
public:
    RollingWeaponMenu() : RollingMenu(kSnapTag) {}
    static RollingWeaponMenu* create();
    bool init() override;

    void addMenuItem(WeaponItem* item);
    void setIndex(int index);
    float getIndex() const { return m_index; }
    WeaponItem* getCurrentItem() const;

    void rectify(bool towardsStart);
    static float calcFunction(float x, float k);
    void updatePosition();
    void updatePositionWithAnimation();
    void actionEndCallback(float);
    // Called with the weapon id (index + 1) each time the carousel settles.
    void setShowWeaponCallback(std::function<void(int)> fn) { m_showWeapon = std::move(fn); }

    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    static constexpr float kAnimationTime = 0.3f;
    static constexpr int kSnapTag = 0x524d;

private:
    void clampIndex();

    std::function<void(int)> m_showWeapon;
};
