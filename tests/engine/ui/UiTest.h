// Fixture for the widget tests: a running empty scene, the ui test layouts
// on the search path, and touches sent through the event dispatcher.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

class UiTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(VORNPAW_TEST_DATA "/ui", true);
        m_scene = runEmptyScene();
        stepFrames(1);
    }

    engine::Scene* scene() const { return m_scene; }
    engine::EventDispatcher* input() const { return director()->getEventDispatcher(); }

    void tap(const engine::Vec2& p, int id = 0) {
        input()->dispatchTouchBegan(id, p);
        input()->dispatchTouchEnded(id, p);
    }
    // Presses at the first point, moves through the others one frame apart,
    // and releases at the last.
    void drag(std::initializer_list<engine::Vec2> points, int id = 0) {
        auto it = points.begin();
        input()->dispatchTouchBegan(id, *it);
        stepFrames(1);
        engine::Vec2 last = *it;
        for (++it; it != points.end(); ++it) {
            input()->dispatchTouchMoved(id, *it);
            stepFrames(1);
            last = *it;
        }
        input()->dispatchTouchEnded(id, last);
    }

private:
    engine::Scene* m_scene = nullptr;
};
