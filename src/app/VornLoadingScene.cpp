#include "app/VornLoadingScene.h"

#include "battle/GamingScene.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "screens/main/GameMainScene.h"
#include "screens/starmap/DuplicateChoiceScene.h"

using namespace engine;

namespace {
constexpr float kTransitionTime = 0.5f;
const char* const kFrontierAttemptedKey = "po0mvbmqseqwfdsgsatk";

// Entering the frontier level marks it attempted; the win layer clears the
// mark when the frontier moves on.
void markFrontierAttempt(const TollgatePosition& position) {
    GameConfig* config = GameConfig::getInstance();
    const int frontierStar = (config->getSaveMaxStageStar() - 100) / 2;
    const int frontierLevel = (config->getSaveMaxStage() - 100) / 2;
    if (position.starID != frontierStar || position.tollgateIndex != frontierLevel) return;
    config->setSaveMaxStageAtk(102);
    if (GameData* save = GameData::getInstance()) {
        save->setStringForKey(kFrontierAttemptedKey, "102");
        save->flush();
    }
}
}  // namespace

VornLoadingScene* VornLoadingScene::create(SceneTag from, SceneTag next) {
    auto* scene = new VornLoadingScene();
    if (scene->init(from, next)) {
        scene->autorelease();
        return scene;
    }
    scene->release();
    return nullptr;
}

bool VornLoadingScene::init(SceneTag from, SceneTag next) {
    if (!Scene::init()) return false;
    m_fromTag = from;
    m_nextTag = next;
    return true;
}

void VornLoadingScene::startRun() {
    TextureCache::getInstance()->removeUnusedTextures();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    Director::getInstance()->replaceScene(this);
}

void VornLoadingScene::onEnter() {
    Scene::onEnter();
    scheduleOnce([this](float) { jumptToNext(); }, 0.f, "jumptToNext");
}

void VornLoadingScene::jumptToNext() {
    log("jump to next scene.......next scenetag:%d", static_cast<int>(m_nextTag));
    m_texturesDone = false;
    m_armaturesDone = false;

    Scene* transition = nullptr;
    switch (m_nextTag) {
        case SceneTag::Main:
            if (Scene* next = GameMainScene::createScene()) transition = TransitionSlideInL::create(kTransitionTime, next);
            break;
        case SceneTag::DuplicateChoice:
            if (Scene* next = DuplicateChoiceScene::createScene(m_tollgatePosition.starID, m_tollgatePosition.tollgateIndex))
                transition = TransitionSlideInB::create(kTransitionTime, next);
            break;
        case SceneTag::Gaming: {
            Scene* next = GamingScene::createScene();
            if (!next) break;
            auto* fight = dynamic_cast<GamingScene*>(next->getChildByName("GameFight"));
            if (!fight) {
                fight = GamingScene::create();
                if (!fight) break;
                next->addChild(fight, 1);
            }
            markFrontierAttempt(m_tollgatePosition);
            fight->startGame(m_tollgatePosition.starID, m_tollgatePosition.tollgateIndex);
            transition = TransitionProgressVertical::create(kTransitionTime, next);
            break;
        }
        default:
            return;
    }
    if (transition) Director::getInstance()->replaceScene(transition);
}
