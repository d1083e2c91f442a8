// Scene changes, transitions and the end-of-frame autorelease pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A scene that records its life cycle and counts frames of its timer.
class TracingScene : public Scene {
public:
    // The trace and death counter are filled in only after createNode has returned, and the hooks
    // and destructor use both without a null check. The caller keeps ownership of the two, which
    // must outlive the scene.
    static TracingScene* create(const std::string& name, std::vector<std::string>* trace, int* deaths) {
        auto* s = createNode<TracingScene>();
        s->setName(name);
        s->m_trace = trace;
        s->m_deaths = deaths;
        return s;
    }
    ~TracingScene() override { ++*m_deaths; }
    // The interval of 0 makes the timer fire once per logic step, so ticks shows whether the scene
    // is still being updated.
    void onEnter() override {
        Scene::onEnter();
        m_trace->push_back("enter " + getName());
        schedule([this](float) { ++ticks; }, 0.f, "tick");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_trace->push_back("finished " + getName());
    }
    // Records before the base call, the reverse of onEnter, so the line is written while the scene
    // is still running.
    void onExit() override {
        m_trace->push_back("exit " + getName());
        Scene::onExit();
    }
    void cleanup() override {
        m_trace->push_back("cleanup " + getName());
        Scene::cleanup();
    }
    int ticks = 0;

private:
    std::vector<std::string>* m_trace = nullptr;
    int* m_deaths = nullptr;
};

// The trace and counter live in the fixture and not in the test body because a scene still running
// when the body returns goes on holding pointers to them.
class DirectorTest : public testsupport::EngineTest {
protected:
    std::vector<std::string> m_trace;
    int m_deaths = 0;
};

using Trace = std::vector<std::string>;

// replaceScene only queues the new scene; the swap happens inside the next frame. Until then the
// old scene stays the running one and hasPendingScene is true.
TEST_F(DirectorTest, ReplaceSceneSwitchesAfterTheFramesUpdates) {
    auto* first = TracingScene::create("a", &m_trace, &m_deaths);
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);
    auto* second = TracingScene::create("b", &m_trace, &m_deaths);
    director()->replaceScene(second);
    EXPECT_TRUE(director()->hasPendingScene());
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    // Without a transition the two scenes never overlap: the old one exits and is cleaned up
    // before the new one enters, and "finished" follows at once.
    EXPECT_EQ(m_trace, (Trace{"enter a", "finished a", "exit a", "cleanup a", "enter b", "finished b"}));
    EXPECT_EQ(m_deaths, 1);  // nothing else held the old scene
}

// One kind of transition under test. The factory is a plain function pointer, so only lambdas
// without captures fit; the name becomes the suffix of the test's name and has to be a valid
// identifier part.
struct TransitionCase {
    const char* name;
    Scene* (*make)(float, Scene*);
};

class TransitionTest : public DirectorTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, FinishesAfterItsDurationWithTheNewSceneRunning) {
    // The RefPtr keeps the outgoing scene alive past the end of the transition, so that isRunning
    // can still be asked of it and its death can be timed exactly.
    RefPtr<TracingScene> out = TracingScene::create("out", &m_trace, &m_deaths);
    director()->runWithScene(out);
    stepFrames(1);
    auto* in = TracingScene::create("in", &m_trace, &m_deaths);
    Scene* transition = GetParam().make(0.5f, in);
    ASSERT_NE(transition, nullptr);
    director()->replaceScene(transition);
    // While the transition runs, it is the running scene and the incoming one is live inside it.
    // Event dispatch is switched off for that time and has to come back at the end.
    stepFrames(1);  // the transition takes over
    EXPECT_EQ(director()->getRunningScene(), transition);
    EXPECT_TRUE(in->isRunning());
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    // At 60 frames a second, 0.5 s is 30 frames. The frame that swapped the transition in does not
    // count, so after 29 more it must still be running, and the 30th ends it.
    stepFrames(29);
    EXPECT_EQ(director()->getRunningScene(), transition);
    stepFrames(1);  // 0.5 s of the transition's own frames
    EXPECT_EQ(director()->getRunningScene(), in);
    EXPECT_TRUE(in->isRunning());
    EXPECT_FALSE(out->isRunning());
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    // A slide moves the incoming scene, so it must end exactly at the origin and not a fraction of
    // a step away.
    EXPECT_EQ(in->getPosition(), Vec2::ZERO);
    EXPECT_EQ(m_deaths, 0);
    out = nullptr;  // the transition let go of it: ours was the last reference
    EXPECT_EQ(m_deaths, 1);
    // Unlike a plain replace, "enter in" comes before "exit out", since both scenes are live
    // during the transition. "finished in" is held back until the old scene has been cleaned up.
    EXPECT_EQ(m_trace, (Trace{"enter out", "finished out", "enter in", "exit out", "cleanup out", "finished in"}));
    int ticks = in->ticks;
    stepFrames(2);
    EXPECT_EQ(in->ticks, ticks + 2);  // and the new one runs on
}

