// The battle layer. Its scene holds it as the child named "GameFight".
#pragma once

#include "engine/scene/Scene.h"

class GamingScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static GamingScene* create();
    bool init() override;
    void onExit() override;

    // Starts the level (star, level index).
    virtual void startGame(int starID, int tollgateIndex);

    int getStarID() const { return m_starID; }
    int getTollgateIndex() const { return m_tollgateIndex; }

private:
    int m_starID = 0;
    int m_tollgateIndex = 0;
};
