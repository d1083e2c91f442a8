// The cat home's skin carousel: the items side by side 0.31 of its width
// apart, shrinking away from the centre (never below 0.6 of their size); a
// drag of a quarter of its width moves one item, a release snaps to an
// item (40 % of the way towards the next one turns to it) and tells the
// cat home which skin is centred.
#pragma once

#include "engine/ui/MenuItem.h"
#include "screens/weapons/RollingMenu.h"

class RollingRoleMenu : public RollingMenu<engine::MenuItem> {
public:
    RollingRoleMenu() : RollingMenu(kSnapTag) {}
    static RollingRoleMenu* create();
    bool init() override;

    void addMenuItem(engine::MenuItem* item);
    // The index clamped to the items; it is stored so.
    float getIndex();
    void setIndex(int index);
    float getRawIndex() const { return m_index; }
    engine::MenuItem* getCurrentItem();

    void rectify(bool towardsStart);
    static float calcFunction(float x, float k);
    void updatePosition();
    void updatePositionWithAnimation();
    void actionEndCallback(float);

    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    static constexpr float kAnimationTime = 0.3f;
    static constexpr float kSpacing = 0.31f;   // of the width, from one item to the next
    static constexpr float kDragWidth = 0.25f;  // of the width, for one item
    static constexpr float kMinScale = 0.6f;
    static constexpr int kSnapTag = 0x5252;

private:
    float itemScale(float offset) const;
};
