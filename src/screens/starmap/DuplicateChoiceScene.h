// The level choice of one star.
#pragma once

#include "engine/scene/Scene.h"

class DuplicateChoiceScene : public engine::Layer {
public:
    static engine::Scene* createScene(int starID, int tollgateIndex);
    static DuplicateChoiceScene* create(int starID, int tollgateIndex);
    bool init(int starID, int tollgateIndex);

    int getStarID() const { return m_starID; }
    int getTollgateIndex() const { return m_tollgateIndex; }

private:
    int m_starID = 0;
    int m_tollgateIndex = 0;
};
