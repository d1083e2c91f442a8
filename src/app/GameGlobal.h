// The one process-wide object through which battle objects reach the running
// battle. The gaming-scene pointer is set only while a battle runs (from the
// battle layer's init/startGame to its gameOver or the quit alert's leave);
// battle objects must not use it outside that window.
//
// Battle objects reach their battle through the battle world (the narrow
// interface of battle/BattleWorld.h); the battle layer sets both pointers
// together, tests set only the world.
#pragma once

#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/Singleton.h"
#include "services/EfficiencyDelegate.h"

class BattleWorld;
class GamingScene;

class GameGlobal : public Singleton<GameGlobal> {
public:
    virtual GamingScene* getGamingScene() const { return m_gamingScene; }
    virtual void setGamingScene(GamingScene* scene) { m_gamingScene = scene; }
    // What battle objects may ask of the running battle; null outside one.
    virtual BattleWorld* getBattleWorld() const { return m_battleWorld; }
    virtual void setBattleWorld(BattleWorld* world) { m_battleWorld = world; }
    // Multiplies monster and monster-bullet movement and the spawn clock;
    // 0.3 while the freeze skill runs.
    virtual float getEnemySpeedFactor() const { return m_enemySpeedFactor; }
    virtual void setEnemySpeedFactor(float factor) { m_enemySpeedFactor = factor; }
    // Mirror of the battle's own state.
    virtual GameState getGameState() const { return m_gameState; }
    virtual void setGameState(GameState state) { m_gameState = state; }
    virtual int getCurrentEfficiency() const { return m_currentEfficiency; }
    virtual void setCurrentEfficiency(int value) { m_currentEfficiency = value; }
    // A copy of the last ranking list from the platform.
    virtual std::vector<EfficiencyDelegate::EfficiencyValue> getGlobalEfficiencies() const {
        return m_globalEfficiencies;
    }
    virtual void setGlobalEfficiencies(const std::vector<EfficiencyDelegate::EfficiencyValue>& values) {
        m_globalEfficiencies = values;
    }
    virtual std::string getSelfId() const { return m_selfId; }
    virtual void setSelfId(const std::string& id) { m_selfId = id; }
    virtual std::string getSelfToken() const { return m_selfToken; }
    virtual void setSelfToken(const std::string& token) { m_selfToken = token; }

    virtual ~GameGlobal() = default;

protected:
    friend class Singleton<GameGlobal>;
    GameGlobal() = default;

private:
    GamingScene* m_gamingScene = nullptr;  // non-owning; see the class comment
    BattleWorld* m_battleWorld = nullptr;  // non-owning, the same battle
    float m_enemySpeedFactor = 1.0f;
    GameState m_gameState = GameState::Ready;
    int m_currentEfficiency = 0;
    std::vector<EfficiencyDelegate::EfficiencyValue> m_globalEfficiencies;
    std::string m_selfId;
    std::string m_selfToken;
};
