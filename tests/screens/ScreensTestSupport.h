// The fixture of the screens' tests: the application launched headless as
// the desktop runner launches it (a private save folder, a fixed calendar
// clock, the repository's assets), then routed to the screen under test.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/ButtonListenerAction.h"
#include "app/GameClock.h"
#include "app/VornLoadingScene.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "screens/achievements/AchievementManage.h"
#include "screens/main/FishFromVideo.h"
#include "screens/main/GameMainScene.h"
#include "screens/store/PromptLayer.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"
#include "services/StoreData_Desktop.h"
#include "support/TestSupport.h"

namespace screenstest {

// 2025-12-23 12:00 UTC+8
constexpr int64_t kNoonUtc8 = 1766419200 + 12 * 3600;

// The desktop platform whose video plays until the test says it was watched.
class RecordingStore : public StoreData_Desktop {
public:
    void showRewardMovieAd(std::function<void()> onReward) override {
        StoreData::showRewardMovieAd(std::move(onReward));
        ++m_videosAsked;
    }
    void openShareSdk(int platform) override { m_shares.push_back(platform); }
    bool hasPendingVideo() { return hasRewardCallback(); }
    int m_videosAsked = 0;
    std::vector<int> m_shares;
};

class ScreensTest : public testsupport::EngineTest {
protected:
    // full: the real 720 x 1280 frame (screenshots); else a small one
    void SetUp() override { setUpWith(false); }
    void setUpWith(bool full) {
        EngineTest::SetUp();
        engine::Device::setCurrentLanguageCode(m_language);
        GameText::destroyInstance();
        LocaleManager::getInstance()->setLocaleLanguage("");
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
        engine::UserDefault::destroyInstance();
        GameConfig::getInstance()->resetForTesting();
        GameClock::setNowForTesting(kNoonUtc8);
        engine::AudioEngine::getInstance()->reset();
        ButtonListenerAction::resetHold();
        FishFromVideo::getInstance()->resetForTesting();
        AchievementManage::destroyInstance(false);
        m_store = new RecordingStore();
        StoreData::setInstance(m_store);
        // every frame is drawn: logic tests draw a tenth of the frame, a
        // hundredth of the pixels (touches are given in design points)
        m_backend = full ? std::make_unique<engine::HeadlessBackend>(720, 1280)
                         : std::make_unique<engine::HeadlessBackend>(72, 128);
        engine::Backend::setCurrent(m_backend.get());
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::Backend::setCurrent(nullptr);
        m_backend.reset();
        StoreData::setInstance(nullptr);
        AchievementManage::destroyInstance(false);
        GameClock::setNowForTesting(-1);
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
        engine::UserDefault::destroyInstance();
        engine::Device::setCurrentLanguageCode("");
        GameText::destroyInstance();
        EngineTest::TearDown();
    }

    // Launches the game and lets the title load the tables and the save.
    void launch(bool = false) {
        ASSERT_TRUE(m_app.applicationDidFinishLaunching());
        director()->setRenderer(m_backend->getRenderer());
        frames(1);
    }
    // The loading scene's background work finishes between frames, so a
    // route takes the same frames on every run.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            VornLoadingScene::settleBackgroundWork();
            m_backend->stepFrames(1, 1.0 / 60.0, &m_app);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }

    // Routes through the loading scene and waits for the slide to end.
    void route(SceneTag from, SceneTag next, TollgatePosition position = {0, 0}) {
        VornLoadingScene* loading = VornLoadingScene::create(from, next);
        ASSERT_NE(loading, nullptr);
        loading->setTollgatePosition(position);
        engine::RefPtr<VornLoadingScene> hold(loading);
        loading->startRun();
        // the loading scene's lists, pictures and armatures, then the next scene
        bool entered = false;
        for (int i = 0; i < 600; ++i) {
            const bool on = director()->getRunningScene() == loading;
            if (entered && !on) break;
            entered = entered || on;
            frames(1);
        }
        seconds(0.6f);
    }
    // Launched and routed from the login to the hub, which `hub` then holds.
    void enterHub() {
        launch();
        route(SceneTag::Login, SceneTag::Main);
        hub = layerOf<GameMainScene>();
        ASSERT_NE(hub, nullptr);
    }

