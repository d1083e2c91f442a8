// The cat home's skin carousel: the items side by side 0.31 of its width
// apart, shrinking away from the centre (never below 0.6 of their size); a
// drag of a quarter of its width moves one item, a release snaps to an
// item (40 % of the way towards the next one turns to it) and tells the
// cat home which skin is centred.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class MenuItem;
class Touch;
}  // namespace engine

class RollingRoleMenu : public engine::Layer {
public:
    static RollingRoleMenu* create();
    bool init() override;
    ~RollingRoleMenu() override;
    void onEnter() override;
    void onExit() override;

    void addMenuItem(engine::MenuItem* item);
    void reset();
    // The index clamped to the items; it is stored so.
    float getIndex();
    void setIndex(int index);
    float getPreviousIndex() const { return m_lastIndex; }
    float getRawIndex() const { return m_index; }
    engine::MenuItem* getCurrentItem();
    engine::MenuItem* getSelectedItem() const { return m_selected; }
    const std::vector<engine::MenuItem*>& getItems() const { return m_items; }

    void rectify(bool towardsStart);
    static float calcFunction(float x, float k);
    void updatePosition();
    void updatePositionWithAnimation();
    void actionEndCallback(float);

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    static constexpr float kAnimationTime = 0.3f;
    static constexpr float kSpacing = 0.31f;   // of the width, from one item to the next
    static constexpr float kDragWidth = 0.25f;  // of the width, for one item
    static constexpr float kMinScale = 0.6f;
    static constexpr int kSnapTag = 0x5252;

private:
    float itemScale(float offset) const;

    float m_index = 0.f;
    float m_lastIndex = 0.f;
    std::vector<engine::MenuItem*> m_items;  // retained
    engine::MenuItem* m_selected = nullptr;
};
