// The fixture of the dialog tests: the start-up fixture's fresh engine,
// save folder and audio, with one running scene to open dialogs on, and a
// counter of the touches that reach the scene under the dialogs.
#pragma once

#include "app/AppTestSupport.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "services/GameMusicTools.h"

namespace dialogtest {

class DialogTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        GameMusicTools::getInstance()->stopAllEffect();  // no repeat guard left by an earlier test
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene);
        // the screen beneath: counts every touch that gets through
        m_under = engine::Layer::create();
        m_scene->addChild(m_under, 0);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*) {
            ++m_touchesBeneath;
            return true;
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, m_under);
        frames(1);
    }

    int clicks() const {
        return static_cast<int>(engine::AudioEngine::getInstance()->getSilentBackend()->getCalls("playEffect").size());
    }

    engine::Scene* m_scene = nullptr;
    engine::Layer* m_under = nullptr;
    int m_touchesBeneath = 0;
};

}  // namespace dialogtest
