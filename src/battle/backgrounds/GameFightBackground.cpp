/*
 * Draws the moving scenery behind a battle. The base loads a layout and lays a dark veil over it,
 * and each kind's onEnter then looks up pieces of that layout by name and gives them one of two
 * motions. Drifting pieces are registered with their speed and limits and moved by one scheduled
 * update that wraps them at the edges, while animated pieces run an endlessly repeated action of
 * their own. Lookups need the layout, so they work only after init has stored it and before onExit
 * drops it. A name the layout lacks is passed over, leaving the other pieces moving.
 */
#include "battle/backgrounds/GameFightBackground.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutLoader.h"

using namespace engine;

namespace {

template <class T>
T* makeKind(const std::string& layoutFile) {
    return createAutoreleased<T>(layoutFile);
}

// a node that rocks: there and back along one axis, in seconds each way
ActionInterval* rock(float dx, float dy, float seconds) {
    // The second move undoes the first, so a repeated rock ends each round where it began and
    // doesn't creep away.
    return Sequence::create(MoveBy::create(seconds, Vec2(dx, dy)), MoveBy::create(seconds, Vec2(-dx, -dy)));
}

}  // namespace

// ---------------------------------------------------------------------------
// the base

bool GameFightBackground::init(const std::string& layoutFile) {
    if (!Layer::init()) return false;
    Node* layout = ui::LayoutLoader::createNode(layoutFile);
    // Without its layout the background fails to initialise, before the veil or the shake nodes
    // are set up.
    if (!layout) return false;
    m_layout = layout;
    addChild(layout, 1);
    // the dark veil that keeps the fight readable over the scenery
    const Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create(Color4B(25, 25, 25, 110), win.width, win.height), 2);
    initShakeNodes();
    // the scenery takes no touches: it registers no listener
    return true;
}

void GameFightBackground::shake() {
    for (const auto& node : m_shakeNodes) runShake(node.get());
}

void GameFightBackground::addMoveNode(Node* node, const MoveNodeInfo& info) {
    // drift passes its lookup result on unchecked, so the null test here is what lets a layout
    // omit a piece.
    if (node) m_moveNodes.emplace(node, info);
}

void GameFightBackground::clearMoveNode() { m_moveNodes.clear(); }

void GameFightBackground::bgUpdate(float dt) {
    for (auto& [node, info] : m_moveNodes) {
        const Vec2 p = node->getPosition();
        float x = p.x + (info.speed.x + info.accelerate.x * dt) * dt;
        float y = p.y + (info.speed.y + info.accelerate.y * dt) * dt;
        // Differing y limits select movement on both axes. drift gives both as 0, which selects
        // the horizontal branch.
        if (info.minPos.y != info.maxPos.y) {
            // a star field restarts at its upper corner
            if (x <= info.minPos.x || y <= info.minPos.y) {
                x = info.maxPos.x;
                y = info.maxPos.y;
            } else if (x > info.maxPos.x || y > info.maxPos.y) {
                x = info.minPos.x;
                y = info.minPos.y;
            }
        } else {
            // clouds and ghosts come back on the other side at their height
            if (x <= info.minPos.x)
                x = info.maxPos.x;
            else if (x > info.maxPos.x)
                x = info.minPos.x;
            // Drops the computed y, so a vertical speed has no effect in this branch.
            y = p.y;
        }
        node->setPosition(Vec2(x, y));
    }
}

Node* GameFightBackground::child(const std::string& name) const {
    return m_layout ? m_layout->getChildByName(name) : nullptr;
}

void GameFightBackground::drift(const std::string& name, float speedX, float maxX) {
    addMoveNode(child(name), MoveNodeInfo{Vec2(speedX, 0), Vec2(), Vec2(-100, 0), Vec2(maxX, 0)});
}

void GameFightBackground::animate(const std::string& name, ActionInterval* forever) {
    // The action has to end in the pose it started from, or in a full turn, because each repeat
    // starts where the last one stopped.
    if (Node* node = child(name)) node->runAction(RepeatForever::create(forever));
}

void GameFightBackground::startDrift() {
    // The callback captures this, and onExit removes it again by the same key.
    schedule([this](float dt) { bgUpdate(dt); }, 0.f, kUpdateKey);
}

void GameFightBackground::onExit() {
    // The update is stopped and its nodes forgotten before the layout goes, so no later step moves
    // pieces that have left the scene.
    unschedule(kUpdateKey);
    clearMoveNode();
    if (m_layout) {
        m_layout->removeFromParent();
        m_layout = nullptr;
    }
    Layer::onExit();
}

// ---------------------------------------------------------------------------
// the kinds

GamePineappleStar* GamePineappleStar::create(const std::string& f) { return makeKind<GamePineappleStar>(f); }

