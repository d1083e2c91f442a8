// The weapon ring at the bottom of the battle: one CandidateNode per slot in
// a closed ring, the head being the weapon in front. The head is drawn full
// size and colour; each step away scales by 0.8, darkens by 0.6 and sits
// lower. Turning moves every slot to its neighbour's place in 0.4 s.
//
// The node is named "CircleWeaponSelector".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "battle/role/CandidateNode.h"
#include "battle/role/FightRole.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class FightRole;

class CircleWeaponSelector : public engine::Node, public WeaponRing {
public:
    static constexpr float kTurnTime = 0.4f;
    static constexpr float kStepScale = 0.8f;
    static constexpr float kStepColour = 0.6f;
    // setReloadFun with this sid sets the callback of every slot.
    static constexpr int kAllSlots = -100;

    static CircleWeaponSelector* create();
    bool init() override;

    // Appends a slot (sid -1: empty) at pos in this node's space; the first
    // slot is the head.
    CandidateNode* addWeaponNode(int sid, const engine::Vec2& pos, const std::map<int, engine::Sprite*>& marks,
                                 CandidateNode::ReloadCallback callback);

    // Turn one step; ignored while turning or when that neighbour holds no
    // weapon. False when ignored.
    bool changeToNext();
    bool changeToFore();
    // Turns once towards a neighbour that holds the sid; false if neither does.
    bool jumpToWeapon(int sid);

    void updateBullet(int sid, int bullets) override;
    void reloadBullet(int sid, int bullets) override;
    // True while that weapon's slot is reloading.
    bool isExchangeWeapon(int sid) const override;
    // True while turning.
    bool isOnAction() const { return m_turning; }
    void setReloadFun(int sid, CandidateNode::ReloadCallback callback);

    CandidateNode* getHead() const;
    int getHeadSid() const;
    CandidateNode* getNodeBySid(int sid) const;
    size_t getCount() const { return m_nodes.size(); }
    // Slot i of the ring in adding order.
    CandidateNode* getNode(size_t i) const { return i < m_nodes.size() ? m_nodes[i].get() : nullptr; }
    // Called after every finished turn with the sid now in front.
    void setTurnedCallback(std::function<void(int sid)> callback) { m_turnedCallback = std::move(callback); }

    // Expires when the ring is destroyed; holders of a plain pointer check it.
    std::weak_ptr<const void> getLifeHandle() const override { return m_life; }

    // Builds the ring of a battle into its "Panel_weaponGroup" (replacing an
    // older one) from the worn weapons, gives the role those weapons, arms
    // the first with a full magazine, and wires the reloads and turns to the
    // role. A layout without the panel gets no ring (logged); the role is
    // still armed. Returns the ring or null.
    static CircleWeaponSelector* attachToBattle(engine::Node* uiRoot, FightRole* role);
    // The ring of a battle, or null.
    static CircleWeaponSelector* findIn(engine::Node* battle);

protected:
    CircleWeaponSelector();
    ~CircleWeaponSelector() override;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    bool turn(int step);
    void applyAppearance(bool animated);
    size_t slotOf(size_t index) const;
    int distanceOf(size_t index) const;

    std::vector<engine::RefPtr<CandidateNode>> m_nodes;
    std::vector<engine::Vec2> m_slotPositions;
    size_t m_head = 0;
    bool m_turning = false;
    std::function<void(int sid)> m_turnedCallback;
    std::shared_ptr<int> m_life;
};
