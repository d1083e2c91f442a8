#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace testsupport {
namespace {

// Objects a test created and nobody kept wait in the autorelease pool; give
// them back when the program ends so the leak checker sees only real leaks.
class DrainAutoreleasePool : public ::testing::Environment {
public:
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};
[[maybe_unused]] ::testing::Environment* const g_drain =
    ::testing::AddGlobalTestEnvironment(new DrainAutoreleasePool);

// Tests start past the tutorial, as the screens were before it existed; the
// guide's own tests set the step they need (GameConfig::setGuidePreset).
class SkipTheGuide : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("VORNPAW_GUIDE", "done", 0); }
};
[[maybe_unused]] ::testing::Environment* const g_guide = ::testing::AddGlobalTestEnvironment(new SkipTheGuide);

}  // namespace

std::string makeTempDir(const std::string& prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* made = ::mkdtemp(templ.data());
    return made ? std::string(made) + "/" : std::string();
}

void removeTree(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

void EngineTest::SetUp() {
    engine::Director::destroyInstance();
    engine::FileUtils::getInstance()->setAssetRoot(VORNPAW_TEST_ASSETS);
    m_writable = makeTempDir();
    engine::FileUtils::getInstance()->setWritablePath(m_writable);
}

void EngineTest::TearDown() {
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getInstance().drain();
    removeTree(m_writable);
}

void EngineTest::stepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) director()->mainLoop(dt);
}

engine::Scene* EngineTest::runEmptyScene() {
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    return scene;
}

}  // namespace testsupport
