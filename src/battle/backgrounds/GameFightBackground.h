// The level's animated background behind the battle: an editor layout dimmed
// by a dark veil, some of whose nodes drift across the screen and re-enter
// on the other side (clouds, ghosts, star fields) or rock and turn
// (windmills, a boat, a whale, dandelions, the fire worm). One kind per
// star; it takes no touches and has nothing to do with the fight.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"

namespace engine {
class ActionInterval;
}

class GameFightBackground : public engine::Layer {
public:
    // How one node drifts.
    struct MoveNodeInfo {
        engine::Vec2 speed;       // points per second
        engine::Vec2 accelerate;  // added to the speed inside each step
        engine::Vec2 minPos;      // lower wrap bounds
        engine::Vec2 maxPos;      // upper wrap bounds
    };

    virtual void shake();
    // One drift step of every moving node.
    virtual void bgUpdate(float dt);
    virtual bool getUseAnim() const { return m_useAnim; }
    virtual void setUseAnim(bool use) { m_useAnim = use; }
    using engine::Layer::init;
    virtual bool init(const std::string& layoutFile);
    virtual void initShakeNodes() {}
    virtual void runShake(engine::Node* node) {}

    // Enters a node in the move-node table; one already there is ignored.
    void addMoveNode(engine::Node* node, const MoveNodeInfo& info);
    void clearMoveNode();

    engine::Node* getLayout() const { return m_layout.get(); }
    const std::map<engine::Node*, MoveNodeInfo>& getMoveNodes() const { return m_moveNodes; }

    void onExit() override;

    // The layout's direct child of that name, or null.
    engine::Node* child(const std::string& name) const;
    // A cloud or ghost drifting sideways: re-enters between -100 and maxX at
    // its own height.
    void drift(const std::string& name, float speedX, float maxX);
    // Repeats an action on a named child for ever (skipped when absent).
    void animate(const std::string& name, engine::ActionInterval* forever);
    // Starts the drift step; each kind calls it at the end of its onEnter.
    void startDrift();

    static constexpr const char* kUpdateKey = "bgUpdate";

protected:
    engine::RefPtr<engine::Node> m_layout;
    std::vector<engine::RefPtr<engine::Node>> m_shakeNodes;
    std::map<engine::Node*, MoveNodeInfo> m_moveNodes;
    bool m_useAnim = true;
};

// Star 1: clouds and two windmills.
class GamePineappleStar : public GameFightBackground {
public:
    static GamePineappleStar* create(const std::string& layoutFile);
    void onEnter() override;
};

// Star 2: clouds, a rocking boat and a whale.
class GameSeaStar : public GameFightBackground {
public:
    static GameSeaStar* create(const std::string& layoutFile);
    void onEnter() override;
};

// Star 3: clouds and wiggling dandelions.
class GameMilkStar : public GameFightBackground {
public:
    static GameMilkStar* create(const std::string& layoutFile);
    void onEnter() override;
};

// Star 4: clouds and ghosts.
class GameHalloweenStar : public GameFightBackground {
public:
    static GameHalloweenStar* create(const std::string& layoutFile);
    void onEnter() override;
};

// Star 5: clouds and star fields drifting down and to the left.
class GameEndlessStar : public GameFightBackground {
public:
    static GameEndlessStar* create(const std::string& layoutFile);
    void onEnter() override;
};

// Star 6: smoke and the fire worm that rears out of the lava.
class GameVolcanoStar : public GameFightBackground {
public:
    static GameVolcanoStar* create(const std::string& layoutFile);
    void onEnter() override;
};
