// Shared by the render-helper tests: a running empty scene on a fresh engine,
// the caches emptied, and the small pack, sheet and armature under
// tests/data/renderhelpers.
#pragma once

#include <string>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Animation.h"  // the cache header needs the complete type
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace renderhelperstest {

inline std::string dataPath(const std::string& name) {
    return std::string(VORNPAW_TEST_DATA) + "/renderhelpers/" + name;
}

class RenderHelpersTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clearCaches();
        m_scene = runEmptyScene();
        stepFrames(1);  // the scene is entered and running
    }
    void TearDown() override {
        clearCaches();
        EngineTest::TearDown();
    }
    static void clearCaches() {
        engine::AnimationCache::getInstance()->removeAllAnimations();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::ArmatureDataManager::getInstance()->removeAll();
    }
    engine::Scene* scene() const { return m_scene; }

private:
    engine::Scene* m_scene = nullptr;
};

}  // namespace renderhelperstest
