#include "app/AppDelegate.h"
#include "screens/achievements/AchievementManage.h"

#include "app/LoginScene.h"
#include "app/VornLoadingScene.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "services/GameText.h"
#include "services/StoreData.h"
#include "services/StorePlatform.h"

namespace {
// desktop builds only: on the phone the view exists already
constexpr int kFrameWidth = 432;
constexpr int kFrameHeight = 768;
constexpr float kDesignWidth = 720;
constexpr float kDesignHeight = 1280;
}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    engine::Application::setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    if (auto* backend = engine::Backend::getCurrent()) {
        if (!backend->hasView() && !backend->createView("My Game", kFrameWidth, kFrameHeight)) return false;
    }
    engine::FileUtils::getInstance()->addSearchPath("csb");
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    director->setDisplayStats(false);

    GameText::addSearchPath();
    StorePlatform::install()->init();

    director->setAnimationInterval(1.0 / 60.0);
    director->setDefaultProjection();
    director->runWithScene(LoginScene::createScene());
    if (m_startStar > 0 && m_startLevel > 0) {
        // the title's entry loads the tables; the battle follows on the next frame
        const TollgatePosition position(m_startStar, m_startLevel);
        director->runOnMainThread([position] {
            // what the level panel does before its start button routes here; it
            // refuses to start with no weapon worn, where a new player is first
            // guided to wear the one they own
            GameConfig* config = GameConfig::getInstance();
            if (config->getWearWeaponVec().empty() && config->checkWeaponIsHave(1)) {
                config->wearWeapon(1);
                config->saveWeaponData();
            }
            if (!config->loadTollgateFile(position.starID, position.tollgateIndex, false)) {
                engine::log("AppDelegate: no level %d-%d", position.starID, position.tollgateIndex);
                return;
            }
            VornLoadingScene* loading = VornLoadingScene::create(SceneTag::Login, SceneTag::Gaming);
            if (!loading) return;
            loading->setTollgatePosition(position);
            loading->startRun();
        });
    }
    return true;
}

void AppDelegate::setStartLevel(int starID, int tollgateIndex) {
    m_startStar = starID;
    m_startLevel = tollgateIndex;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // the kills counted since the last save: the process may not come back
    AchievementManage::saveIfCreated();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