    engine::Scene* running() const {
        engine::Scene* scene = director()->getRunningScene();
        if (auto* t = dynamic_cast<engine::TransitionScene*>(scene)) scene = t->getInScene();
        return scene;
    }
    template <class T>
    T* layerOf() const {
        engine::Scene* scene = running();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    template <class T = engine::Node>
    T* find(const std::string& name) const {
        engine::Scene* scene = running();
        return scene ? engine::ui::LayoutLoader::seekNodeByName<T>(scene, name) : nullptr;
    }

    // A finger down and up on the middle of a node (design points).
    void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->getBoundingBox();
        engine::Vec2 centre(box.getMidX(), box.getMidY());
        if (node->getParent()) centre = node->getParent()->convertToWorldSpace(centre);
        tapAt(centre);
    }
    void tapAt(const engine::Vec2& point) {
        m_backend->touchBegan(0, point);
        frames(1);
        m_backend->touchEnded(0, point);
        seconds(0.3f);  // the press animation runs before the action
    }
    void tapNamed(const std::string& name) { tap(find(name)); }

    static GameConfig* config() { return GameConfig::getInstance(); }
    static std::string gameText(int id) { return GameText::getInstance()->getText(id); }
    // What the text widget of that name shows, or "<missing NAME>".
    std::string text(const std::string& name) const {
        auto* t = find<engine::ui::TextWidgetBase>(name);
        return t ? t->getString() : "<missing " + name + ">";
    }
    static void setMoney(int gold, int fish) {
        config()->setSaveGoldNum(encodeAmount(gold));
        config()->setSaveDryFilshNum(encodeAmount(fish));
    }
    // Raises the player to `level` with the experience each level needs.
    void setLevel(int level) {
        for (int guard = 0; config()->getCurrentLevel() < level && guard < 200; ++guard) {
            const int need = config()->getNextLevelExp(config()->getCurrentLevel() + 1);
            ASSERT_GT(need, 0) << "no experience table row for level " << config()->getCurrentLevel() + 1;
            config()->addExp(std::max(1, need - config()->getCurrentExp()));
        }
        ASSERT_EQ(config()->getCurrentLevel(), level);
    }
    // The notice shown over the screen, if any; a close takes 0.3 s.
    PromptLayer* prompt() const { return find<PromptLayer>("PromptLayer"); }
    void closePrompt() {
        if (PromptLayer* p = prompt()) {
            p->close();
            seconds(0.3f);
        }
    }
    void closePrompts() {
        while (PromptLayer* p = prompt()) {
            p->close();
            seconds(0.3f);
        }
    }

    // Saves the frame under VORNPAW_SCREENSHOT_DIR when that is set.
    void screenshot(const std::string& name) {
        const char* dir = std::getenv("VORNPAW_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        EXPECT_TRUE(m_backend->saveScreenshot(std::string(dir) + "/" + name));
    }

    // The platform reports the video watched; the reward runs on the next frame.
    void finishVideo() {
        m_store->onRewardMovieAdCB();
        frames(1);
    }

    // Which half of a two-page tab is lit orange on the last frame drawn
    // (0 the left, 1 the right), -1 when neither or both are.
    int litTabHalf(engine::Node* tab) {
        if (!tab) return -1;
        auto orange = [this, tab](float x) {
            const engine::Size size = tab->getContentSize();
            const engine::Vec2 at = tab->convertToWorldSpace(engine::Vec2(size.width * x, size.height / 2));
            const engine::Color4B c = m_backend->getSoftwareRenderer().getPixelAtDesign(at);
            return c.r > 200 && c.g > 110 && c.g < 200 && c.b < 90;
        };
        const bool left = orange(0.05f), right = orange(0.95f);  // beside the words
        return left == right ? -1 : (left ? 0 : 1);
    }

    engine::HeadlessBackend& backend() { return *m_backend; }
    RecordingStore& store() { return *m_store; }
    std::string m_language = "zh";
    GameMainScene* hub = nullptr;

private:
    AppDelegate m_app;
    std::unique_ptr<engine::HeadlessBackend> m_backend;
    RecordingStore* m_store = nullptr;  // owned by StoreData
};

}  // namespace screenstest
