// The headless backend: its clock, input queue, background changes and
// screenshots, driving the real director.
#include <gtest/gtest.h>

#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Drives the director through a backend that has no window and checks the frames, pixels, touches
// and application calls that come out. RecordingApp puts up a scene at launch and notes its
// background calls, so the tests can compare them in order. Input and background changes are
// requested on the backend first and reach listeners or the application when events are polled or
// a frame is stepped. Time is the backend's own clock, so the results do not depend on how fast
// the machine runs.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 360, 1280));
        Director::getInstance()->runWithScene(scene);
        ++launched;
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    int launched = 0;
    std::vector<std::string> calls;
};

using HeadlessBackendTest = testsupport::EngineTest;

}  // namespace

TEST_F(HeadlessBackendTest, RunsTheApplicationOnTheVirtualClock) {
    RecordingApp app;
    HeadlessBackend backend(72, 128);
    RunOptions options;
    // The frame limit is what ends the run: 10 steps of 1/60 s leave the clock at about 0.1667 s.
    options.maxFrames = 10;
    options.fixedStep = 1.0 / 60;
    EXPECT_EQ(runApplication(app, backend, options), 0);
    EXPECT_EQ(app.launched, 1);
    EXPECT_EQ(director()->getTotalFrames(), 10u);
    EXPECT_NEAR(backend.now(), 10.0 / 60, 1e-9);
    EXPECT_EQ(backend.getPresentedFrames(), 10u);
    EXPECT_TRUE(backend.hasView());
    EXPECT_NE(backend.getAudio(), nullptr);

    // the left half of the design area is red, scaled onto the 72 x 128 target
    const std::string shot = writableDir() + "shot.png";
    ASSERT_TRUE(backend.saveScreenshot(shot));
    Image image;
    ASSERT_TRUE(image.initWithFile(shot));
    EXPECT_EQ(image.getWidth(), 72);
    EXPECT_EQ(image.getHeight(), 128);
    const auto& px = image.getData();
    // Four bytes a pixel, so this is the red byte of column 10 in row 64. At a tenth of the design
    // size, column 10 is design x 100, inside the 360 wide layer, while column 60 is x 600,
    // outside it.
    EXPECT_EQ(px[(64 * 72 + 10) * 4], 255);
    EXPECT_EQ(px[(64 * 72 + 60) * 4], 0);
}

TEST_F(HeadlessBackendTest, FrameSizeFollowsTheTargetWithLetterBoxing) {
    HeadlessBackend backend(432, 768);
    Scene* scene = runEmptyScene();
    // The scale is 432 / 720 = 0.6, so the layer covers 216 x 384 pixels at the bottom left. Pixel
    // rows count from the top, which puts row 760 near the bottom: column 10 is green and column
    // 220 just misses the layer.
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 360, 640));
    backend.stepFrames(1);
    EXPECT_EQ(director()->getFrameSize(), Size(432, 768));
    SoftwareRenderer& r = backend.getSoftwareRenderer();
    EXPECT_EQ(r.getPixel(10, 760), Color4B(0, 255, 0, 255));
    EXPECT_EQ(r.getPixel(220, 760), Color4B(0, 0, 0, 255));
    EXPECT_EQ(director()->convertToDesign(Vec2(216, 384)), Vec2(360, 640));

    backend.setFrameSize(800, 1280);  // wider: bars left and right
    backend.stepFrames(1);
    // The reference taken before the resize is still used here, so the backend must resize its
    // renderer rather than replace it. The scale is now 1 and each bar is (800 - 720) / 2 = 40
    // pixels wide.
    EXPECT_EQ(r.getWidth(), 800);
    EXPECT_EQ(r.getPixel(10, 1270), Color4B(0, 0, 0, 255)) << "the bar keeps the clear colour";
    EXPECT_EQ(r.getPixel(50, 1270), Color4B(0, 255, 0, 255));
    LogCapture logs;
    EXPECT_FALSE(backend.createView("x", 0, 10));
    EXPECT_TRUE(logs.contains("bad view size"));
}

TEST_F(HeadlessBackendTest, QueuedInputArrivesOnTheNextPoll) {
    HeadlessBackend backend;
    Scene* scene = runEmptyScene();
    std::vector<std::string> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t) {
        seen.push_back("began " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
        return true;
    };
    listener->onTouchMoved = [&](Touch* t) { seen.push_back("moved " + std::to_string(int(t->getLocation().x))); };
    listener->onTouchEnded = [&](Touch*) { seen.push_back("ended"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k) { seen.push_back(k == KeyCode::Back ? "back" : "key"); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);

    backend.touchBegan(0, Vec2(100, 200));
    backend.touchMoved(0, Vec2(150, 200));
    backend.touchEnded(0, Vec2(150, 200));
    backend.keyPressed(KeyCode::Back);
    backend.keyReleased(KeyCode::Back);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(backend.getPendingEventCount(), 5u);
    backend.stepFrames(1);
    // Five events went in but four entries come out, because the key listener has no handler for
    // the press. Queue order is kept within one poll.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200", "moved 150", "ended", "back"}));
    EXPECT_EQ(backend.getPendingEventCount(), 0u);
}

TEST_F(HeadlessBackendTest, BackgroundAndForegroundReachTheApplicationOnce) {
    RecordingApp app;
    HeadlessBackend backend;
    runEmptyScene();
    backend.enterBackground();
    // The second request changes nothing, so the application must hear of it once.
    backend.enterBackground();
    backend.pollEvents(app);
    EXPECT_TRUE(backend.isInBackground());
    backend.enterForeground();
    backend.stepFrames(1, 1.0 / 60, &app);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(backend.isInBackground());
    // The second argument is added to the target time: 5.0 + 0.5 gives 5.5. The later call asks
    // for 1.5, which is already past, and leaves the clock alone.
    backend.waitUntil(5.0, 0.5);
    EXPECT_DOUBLE_EQ(backend.now(), 5.5);
    backend.waitUntil(1.0, 0.5);
    EXPECT_DOUBLE_EQ(backend.now(), 5.5) << "the clock never goes back";
}
