#include "app/AnimatePacker3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "app/render/RenderHelpersFixture.h"
#include "engine/render/AnimationCache.h"
#include "support/TestSupport.h"

namespace {

using renderhelperstest::dataPath;

// The test pack "packs/blast": one sheet (sheets/blast.plist, four 2 x 2
// frames blast_0..blast_3), the animation "blast" (4 frames, 0.1 s each) and
// "blast_small" (0.25 s: blast_3, a frame the sheet lacks, blast_1).
class AnimatePacker3Test : public renderhelperstest::RenderHelpersTest {
protected:
    static AnimatePacker3* packer() { return Singleton<AnimatePacker3>::getInstance(); }
    static engine::SpriteFrame* frame(const char* name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    static std::vector<engine::SpriteFrame*> framesOf(const engine::Animate* animate) {
        std::vector<engine::SpriteFrame*> out;
        for (const auto& f : animate->getAnimation()->getFrames()) out.push_back(f.spriteFrame.get());
        return out;
    }
};

TEST_F(AnimatePacker3Test, WithoutANameThePacksOwnAnimationPlays) {
    engine::Animate* animate = packer()->getAnimate(dataPath("packs/blast").c_str());
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(framesOf(animate), (std::vector<engine::SpriteFrame*>{frame("blast_0.png"), frame("blast_1.png"),
                                                                    frame("blast_2.png"), frame("blast_3.png")}));
    EXPECT_NE(frame("blast_0.png"), nullptr);
    EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(animate->getAnimation()->getLoops(), 1u);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    // an empty name means the same as none (the pack is registered afresh,
    // with the frames its sheet already gave)
    engine::Animate* again = packer()->getAnimate(dataPath("packs/blast").c_str(), "");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(framesOf(again), framesOf(animate));
}

TEST_F(AnimatePacker3Test, ANamedAnimationOfThePackSkipsFramesItsSheetLacks) {
    engine::LogCapture log;
    engine::Animate* animate = packer()->getAnimate(dataPath("packs/blast").c_str(), "blast_small");
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(framesOf(animate), (std::vector<engine::SpriteFrame*>{frame("blast_3.png"), frame("blast_1.png")}));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    EXPECT_TRUE(log.contains("animation blast_small has no frame blast_gone.png")) << log.text();
}

TEST_F(AnimatePacker3Test, MissingOrBrokenPacksGiveNoAnimate) {
    struct Case {
        const char* what;
        std::string pack;
        const char* name;
        const char* logged;
    };
    const Case cases[] = {
        {"no pack file", dataPath("packs/no_such_pack"), nullptr, "AnimatePacker3: no pack file"},
        {"no such animation", dataPath("packs/blast"), "blast_huge", "AnimatePacker3: no animation blast_huge in"},
        {"malformed pack", dataPath("packs/broken"), "broken", "AnimatePacker3: cannot read pack"},
        {"no pack named", "", nullptr, "AnimatePacker3: no pack named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        EXPECT_EQ(packer()->getAnimate(c.pack.c_str(), c.name), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
    EXPECT_EQ(packer()->getAnimate(nullptr, nullptr), nullptr);
}

// Packs are found through the search paths, and their sheets beside them.
TEST_F(AnimatePacker3Test, SheetsAreReadFromThePacksOwnFolder) {
    auto* files = engine::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(dataPath(""), true);
    engine::Animate* animate = packer()->getAnimate("packs/blast", "blast");
    files->setSearchPaths(saved);
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(animate->getAnimation()->getFrames().size(), 4u);
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(
        dataPath("packs/sheets/blast.plist")));
}

// Asking again reads the pack again: an animation dropped from the cache in
// between comes back.
TEST_F(AnimatePacker3Test, EveryCallRegistersThePackAgain) {
    ASSERT_NE(packer()->getAnimate(dataPath("packs/blast").c_str()), nullptr);
    engine::AnimationCache::getInstance()->removeAnimation("blast_small");
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimation("blast_small"), nullptr);
    ASSERT_NE(packer()->getAnimate(dataPath("packs/blast").c_str(), "blast_small"), nullptr);

    packer()->loadAnimations(dataPath("packs/blast.xml").c_str());
    EXPECT_NE(engine::AnimationCache::getInstance()->getAnimation("blast"), nullptr);
}

// A packaged pack is parsed once while the asset tree is fixed (the
// campaign simulator's way), yet registered again on every call; with the
// tree not fixed, a changed file is read again.
TEST_F(AnimatePacker3Test, WithFixedAssetsAPackagedPackIsParsedOnceAndStillRegisteredEachTime) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string root = testsupport::makeTempDir("vornpaw-pack-assets");
    const std::string oldRoot = files->getAssetRoot();
    files->setAssetRoot(root);
    auto pack = [](const char* delay) {
        return std::string("<pack><plists/><animations><animation><name>puff</name><delay>") + delay +
               "</delay></animation></animations></pack>";
    };
    auto delayOfPuff = [] {
        engine::Animate* animate = packer()->getAnimate("puff");
        return animate ? animate->getAnimation()->getDelayPerUnit() : -1.f;
    };
    ASSERT_TRUE(files->writeStringToFile(pack("0.1"), root + "puff.xml"));
    files->setFixedAssets(true);
    EXPECT_FLOAT_EQ(delayOfPuff(), 0.1f);
    ASSERT_TRUE(files->writeStringToFile(pack("0.3"), root + "puff.xml"));
    engine::AnimationCache::getInstance()->removeAnimation("puff");
    EXPECT_FLOAT_EQ(delayOfPuff(), 0.1f) << "registered again, from the pack as it was read";
    files->setFixedAssets(false);
    EXPECT_FLOAT_EQ(delayOfPuff(), 0.3f);
    engine::AnimationCache::getInstance()->removeAnimation("puff");
    files->setAssetRoot(oldRoot);
    testsupport::removeTree(root);
}

// Played on a sprite, frame i shows from i x delay on, and the last stays.
TEST_F(AnimatePacker3Test, FramesSwitchOnTheirDelays) {
    engine::Animate* animate = packer()->getAnimate(dataPath("packs/blast").c_str());
    ASSERT_NE(animate, nullptr);
    engine::Sprite* sprite = engine::Sprite::create();
    scene()->addChild(sprite);
    sprite->runAction(animate);
    struct Step {
        int frames;  // frames of 0.025 s run before the check
        const char* shown;
    };
    const Step steps[] = {
        {1, "blast_0.png"},  // 0.025 s
        {2, "blast_0.png"},  // 0.075 s
        {2, "blast_1.png"},  // 0.125 s
        {4, "blast_2.png"},  // 0.225 s
        {4, "blast_3.png"},  // 0.325 s
        {8, "blast_3.png"},  // past the end
    };
    for (const Step& s : steps) {
        stepFrames(s.frames, 0.025f);
        SCOPED_TRACE(s.shown);
        EXPECT_EQ(sprite->getSpriteFrame(), frame(s.shown));
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

}  // namespace
