// The boss (monster type 101): it slides into view, then runs its actions
// chosen at random with growing weights (waits, moves sideways, attacks from
// its definition's attack list and a shield), each with its cool-down. Its
// attack and defence intervals shorten as its level rises.
//
// States: BossIdle (made) -> BossComeIn (start; 3 s into view) -> BossReady ->
// BossFight (actions run) <-> BossFrozen (an ice hit: attacks dropped until
// the ice breaks) -> BossDying (killed: shakes for 1 s) -> BossDead ->
// removed 0.1 s later. Everything the boss times runs on the enemy clock.
#pragma once

#include <memory>
#include <vector>

#include "battle/monsters/AIAction.h"
#include "battle/monsters/MonsterBase.h"
#include "engine/base/Ref.h"
#include "services/GameSounds.h"

namespace engine {
class Armature;
}

enum class BossStatus : int {
    BossIdle = 0,
    BossComeIn = 1,
    BossReady = 2,
    BossFight = 3,
    BossDying = 4,
    BossDead = 5,
    BossFrozen = 6,
};

class Boss : public MonsterBase, public BossAIHost {
public:
    static Boss* create(const MonsterInfo& info);

    // The sideways speed of a move.
    static constexpr float kMoveSpeed = 55.f;
    // Where the boss may be.
    static constexpr float kAreaMinX = 200.f, kAreaMaxX = 520.f, kAreaMinY = 0.f, kAreaMaxY = 1280.f;
    static constexpr float kComeInTime = 3.0f;
    // The monster bar stretched for a boss: 180 x 16 over its 189 x 22
    // background, wide enough to follow through a long fight and, at the
    // edge of the boss's area, clear of the pause button.
    static constexpr float kBarScaleX = 2.25f, kBarScaleY = 1.6f;
    static constexpr float kBoltSpeed = 400.f;
    static constexpr const char* kWarningSound = GameSounds::kBossWarning;

    bool init(const MonsterInfo& info) override;
    void start() override;
    void defense(Entity* attacker) override;
    void attacking(Entity*) override {}
    void checkBoundry() override {}
    // Status effects of monsters do not touch a boss.
    void changeState(MonsterState) override {}
    void toDestory() override;
    // The weapon of the current attack: a normal weapon for kinds 1 and 2,
    // a bomb weapon for 3, none otherwise.
    void initAttType() override;

    virtual BossStatus getState() const { return m_state; }
    virtual void setState(BossStatus state) { m_state = state; }
    // The state's entry actions; nothing when it is the current state.
    void changeState(BossStatus state);
    void monsterUpdate(float dt);
    void bossComeIn();

    // --- the actions ---
    void launchAi();
    void launchAttAi();
    void launchDefAI();
    void bossAi(float dt);
    void aiActionRun(AIAction* action);
    void aiAction_CB(AIAction* action) override;
    AIAction* getRandomAction();
    AIAction* getRandomDefAction();
    void call_WaitEndRun() override;
    void attActionEnd() override;
    void defActionEnd() override;
    void aiMove(int flags) override;
    int getReverseMoveDir() const override;
    // Puts the boss back inside its area; bit 1 when x was outside, bit 2
    // when y was.
    int isOutActRange() override;
    // One volley at those x coordinates (see AttackAIAction), and the next
    // step of the current attack after the boss's shot interval.
    void shotThrowStones(const std::vector<float>& xs) override;
    void aiStopAllAction();
    void aiStopAttackAction();
    AIAction* getAIActionByID(int id) const;
    void removeAIAction(AIAction* action);
    void runDeadAnim();
    void clearBoss();

    // The reverse of a set of move bits (up with down, left with right).
    static int reverseMoveDir(int flags);
    // The weighted choice among the candidates that have cooled down: each
    // adds its growing weight to the total and then grows by its base
    // weight; draw is taken modulo the total. Null when none is eligible.
    static AIAction* chooseWeighted(const std::vector<AIAction*>& candidates, uint32_t draw);
    // max(3 - 0.1 level, 1) and max(10 - 0.1 level, 5).
    static float attackIntervalFor(int level);
    static float defenseIntervalFor(int level);

    // --- what the actions and tests read ---
    Entity* getHostEntity() override { return this; }
    int getBossLevel() const override { return m_bossLevel; }
    int getMoveFlags() const { return m_moveFlags; }
    AIAction* getCurAction() const override { return m_curAction; }
    void setCurAction(AIAction* action) override { m_curAction = action; }
    AIAction* getCurAttackAction() const override { return m_curAttackAction; }
    void setCurAttackAction(AIAction* action) override { m_curAttackAction = action; }
    WaitAIAction* getWaitAction() const { return m_waitAction; }
    const std::vector<AIAction*>& getActions() const { return m_actions; }
    const std::vector<AIAction*>& getAttackActions() const { return m_attackActions; }
    const std::vector<AIAction*>& getDefenseActions() const { return m_defenseActions; }
    const std::vector<AIAction*>& getFreeActions() const { return m_freeActions; }
    const std::vector<BossAttackInfo>& getAttackInfos() const { return m_attackInfos; }
    float getAttTimer() const { return m_attTimer; }
    void setAttTimer(float t) { m_attTimer = t; }
    float getAttInterval() const { return m_attInterval; }
    float getAttIntervalBase() const { return m_attIntervalBase; }
    float getDefTimer() const { return m_defTimer; }
    void setDefTimer(float t) { m_defTimer = t; }
    float getDefInterval() const { return m_defInterval; }
    float getDefIntervalBase() const { return m_defIntervalBase; }
    // The armature's bounds in the boss's space (a square of 200 when it
    // shows nothing).
    engine::Rect getMySize() const;
    bool hasShield() const override;
    // A draw of the battle's random engine, and one in [0, 1).
    uint32_t drawRandom() const override;
    float drawUnit() const override;

protected:
    Boss();
    ~Boss() override;
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);

private:
    // Makes the action, owned by the boss; it stays alive (but unlisted)
    // until the boss is gone or the action is removed.
    template <class T>
    T* makeAction(int id, const char* name);
    void deleteAction(AIAction* action);
    void buildArmature(const std::string& file);
    void removeShield();
    void freeze(float seconds);
    void die(int weaponID);

    std::vector<std::unique_ptr<AIAction>> m_owned;
    std::vector<AIAction*> m_actions;
    std::vector<AIAction*> m_attackActions;
    std::vector<AIAction*> m_defenseActions;
    std::vector<AIAction*> m_freeActions;
    WaitAIAction* m_waitAction = nullptr;
    float m_attTimer = 0, m_attIntervalBase = 0, m_attInterval = 0;
    float m_defTimer = 0, m_defIntervalBase = 0, m_defInterval = 0;
    AIAction* m_curAttackAction = nullptr;
    AIAction* m_curAction = nullptr;
    int m_bossLevel = 0;
    int m_moveFlags = 0;
    BossStatus m_state = BossStatus::BossIdle;
    std::vector<BossAttackInfo> m_attackInfos;
    // seconds to the next step of the current attack; below 0 when none waits
    float m_nextVolley = -1.f;
    // the come-in slide, on the enemy clock
    float m_comeInLeft = 0;
    engine::Vec2 m_comeInFrom, m_comeInTo;
    // the 1 s shake while dying, on the enemy clock
    float m_dyingLeft = 0;
    // 0.1 s from dead to gone
    float m_clearLeft = -1.f;
    // per-laser ticks: 0.25 s to the first, then 1.0 s
    std::vector<std::pair<const Entity*, std::pair<std::weak_ptr<const void>, float>>> m_laserTicks;
};
