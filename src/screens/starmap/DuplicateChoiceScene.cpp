#include "screens/starmap/DuplicateChoiceScene.h"

#include <string>

#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"

using namespace engine;

Scene* DuplicateChoiceScene::createScene(int starID, int tollgateIndex) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (auto* layer = DuplicateChoiceScene::create(starID, tollgateIndex)) scene->addChild(layer);
    return scene;
}

DuplicateChoiceScene* DuplicateChoiceScene::create(int starID, int tollgateIndex) {
    return createAutoreleased<DuplicateChoiceScene>(starID, tollgateIndex);
}

bool DuplicateChoiceScene::init(int starID, int tollgateIndex) {
    if (!Layer::init()) return false;
    m_starID = starID;
    m_tollgateIndex = tollgateIndex;
    const Size win = Director::getInstance()->getWinSize();
    if (LayerColor* bg = LayerColor::create(Color4B(28, 44, 70, 255))) addChild(bg, -1);
    if (Label* title = Label::createWithSystemFont("Star " + std::to_string(starID), "", 56)) {
        title->setPosition(win.width / 2, win.height * 0.6f);
        addChild(title);
    }
    return true;
}
