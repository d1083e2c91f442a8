// Particle systems: the property-list keys, emission on the engine clock,
// self-removal and repeatable randomness.
#include <gtest/gtest.h>

#include "ArmatureFixture.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;
using armaturetest::dataFile;

using ParticleSystemTest = testsupport::EngineTest;

TEST_F(ParticleSystemTest, ReadsThePropertyListKeys) {
    LogCapture logs;
    ParticleSystem* ps = ParticleSystem::create(dataFile("sparks.plist"));
    ASSERT_NE(ps, nullptr);
    // Capacity 50 over a life of 1 s would give a derived rate of 50, so the 40 below can only
    // come from the file's own key.
    EXPECT_EQ(ps->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(ps->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 40);
    EXPECT_FLOAT_EQ(ps->getLife(), 1);
    EXPECT_FLOAT_EQ(ps->getSpeed(), 100);
    EXPECT_EQ(ps->getGravity(), Vec2(0, -50));
    EXPECT_EQ(ps->getPosVar(), Vec2(4, 4));
    EXPECT_FLOAT_EQ(ps->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(ps->getEndColor().a, 0);
    EXPECT_EQ(ps->getBlendMode(), BlendMode::Additive) << "destination factor ONE";
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(ps->getPositionType(), ParticleSystem::PositionType::GROUPED);
    // a texture that is not there: logged, drawn as dots
    EXPECT_EQ(ps->getTexture(), nullptr);
    EXPECT_TRUE(logs.contains("texture missing_spark.png not found"));
    EXPECT_TRUE(ps->isActive());
}

// With no emission key the rate is derived: 30 particles / 2 s of life = 15 per second. The file
// has no duration key either, which leaves the system emitting without end.
TEST_F(ParticleSystemTest, EmissionRateWithoutTheKeyIsMaxOverLifespan) {
    std::string file = writableDir() + "norate.plist";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
        "<plist><dict><key>maxParticles</key><integer>30</integer>"
        "<key>particleLifespan</key><real>2</real><key>emitterType</key><integer>1</integer>"
        "<key>maxRadius</key><real>50</real><key>minRadius</key><real>10</real></dict></plist>",
        file));
    ParticleSystem* ps = ParticleSystem::create(file);
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 15);
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(ps->getDuration(), ParticleSystem::DURATION_INFINITY);
}

// Covers three separate ways to fail: XML that breaks off, a well-formed dictionary without the
// required capacity, and a path with no file behind it. Each gives null and a log line with the
// full path.
TEST_F(ParticleSystemTest, BadFilesLogAndGiveNull) {
    std::string notXml = writableDir() + "bad.plist";
    std::string empty = writableDir() + "empty.plist";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<plist><dict><key>", notXml));
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<plist><dict></dict></plist>", empty));
    for (const std::string& f : {notXml, empty, writableDir() + "absent.plist"}) {
        LogCapture logs;
        EXPECT_EQ(ParticleSystem::create(f), nullptr) << f;
        EXPECT_TRUE(logs.contains("ParticleSystem: cannot load " + f)) << logs.text();
    }
}

// A stray digit in the capacity must not allocate gigabytes up front.
TEST_F(ParticleSystemTest, AHugeCapacityIsCutToTheLimitWithALogLine) {
    // The value is text because it is pasted into the file as written, which lets a case use a
    // form such as 3e9.
    struct Case {
        const char* value;
        int capacity;  // 0: not loaded
    };
    // 3e9 is beyond what a count can be: unreadable, so the required key is missing
    for (const Case& c : {Case{"877395226", 10000}, Case{"10001", 10000}, Case{"10000", 10000}, Case{"3e9", 0},
                          Case{"250", 250}}) {
        SCOPED_TRACE(c.value);
        const std::string file = writableDir() + "huge.plist";
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
            std::string("<plist><dict><key>maxParticles</key><real>") + c.value + "</real></dict></plist>", file));
        LogCapture logs;
        ParticleSystem* ps = ParticleSystem::create(file);
        if (c.capacity == 0) {
            EXPECT_EQ(ps, nullptr);
            EXPECT_TRUE(logs.contains("maxParticles must be above 0")) << logs.text();
            continue;
        }
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(c.capacity, ps->getTotalParticles());
        // The log line is expected only when something was cut: 10001 and 877395226 both come down
        // to 10000 and are logged, while 10000 itself and 250 pass unchanged and stay quiet.
        EXPECT_EQ(c.capacity == 10000 && std::string(c.value) != "10000", logs.contains("at most 10000"))
            << logs.text();
        // A few updates show that a system with the cut capacity also runs, not just loads.
        for (int frame = 0; frame < 3; ++frame) ps->update(1.f / 30.f);
    }
}

