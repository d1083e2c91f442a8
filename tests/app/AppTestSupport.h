// The fixture of the start-up tests: a fresh engine on the headless backend,
// a private save folder, a fixed calendar clock, and the application
// launched as the desktop runner launches it.
#pragma once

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
#include "services/GameText.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"
#include "services/StoreData_Desktop.h"
#include "support/TestSupport.h"

namespace apptest {

// 2025-12-23 12:00 UTC+8
constexpr int64_t kNoonUtc8 = 1766419200 + 12 * 3600;

class AppTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Device::setCurrentLanguageCode("zh");  // the plain files, no "english/" path
        GameText::destroyInstance();
        LocaleManager::getInstance()->setLocaleLanguage("");
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
        GameConfig::getInstance()->resetForTesting();
        GameClock::setNowForTesting(kNoonUtc8);
        engine::AudioEngine::getInstance()->reset();
        ButtonListenerAction::resetHold();
        m_store = new StoreData_Desktop();
        StoreData::setInstance(m_store);
        // half size: the same layout, a quarter of the pixels to draw
        m_backend = std::make_unique<engine::HeadlessBackend>(360, 640);
        engine::Backend::setCurrent(m_backend.get());
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::Backend::setCurrent(nullptr);
        m_backend.reset();
        StoreData::setInstance(nullptr);
        GameClock::setNowForTesting(-1);
        GameData::destroyInstance();
        GameData::setXMLFilePath("");
        engine::Device::setCurrentLanguageCode("");
        GameText::destroyInstance();
        EngineTest::TearDown();
    }

    // Launches the game as the desktop runner does, with drawing on.
    void launch() {
        ASSERT_TRUE(m_app.applicationDidFinishLaunching());
        director()->setRenderer(m_backend->getRenderer());
    }
    // Frames on the virtual clock, input delivered first as in a real run;
    // the loading scene's background work is let finish between frames, so
    // a route takes the same frames on every run.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            VornLoadingScene::settleBackgroundWork();
            m_backend->stepFrames(1, 1.0 / 60.0, &m_app);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }

    engine::HeadlessBackend& backend() { return *m_backend; }
    StoreData_Desktop& store() { return *m_store; }
    AppDelegate& app() { return m_app; }

private:
    AppDelegate m_app;
    std::unique_ptr<engine::HeadlessBackend> m_backend;
    StoreData_Desktop* m_store = nullptr;  // owned by StoreData
};

}  // namespace apptest
