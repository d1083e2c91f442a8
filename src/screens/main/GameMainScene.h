// The main hub. This build shows the hub's frame only: the screens it opens
// come with their own layers.
#pragma once

#include "app/NodeMsg.h"
#include "engine/scene/Scene.h"

class GameMainScene : public engine::Layer, public NodeMsg {
public:
    static engine::Scene* createScene();
    static GameMainScene* create();
    bool init() override;
    std::string getClassName() override { return "GameMainScene"; }
};