// Each file is loaded, rewritten and loaded again. The one under the asset root keeps its first
// count of 20 although it now says 30, while the saved one follows its rewrite from 5 to 6.
TEST_F(ParticleSystemTest, WithFixedAssetsAPackagedFileIsParsedOnceAndASavedOneEachTime) {
    FileUtils* files = FileUtils::getInstance();
    const std::string root = testsupport::makeTempDir("vornpaw-particle-assets");
    files->setAssetRoot(root);
    // maxParticles alone is enough for a file to load, so the count is the only thing that tells
    // two versions apart.
    auto plist = [](int count) {
        return "<plist><dict><key>maxParticles</key><integer>" + std::to_string(count) + "</integer></dict></plist>";
    };
    ASSERT_TRUE(files->writeStringToFile(plist(20), root + "fx.plist"));
    const std::string saved = writableDir() + "saved.plist";
    ASSERT_TRUE(files->writeStringToFile(plist(5), saved));
    // Set only after both files exist, so the loads that follow are the first ones made under the
    // fixed setting.
    files->setFixedAssets(true);
    ASSERT_NE(ParticleSystem::create("fx.plist"), nullptr);
    ASSERT_NE(ParticleSystem::create(saved), nullptr);
    ASSERT_TRUE(files->writeStringToFile(plist(30), root + "fx.plist"));
    ASSERT_TRUE(files->writeStringToFile(plist(6), saved));
    EXPECT_EQ(20, ParticleSystem::create("fx.plist")->getTotalParticles()) << "the tree is taken as it was";
    EXPECT_EQ(6, ParticleSystem::create(saved)->getTotalParticles());
    // Switching the setting off makes the next load read the packaged file again, and the 30
    // written earlier appears.
    files->setFixedAssets(false);
    EXPECT_EQ(30, ParticleSystem::create("fx.plist")->getTotalParticles());
    // FileUtils is shared between tests, so the usual root is put back before the temporary folder
    // is deleted.
    files->setAssetRoot(VORNPAW_TEST_ASSETS);
    testsupport::removeTree(root);
}

// The expected counts are rate times time, limited by whatever ends first: 20 * 1 = 20, 30 * 0.5 =
// 15, 60 in a second cut to a capacity of 5, and 40 * 0.25 = 10 when the duration runs out. Only
// the last case ends inactive; reaching the capacity does not stop a system.
TEST_F(ParticleSystemTest, EmitsAtItsRateOnTheEngineClockUpToItsCapacityAndDuration) {
    struct Case {
        const char* what;
        int capacity;
        float rate, duration, seconds;
        int emitted;
        bool active;
    };
    const Case cases[] = {
        {"rate 20 for 1 s", 100, 20, -1, 1, 20, true},
        {"rate 30 for 0.5 s", 100, 30, -1, 0.5f, 15, true},
        {"capacity caps", 5, 60, -1, 1, 5, true},
        {"duration stops it", 100, 40, 0.25f, 1, 10, false},
    };
    Scene* scene = runEmptyScene();
    for (const Case& c : cases) {
        ParticleSystem* ps = ParticleSystem::createWithTotalParticles(c.capacity);
        ps->setEmissionRate(c.rate);
        ps->setDuration(c.duration);
        // Ten seconds outlasts every case, so no particle dies and the live count must equal the
        // emitted count. In the capacity case it also means no slot is freed for a sixth particle.
        ps->setLife(10);
        scene->addChild(ps);
        // The clock runs at 60 frames a second, so 0.5 s is 30 frames; rounding keeps a float
        // product just under a whole number from losing a frame.
        stepFrames(int(std::lround(c.seconds * 60)));
        EXPECT_EQ(ps->getEmittedCount(), c.emitted) << c.what;
        EXPECT_EQ(ps->getParticleCount(), c.emitted) << c.what;
        EXPECT_EQ(ps->isActive(), c.active) << c.what;
        ps->removeFromParent();
    }
}

