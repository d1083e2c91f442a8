#include "battle/GamingScene.h"

#include "app/GameGlobal.h"
#include "engine/base/Log.h"

using namespace engine;

Scene* GamingScene::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (GamingScene* fight = GamingScene::create()) scene->addChild(fight, 1, "GameFight");
    return scene;
}

GamingScene* GamingScene::create() { return createAutoreleased<GamingScene>(); }

bool GamingScene::init() {
    if (!Layer::init()) return false;
    GameGlobal::getInstance()->setGamingScene(this);
    return true;
}

void GamingScene::onExit() {
    Layer::onExit();
    if (GameGlobal::getInstance()->getGamingScene() == this) GameGlobal::getInstance()->setGamingScene(nullptr);
    GameGlobal::getInstance()->setEnemySpeedFactor(1.0f);
}

void GamingScene::startGame(int starID, int tollgateIndex) {
    m_starID = starID;
    m_tollgateIndex = tollgateIndex;
    GameGlobal::getInstance()->setGamingScene(this);
    GameGlobal::getInstance()->setEnemySpeedFactor(1.0f);
    log("GamingScene: start level %d-%d", starID, tollgateIndex);
}
