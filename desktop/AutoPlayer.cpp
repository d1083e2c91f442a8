#include "AutoPlayer.h"

#include "app/GameGlobal.h"
#include "battle/GamingScene.h"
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
    if (engine::Director* d = engine::Director::getInstanceIfExists()) d->getScheduler()->unscheduleUpdate(this);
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
            if (m_endWithBattle) engine::Director::getInstance()->end();
        }
        return;
    }
    ++m_battleFrames;
    if (state != GameState::Playing) {
        lift(touches);
        return;
    }
    Entity* lowest = nullptr;
    for (const engine::RefPtr<Entity>& e : m_battle->getEnemyList()) {
        if (!e || !e->getisActiveCol()) continue;
        if (e->getMyType() != ObjType::Monster && e->getMyType() != ObjType::Boss) continue;
        if (!lowest || e->getWorldPosition().y < lowest->getWorldPosition().y) lowest = e.get();
    }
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

void AutoPlayer::lift(engine::EventDispatcher* touches) {
    if (!m_down) return;
    touches->dispatchTouchEnded(kFinger, m_last);
    m_down = false;
}