// The explicit Scene* return type lets each lambda convert to the make pointer, as the create
// functions may return their own type.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TransitionTest,
    ::testing::Values(
        TransitionCase{"SlideInL", [](float d, Scene* s) -> Scene* { return TransitionSlideInL::create(d, s); }},
        TransitionCase{"SlideInB", [](float d, Scene* s) -> Scene* { return TransitionSlideInB::create(d, s); }},
        TransitionCase{"ProgressVertical",
                       [](float d, Scene* s) -> Scene* { return TransitionProgressVertical::create(d, s); }}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

// Replaces a transition a few frames into its 0.5 s. It must let go of both scenes it held and
// switch event dispatch on again, although it never reached its normal end.
TEST_F(DirectorTest, TransitionCutShortLeavesNothingRunning) {
    auto* out = TracingScene::create("out", &m_trace, &m_deaths);
    director()->runWithScene(out);
    auto* in = TracingScene::create("in", &m_trace, &m_deaths);
    director()->replaceScene(TransitionSlideInL::create(0.5f, in));
    stepFrames(5);
    auto* third = TracingScene::create("third", &m_trace, &m_deaths);
    director()->replaceScene(third);
    stepFrames(2);
    EXPECT_EQ(director()->getRunningScene(), third);
    // The two deaths are "out" and "in"; "third" is running and still alive.
    EXPECT_EQ(m_deaths, 2);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

// Covers three refusals: a null scene for replaceScene, a null scene for a transition, and a
// transition into the scene that is already running. A refused create returns null, and the frame
// afterwards shows that nothing was queued.
TEST_F(DirectorTest, BadScenesAreLoggedAndIgnored) {
    LogCapture logs;
    Scene* running = runEmptyScene();
    director()->replaceScene(nullptr);
    EXPECT_TRUE(logs.contains("Director::replaceScene: null scene"));
    EXPECT_EQ(TransitionSlideInB::create(0.5f, nullptr), nullptr);
    EXPECT_TRUE(logs.contains("TransitionScene: null scene"));
    EXPECT_EQ(TransitionSlideInB::create(0.5f, running), nullptr);
    EXPECT_TRUE(logs.contains("already running"));
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), running);
}

// A value nobody retains.
class Counted : public Ref {
public:
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() override { ++*m_deaths; }

private:
    int* m_deaths;
};

// Both objects start with one reference, which autorelease hands to the pool. The RefPtr adds a
// second one to kept, so when the frame ends loose drops from 1 to 0 and dies, while kept drops
// from 2 to 1 and lives until owner is cleared.
TEST_F(DirectorTest, AutoreleasePoolFreesUnclaimedObjectsAtTheFrameEnd) {
    runEmptyScene();
    int deaths = 0;
    auto* loose = new Counted(&deaths);
    loose->autorelease();
    auto* kept = new Counted(&deaths);
    kept->autorelease();
    RefPtr<Counted> owner(kept);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(loose));
    EXPECT_EQ(deaths, 0);
    stepFrames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    owner = nullptr;
    EXPECT_EQ(deaths, 2);
}

// 30 frames of 1/60 s add up to 0.5 s. The exact frame count also relies on runEmptyScene not
// adding a frame of its own.
TEST_F(DirectorTest, FramesCountTheEngineClock) {
    runEmptyScene();
    stepFrames(30, 1.f / 60.f);
    EXPECT_EQ(director()->getTotalFrames(), 30u);
    EXPECT_NEAR(director()->getTotalTime(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 1.f / 60.f);
}

TEST_F(DirectorTest, ALongFrameRunsItsLogicInStepsOfAtMostOneSixtieth) {
    Scene* scene = runEmptyScene();
    std::vector<float> steps;
    scene->schedule([&](float dt) { steps.push_back(dt); }, 0.f, "steps");
    struct Case {
        float frame;
        size_t steps;
    };
    // A frame is cut into equal steps, rounded up: 0.02 s is 1.2 sixtieths and gives 2 steps of
    // 0.01 s, and 0.25 s gives 15. The count stops at 16, so the 5 s frame, which would need 300,
    // runs 16 longer steps of 0.3125 s and still loses no time.
    for (const Case c : {Case{1.f / 60.f, 1}, Case{1.f / 120.f, 1}, Case{0.02f, 2}, Case{0.25f, 15}, Case{5.f, 16}}) {
        steps.clear();
        director()->mainLoop(c.frame);
        ASSERT_EQ(steps.size(), c.steps) << c.frame;
        float sum = 0;
        for (float dt : steps) {
            EXPECT_FLOAT_EQ(dt, c.frame / float(c.steps)) << c.frame;
            sum += dt;
        }
        EXPECT_NEAR(sum, c.frame, 1e-5) << c.frame;
    }
    // one step a frame when asked
    director()->setMaxLogicStep(0.f);
    steps.clear();
    // The same 0.25 s took 15 steps above; a limit of 0 turns the splitting off.
    director()->mainLoop(0.25f);
    EXPECT_EQ(steps.size(), 1u);
    // Puts back the limit that the cases above count on.
    director()->setMaxLogicStep(1.f / 60.f);
}

}  // namespace
