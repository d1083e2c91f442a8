// One weapon of the weapon screen's carousel: the pedestal and the weapon's
// show picture, idle (a slow bob) or showing off (a turn and a shine) for 3 s.
#pragma once

#include "engine/scene/Node.h"

class WeaponItem : public engine::Node {
public:
    static WeaponItem* create(int id);
    bool init(int id);

    int getWeaponId() const { return m_id; }
    // The picture that shows the weapon (kept by the item).
    void setItemArmatrue(engine::Node* armature);
    engine::Node* getItemArmatrue() const { return m_armature; }
    // idle: the resting movement; else the show movement, back to idle after 3 s
    void runItemAction(bool idle);
    void pauseItemAction();
    bool isShowing() const { return m_showing; }

    // The carousel's selection marks (no callback is attached).
    void selected() { m_selected = true; }
    void unselected() { m_selected = false; }
    void activate() {}
    bool isSelected() const { return m_selected; }

    static constexpr int kShowTag = 0x5749;   // the 3 s show, then idle
    static constexpr int kMoveTag = 0x574a;   // the picture's movement

private:
    int m_id = 0;
    engine::Node* m_armature = nullptr;
    bool m_showing = false;
    bool m_selected = false;
};
