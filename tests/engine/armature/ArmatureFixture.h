// Shared by the armature tests: the hand-written export loaded fresh for each
// test, and a renderer that records what is drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Renderer.h"
#include "support/TestSupport.h"

namespace armaturetest {

inline std::string dataFile(const std::string& name) { return std::string(VORNPAW_TEST_DATA) + "/armature/" + name; }

class ArmatureFixture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ArmatureDataManager::getInstance()->removeAll();
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(heroFile()));
    }
    void TearDown() override {
        engine::ArmatureDataManager::getInstance()->waitForAsyncLoads();
        engine::ArmatureDataManager::getInstance()->removeAll();
        EngineTest::TearDown();
    }
    static std::string heroFile() { return dataFile("hero.ExportJson"); }
};

// Keeps one entry per draw call: the vertex colour of its first vertex and
// its blend mode.
class RecordingRenderer : public engine::Renderer {
public:
    struct Call {
        const engine::Texture2D* texture;
        size_t vertices;
        engine::Color4B firstColor;
        engine::BlendMode blend;
    };
    std::vector<Call> calls;

    void beginFrame(const engine::Color4B&) override { calls.clear(); }
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D* texture, const engine::Vertex* v, size_t n, const uint16_t*, size_t,
                       engine::BlendMode blend) override {
        calls.push_back({texture, n, n ? v[0].color : engine::Color4B(), blend});
    }
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
};

}  // namespace armaturetest
