#include "AutoPlayer.h"

#include <algorithm>
#include <vector>

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
#include "battle/monsters/Boss.h"
#include "battle/monsters/MonsterHostage.h"
#include "battle/skills/ItemManager.h"
#include "battle/skills/SkillBase.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

AutoPlayer::AutoPlayer(bool endWithBattle) : m_endWithBattle(endWithBattle) {}

AutoPlayer::~AutoPlayer() { uninstall(); }

void AutoPlayer::install() {
    if (m_installed) return;
    m_installed = true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float) { step(); });
}

void AutoPlayer::uninstall() {
    if (!m_installed) return;
    m_installed = false;
    if (engine::Director* d = engine::Director::getInstanceIfExists()) {
        // a battle that goes on without the player has nobody's finger on it
        lift(d->getEventDispatcher());
        d->getScheduler()->unscheduleUpdate(this);
    }
    m_battle = nullptr;
}

std::string AutoPlayer::summary() const {
    return "outcome: " + m_outcome + " kills: " + std::to_string(m_kills) + " stars: " + std::to_string(m_stars);
}

void AutoPlayer::step() {
    engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
    if (GamingScene* running = GameGlobal::getInstance()->getGamingScene()) m_battle = running;
    if (!m_battle) return;
    // touches are off while the scene slides in: a finger put down then is
    // never heard, so wait and put it down afresh
    if (!touches->isEnabled()) {
        m_down = false;
        return;
    }
    const GameState state = m_battle->getGameState();
    m_kills = m_battle->getMonsterShot();
    if (state == GameState::Win || state == GameState::Lose) {
        lift(touches);
        if (m_outcome == "none") {
            m_outcome = state == GameState::Win ? "win" : "lose";
            m_stars = state == GameState::Win ? m_battle->calculateStar() : 0;
            m_loseReason = state == GameState::Lose ? m_battle->getLoseReason() : -1;
            if (FightRole* cat = m_battle->getRole(); cat && cat->getMaxBlood() > 0)
                m_healthLeft = std::max(0.f, float(cat->getiHP()) / float(cat->getMaxBlood()));
            if (m_endWithBattle) engine::Director::getInstance()->end();
        }
        // the game-over layer pays the outcome when it opens
        if (m_battle->getChildByName("gameover_layer")) m_settled = true;
        return;
    }
    if (m_battleFrames == 0) m_skillsUsed = 0, m_bossFrames = 0;
    ++m_battleFrames;
    if (state != GameState::Playing) {
        lift(touches);
        return;
    }
    // hostages are never aimed at, nor is a monster with a hostage in the
    // line of fire from the cat (shooting one loses the level)
    std::vector<engine::Vec2> hostages;
    for (const engine::RefPtr<Entity>& e : m_battle->getEnemyList())
        if (e && dynamic_cast<MonsterHostage*>(e.get())) hostages.push_back(e->getWorldPosition());
    const engine::Vec2 from = m_battle->getRoleWorldPosition();
    Entity* lowest = nullptr;
    for (const engine::RefPtr<Entity>& e : m_battle->getEnemyList()) {
        if (!e || !e->getisActiveCol()) continue;
        if (e->getMyType() != ObjType::Monster && e->getMyType() != ObjType::Boss) continue;
        if (dynamic_cast<MonsterHostage*>(e.get())) continue;
        // one outside the field (a wave monster waiting at the edge) cannot be aimed at
        const engine::Vec2 at = e->getWorldPosition();
        if (at.x < 0.f || at.x > 720.f || at.y > 1280.f) continue;
        if (hostageInLine(from, at, hostages)) continue;
        if (!lowest || e->getWorldPosition().y < lowest->getWorldPosition().y) lowest = e.get();
    }
    useSkills(touches);
    if (!lowest) {
        lift(touches);
        return;
    }
    const engine::Vec2 aim = lowest->getWorldPosition();
    if (m_down)
        touches->dispatchTouchMoved(kFinger, aim);
    else
        touches->dispatchTouchBegan(kFinger, aim);
    m_down = true;
    m_last = aim;
}

bool AutoPlayer::hostageInLine(engine::Vec2 from, engine::Vec2 target, const std::vector<engine::Vec2>& hostages) {
    const float dx = target.x - from.x, dy = target.y - from.y;
    const float length2 = dx * dx + dy * dy;
    for (const engine::Vec2& h : hostages) {
        // the nearest point of the shot's path to the hostage
        float t = length2 > 0.f ? ((h.x - from.x) * dx + (h.y - from.y) * dy) / length2 : 0.f;
        // past the target the bullets fly on to the top of the field
        t = std::max(0.f, t);
        const float px = from.x + t * dx - h.x, py = from.y + t * dy - h.y;
        if (px * px + py * py < kHostageClearance * kHostageClearance) return true;
    }
    return false;
}

void AutoPlayer::lift(engine::EventDispatcher* touches) {
    if (!m_down) return;
    touches->dispatchTouchEnded(kFinger, m_last);
    m_down = false;
}

void AutoPlayer::useSkills(engine::EventDispatcher* touches) {
    bool bossFights = false;
    for (const engine::RefPtr<Entity>& e : m_battle->getEnemyList()) {
        auto* boss = dynamic_cast<Boss*>(e.get());
        if (boss && (boss->getState() == BossStatus::BossFight || boss->getState() == BossStatus::BossFrozen))
            bossFights = true;
    }
    if (bossFights) ++m_bossFrames;
    if (m_skillWait > 0) {
        --m_skillWait;
        return;
    }
    auto* items = dynamic_cast<ItemManager*>(m_battle->getChildByName(ItemManager::kName));
    if (!bossFights || !items) return;
    auto ready = [items](SkillInfo::SkillType type) {
        SkillBase* skill = items->getSkill(type);
        return skill && skill->getCanUse() && skill->getCurrentNum() > 0;
    };
    FightRole* cat = m_battle->getRole();
    const bool hurt = cat && cat->getMaxBlood() > 0 && float(cat->getiHP()) < kShieldBelow * cat->getMaxBlood();
    SkillInfo::SkillType pick = SkillInfo::SkillNone;
    if (hurt && ready(SkillInfo::SkillShield) && !cat->getChildByName("shield"))
        pick = SkillInfo::SkillShield;
    else if (ready(SkillInfo::SkillBomb))
        pick = SkillInfo::SkillBomb;
    else if (ready(SkillInfo::SkillFreeze))
        pick = SkillInfo::SkillFreeze;
    if (pick == SkillInfo::SkillNone) return;
    const engine::Vec2 button = items->getSkillImagePosition(pick);
    // the aiming finger comes up first and goes down again afterwards: the
    // role's control takes the end of any touch as the trigger let go
    lift(touches);
    touches->dispatchTouchBegan(kSkillFinger, button);
    touches->dispatchTouchEnded(kSkillFinger, button);
    ++m_skillsUsed;
    m_skillWait = kSkillPause;
}