void GamePineappleStar::onEnter() {
    Layer::onEnter();
    drift("gamebg_1_cloud_1_2", -50, 820);
    drift("gamebg_1_cloud_2_3", -30, 920);
    animate("gamebg_1_windmill_1_4", RotateBy::create(1.4f, 360));
    animate("gamebg_1_windmill_2_5", RotateBy::create(2.0f, 360));
    startDrift();
}

GameSeaStar* GameSeaStar::create(const std::string& f) { return makeKind<GameSeaStar>(f); }

void GameSeaStar::onEnter() {
    Layer::onEnter();
    drift("gamebg_2_cloud_1", -50, 820);
    drift("gamebg_2_cloud_2", -30, 920);
    drift("gamebg_2_cloud_3", -60, 1220);
    // the side sway is 1.0 s, the bob 1.6 s: a cycle of the slower
    animate("gamebg_2_boat", Spawn::create(Sequence::create(rock(10, 0, 0.5f), DelayTime::create(0.6f)),
                                           rock(0, 6, 0.8f)));
    animate("gamebg_2_whale", rock(0, 4, 1.2f));
    startDrift();
}

GameMilkStar* GameMilkStar::create(const std::string& f) { return makeKind<GameMilkStar>(f); }

void GameMilkStar::onEnter() {
    Layer::onEnter();
    drift("gamebg_3_cloud_1", -50, 820);
    drift("gamebg_3_cloud_2", -30, 920);
    drift("gamebg_3_cloud_3", -60, 1220);
    drift("gamebg_3_cloud_4", -10, 1120);
    // The turns of 20, -20, 10 and -10 degrees add up to zero in 0.8 s. The differing waits make
    // cycles of 3.8, 6.8 and 8.8 s, so the three don't keep swaying together.
    const float waits[] = {3.f, 6.f, 8.f};
    for (int i = 0; i < 3; ++i) {
        animate("gamebg_3_dandelion_" + std::to_string(i + 1),
                Sequence::create(RotateBy::create(0.2f, 20), RotateBy::create(0.2f, -20), RotateBy::create(0.2f, 10),
                                 RotateBy::create(0.2f, -10), DelayTime::create(waits[i])));
    }
    startDrift();
}

GameHalloweenStar* GameHalloweenStar::create(const std::string& f) { return makeKind<GameHalloweenStar>(f); }

void GameHalloweenStar::onEnter() {
    Layer::onEnter();
    drift("gamebg_4_cloud_1", -50, 820);
    drift("gamebg_4_cloud_2", -30, 920);
    drift("gamebg_4_cloud_3", -60, 1220);
    drift("gamebg_4_ghost_2", -40, 1220);
    drift("gamebg_4_ghost_3", 46, 1220);
    // Both parts last 0.6 s: 0.4 s of sway plus the 0.2 s wait, against two bobs of 0.3 s.
    animate("gamebg_4_ghost_1", Spawn::create(Sequence::create(rock(10, 0, 0.2f), DelayTime::create(0.2f)),
                                              rock(0, 6, 0.3f)));
    startDrift();
}

GameEndlessStar* GameEndlessStar::create(const std::string& f) { return makeKind<GameEndlessStar>(f); }

void GameEndlessStar::onEnter() {
    Layer::onEnter();
    drift("gamebg_5_cloud_1", -50, 820);
    drift("gamebg_5_cloud_2", -30, 920);
    drift("gamebg_5_cloud_3", -60, 1220);
    // The upper y limits differ by 200, so the three star fields restart at separate heights.
    const float tops[] = {1980, 1780, 1580};
    for (int i = 0; i < 3; ++i)
        addMoveNode(child("gamebg_5_stars_" + std::to_string(i + 4)),
                    MoveNodeInfo{Vec2(-60, -60), Vec2(), Vec2(-200, -200), Vec2(1220, tops[i])});
    startDrift();
}

GameVolcanoStar* GameVolcanoStar::create(const std::string& f) { return makeKind<GameVolcanoStar>(f); }

void GameVolcanoStar::onEnter() {
    Layer::onEnter();
    drift("gamebg_6_smoke_1", -40, 820);
    drift("gamebg_6_smoke_2", -25, 920);
    drift("gamebg_6_smoke_3", -55, 1220);
    // the worm rears up and sinks back, swaying its head
    animate("gamebg_6_worm", Sequence::create(MoveBy::create(1.6f, Vec2(0, 40)), DelayTime::create(0.6f),
                                              MoveBy::create(1.6f, Vec2(0, -40)), DelayTime::create(2.5f)));
    // 12, -24 and 12 degrees cancel out, leaving the head upright after each 2 s cycle.
    animate("gamebg_6_worm_head", Sequence::create(RotateBy::create(0.5f, 12), RotateBy::create(1.0f, -24),
                                                   RotateBy::create(0.5f, 12)));
    // FadeTo sets absolute opacities, so the glow keeps swinging between 120 and 255 whatever
    // value it started with.
    animate("gamebg_6_lava_glow", Sequence::create(FadeTo::create(1.2f, 120), FadeTo::create(1.2f, 255)));
    startDrift();
}