// Emission ends at 0.25 s and a particle lives 0.5 s, so the last one dies at about 0.75 s. The
// two checks, at 0.5 s and 0.83 s, fall on either side of that.
TEST_F(ParticleSystemTest, StoppedSystemRemovesItselfAfterItsLastParticleDies) {
    Scene* scene = runEmptyScene();
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(50);
    ps->setEmissionRate(20);
    ps->setLife(0.5f);
    ps->setDuration(0.25f);
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps);
    // Holds a reference of its own: once the system leaves the scene, the checks below would
    // otherwise read an object that may be gone.
    RefPtr<ParticleSystem> watch(ps);
    stepFrames(30);  // 0.5 s: stopped, the last particles still alive
    EXPECT_FALSE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), scene);
    stepFrames(20);  // 0.83 s: every particle born by 0.25 s has died
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, StopKeepsLiveParticlesAndResetStartsAfresh) {
    runEmptyScene();
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(50);
    // One particle per frame, so ten frames give exactly ten. With a life of 5 s they are all
    // still there ten frames after the stop.
    ps->setEmissionRate(60);
    ps->setLife(5);
    director()->getRunningScene()->addChild(ps);
    stepFrames(10);
    ps->stopSystem();
    stepFrames(10);
    EXPECT_EQ(ps->getParticleCount(), 10);
    EXPECT_EQ(ps->getParent(), director()->getRunningScene()) << "no auto-removal unless asked";
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
    stepFrames(5);
    // Five and not fifteen: the reset also starts the emitted count again from zero.
    EXPECT_EQ(ps->getEmittedCount(), 5);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [this](uint32_t seed) {
        // A new director for each run keeps the previous run's scene and random state out of this
        // one. The seed is set before the system is created, so every random draw comes after it.
        engine::Director::destroyInstance();
        director()->setRandomSeed(seed);
        runEmptyScene();
        ParticleSystem* ps = ParticleSystem::create(dataFile("sparks.plist"));
        director()->getRunningScene()->addChild(ps);
        stepFrames(20);
        std::vector<float> xs;
        for (const auto& p : ps->getParticles()) xs.push_back(p.pos.x);
        return xs;
    };
    std::vector<float> a = run(7), b = run(7), c = run(8);
    // Without this guard two empty lists would compare equal and the test would pass with nothing
    // emitted.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, DrawsOneBatchOfQuadsTintedByTheColours) {
    armaturetest::RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    runEmptyScene();
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(10);
    ps->setEmissionRate(60);
    // Start and end colours are the same, so the tint does not depend on a particle's age and the
    // vertex colour can be compared exactly.
    ps->setStartColor(Color4F(1, 0, 0, 1));
    ps->setEndColor(Color4F(1, 0, 0, 1));
    ps->setBlendMode(BlendMode::Additive);
    director()->getRunningScene()->addChild(ps);
    stepFrames(4);
    director()->setRenderer(nullptr);
    // The recorder clears its list at the start of each frame, so this is the last frame alone.
    // Four frames at 60 per second make four particles, and four quads of four vertices give the
    // 16 below, all in one call.
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].vertices, 16u);
    EXPECT_NE(renderer.calls[0].texture, nullptr) << "the soft dot stands in for a missing texture";
    EXPECT_EQ(renderer.calls[0].firstColor, Color4B(255, 0, 0, 255));
    EXPECT_EQ(renderer.calls[0].blend, BlendMode::Additive);
}

// The nested dictionary under "n" has to be stepped over whole: "x" must not leak into the outer
// level, and "b" and "s" after it must still be read. A true element reads as the integer 1.
TEST(PropertyList, ReadsScalarsAndSkipsNestedValues) {
    PropertyDict d;
    std::string error;
    ASSERT_TRUE(parsePropertyListDict("<plist><dict><key>a</key><real>1.5</real><key>n</key><dict><key>x</key>"
                                      "<integer>3</integer></dict><key>b</key><true/><key>s</key><string>t.png"
                                      "</string></dict></plist>",
                                      d, error))
        << error;
    EXPECT_FLOAT_EQ(propertyFloat(d, "a", 0), 1.5f);
    EXPECT_EQ(propertyInt(d, "b", 0), 1);
    EXPECT_EQ(propertyString(d, "s"), "t.png");
    EXPECT_EQ(d.count("x"), 0u);
    EXPECT_EQ(propertyFloat(d, "missing", 7), 7);
    EXPECT_EQ(propertyFloat(d, "s", 7), 7) << "unreadable numbers fall back";
    // The outermost value must be a dictionary; an array is refused even though the XML is well
    // formed.
    EXPECT_FALSE(parsePropertyListDict("<plist><array/></plist>", d, error));
}
