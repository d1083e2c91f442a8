#include "app/VornLoadingScene.h"

#include <algorithm>

#include "battle/GamingScene.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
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
    loadNextSceneResources();
    scheduleOnce([this](float) { jumptToNext(); }, 0.f, "jumptToNext");
}

void VornLoadingScene::onExit() {
    Scene::onExit();
    releasePreviousSceneResources();
    TextureCache::getInstance()->removeUnusedTextures();
}

std::vector<std::string> VornLoadingScene::armatureFilesFor(SceneTag tag) {
    std::vector<std::string> names;
    auto underAnimation = [&](std::initializer_list<const char*> list) {
        for (const char* n : list) names.push_back(std::string("animation/") + n + "/" + n + ".ExportJson");
    };
    GameConfig* config = GameConfig::getInstance();
    switch (tag) {
        case SceneTag::Main:
            underAnimation({"niunai_effect", "juedi_effect", "haiyang_effect", "wansheng_effect", "fengli_effect",
                            "weapon_Animation", "zdy2_Animation", "zy_Animation", "cs2_Animation", "maoPF1_Animation",
                            "maoPF2_Animation", "maoPF3_Animation", "cw1zs_Animation", "cw2zs_Animation",
                            "cw3zs_Animation", "cwbj_Animation", "huizhang_Animation", "lb1_Animation", "lb2_Animation",
                            "lb3_Animation", "mmtb_Animation", "xx_Animation", "yubi_Animation", "lbjm1_Animation",
                            "lbjm2_Animation", "lbjm3_Animation", "heidong_Animation", "jmtx_gAnimation"});
            for (int pet = 0; pet <= 2; ++pet) names.push_back(config->getPetInfo(pet).petfile);
            break;
        case SceneTag::DuplicateChoice:
            underAnimation({"niunai_effect", "juedi_effect", "haiyang_effect", "wansheng_effect", "fengli_effect",
                            "csm_Animation", "zy_Animation", "cs2_Animation", "weapon_Animation", "zdy2_Animation"});
            break;
        case SceneTag::Gaming:
            names = {"game/animation/bomb/1_baozha_Animation.ExportJson",
                     "game/animation/frozen/2_bingdon_Animation.ExportJson",
                     "game/animation/shield/3_huzhao_Animation.ExportJson", "game/bullets/zdy_Animation.ExportJson"};
            names.push_back(config->getRoleInfo(config->getCurCatSkinSid()).file);
            for (const std::string& monster : config->getCurrentTollgateMonsterFiles())
                names.push_back("game/monster/" + monster + ".ExportJson");
            break;
        default:
            break;
    }
    // a file the assets do not have is not listed
    std::vector<std::string> existing;
    for (const std::string& n : names)
        if (!n.empty() && engine::FileUtils::getInstance()->isFileExist(n) &&
            std::find(existing.begin(), existing.end(), n) == existing.end())
            existing.push_back(n);
    return existing;
}

std::vector<std::string> VornLoadingScene::sheetFoldersFor(SceneTag tag) {
    if (tag == SceneTag::Gaming) return {"res/GamingLayer", "game/animpacker", "game/bullets", "game/pet"};
    return {};
}

void VornLoadingScene::loadNextSceneResources() {
    auto* files = engine::FileUtils::getInstance();
    size_t sheets = 0;
    for (const std::string& folder : sheetFoldersFor(m_nextTag)) {
        std::vector<std::string> names;
        if (!files->listDirectory(folder, names)) {
            log("open dir:%s,error!", folder.c_str());
            continue;
        }
        for (const std::string& name : names) {
            if (name.size() < 6 || name.compare(name.size() - 6, 6, ".plist") != 0) continue;
            if (SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder + "/" + name)) ++sheets;
        }
    }
    const auto armatures = armatureFilesFor(m_nextTag);
    for (const std::string& file : armatures) ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    log("VornLoadingScene: %zu sheets and %zu armatures for scene %d", sheets, armatures.size(),
        static_cast<int>(m_nextTag));
}

void VornLoadingScene::releasePreviousSceneResources() {
    if (m_fromTag == m_nextTag) return;
    const auto keep = armatureFilesFor(m_nextTag);
    for (const std::string& file : armatureFilesFor(m_fromTag))
        if (std::find(keep.begin(), keep.end(), file) == keep.end())
            ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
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
