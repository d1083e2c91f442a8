#include "battle/monsters/DefenseAIAction.h"

#include <memory>

#include "battle/BattleWorld.h"
#include "battle/monsters/Boss.h"
#include "engine/render/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

void ShieldAIAction::init() {
    AIAction::init();
    setType(BossAction::ActShield);
    m_weight = 6;
}

bool ShieldAIAction::aiRun(float dt) {
    AIAction::aiRun(dt);
    if (getStatus() != RunStatus::RunRunning) return false;
    m_elapsed += dt;
    return true;
}

namespace {
// The boss's shield bubble: a bottom and two bobbing upper pieces, taking
// the bullets that reach it for its time (counted only while the battle
// plays), then calling its end and leaving.
class PlainBossShield : public Entity {
public:
    static PlainBossShield* create(float seconds, std::function<void()> onEnd) {
        auto* shield = engine::createAutoreleased<PlainBossShield>();
        if (!shield || !shield->init()) return nullptr;
        shield->m_left = seconds;
        shield->m_onEnd = std::move(onEnd);
        shield->setMyType(ObjType::Shield);
        engine::Sprite* bottom = engine::Sprite::create("game/animation/shield/boss_shield_buttom.png");
        const engine::Size size = bottom ? bottom->getContentSize() : engine::Size(300, 120);
        if (bottom) shield->addChild(bottom, 1);
        const float w = size.width;
        for (int i = 0; i < 2; ++i) {
            engine::Sprite* top = engine::Sprite::create(i == 0 ? "game/animation/shield/boss_shield_1.png"
                                                                : "game/animation/shield/boss_shield_2.png");
            if (!top) continue;
            top->setPosition(engine::Vec2(i == 0 ? -w / 3 : w / 3, 40));
            top->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveBy::create(0.2f, engine::Vec2(0, 10)), engine::MoveBy::create(0.2f, engine::Vec2(0, -10)))));
            shield->addChild(top, 2);
        }
        shield->m_size = size;
        return shield;
    }
    void start() override {
        setisActiveCol(true);
        setDefRect(engine::Rect(-m_size.width / 2, -m_size.height / 2, m_size.width, m_size.height));
        schedule([this](float dt) { shieldUpdate(dt); }, 0.f, "bossShieldUpdate");
    }
    void defense(Entity*) override {}
    void attacking(Entity*) override {}

private:
    void shieldUpdate(float dt) {
        BattleWorld* world = BattleWorld::current();
        if (world && world->getGameState() != GameState::Playing) return;
        m_left -= dt;
        if (m_left > 0) return;
        setisActiveCol(false);
        unschedule("bossShieldUpdate");
        engine::RefPtr<PlainBossShield> keep(this);
        std::function<void()> end = std::move(m_onEnd);
        m_onEnd = nullptr;
        toDestory();
        if (end) end();
    }

    float m_left = 0;
    engine::Size m_size;
    std::function<void()> m_onEnd;
};
}  // namespace

Entity* ShieldAIAction::createShield(float seconds, std::function<void()> onEnd) {
    return PlainBossShield::create(seconds, std::move(onEnd));
}

void ShieldAIAction::changeRun() {
    AIAction::changeRun();
    m_finished = false;
    action_CB();
    Boss* boss = getControlObj();
    if (!boss) return;
    if (boss->hasShield()) {
        // one shield at a time: the one up already protects the boss
        setStatus(RunStatus::RunReady);
        m_cooldownLeft = m_cooldown;
        return;
    }
    std::weak_ptr<const void> life = getLifeHandle();
    Entity* shield = createShield(m_shieldTime, [this, life] {
        if (!life.expired()) shieldOver();
    });
    if (!shield) {
        engine::log("ShieldAIAction: no shield could be made; the boss goes on unshielded");
        setStatus(RunStatus::RunReady);
        m_cooldownLeft = m_cooldown;
        return;
    }
    shield->setName(kShieldName);
    shield->setPosition(engine::Vec2(0, -40));
    boss->addChild(shield, 10);
    if (BattleWorld* world = BattleWorld::current()) world->addEnemy(shield);
    shield->start();
}

void ShieldAIAction::shieldOver() {
    m_finished = true;
    action_CB();
}

void ShieldAIAction::action_CB() {
    if (!m_finished) return;
    setStatus(RunStatus::RunReady);
    m_elapsed = 0;
    m_cooldownLeft = m_cooldown;
    Boss* boss = getControlObj();
    if (!boss) return;
    boss->setisActiveCol(true);
    if (boss->getCurAction() == this) boss->setCurAction(nullptr);
    boss->defActionEnd();
}
