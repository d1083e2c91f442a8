#include "screens/main/GameMainScene.h"

#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"

using namespace engine;

Scene* GameMainScene::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (GameMainScene* layer = GameMainScene::create()) scene->addChild(layer, 0, "GameMainScene");
    return scene;
}

GameMainScene* GameMainScene::create() { return createAutoreleased<GameMainScene>(); }

bool GameMainScene::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    if (LayerColor* bg = LayerColor::create(Color4B(36, 58, 94, 255))) addChild(bg, -1);
    if (Label* title = Label::createWithSystemFont("Vornpaw", "", 64)) {
        title->setPosition(win.width / 2, win.height * 0.6f);
        addChild(title);
    }
    return true;
}
