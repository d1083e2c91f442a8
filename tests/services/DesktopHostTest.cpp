/*
 * Runs the desktop version of the store services against an engine that is stepped frame by frame.
 * A rewarded video becomes a countdown layer on the running scene whose callback pays at the end;
 * login and ranking answer from local data, namely a saved id and a friends file in the writable
 * folder; the remaining services are recorded and logged. The fixture installs a fresh store as
 * the shared StoreData before each test. Results of videos, logins and rankings are read only
 * after frames have been stepped, and 60 frames make one second.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ServicesTestSupport.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/Label.h"
#include "services/GameText.h"
#include "engine/scene/Scene.h"
#include "services/StoreData_Desktop.h"
#include "services/VideoCountdownLayer.h"

using servicestest::RankingListener;

namespace {

class DesktopHostTest : public servicestest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The concrete pointer is kept beside the shared instance because the tests use calls of
        // the desktop class such as setVideoSeconds and getCalls.
        m_store = new StoreData_Desktop();
        StoreData::setInstance(m_store);
    }
    void writeFriends(const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a query reads it. An existing file is replaced.
        std::ofstream(writableDir() + StoreData_Desktop::kFriendsFile) << text;
    }
    StoreData_Desktop* m_store = nullptr;  // owned by StoreData
};

TEST_F(DesktopHostTest, TheVideoIsACountdownThatPaysWhenItEnds) {
    engine::Scene* scene = runEmptyScene();
    stepFrames(1);
    m_store->setVideoSeconds(1.f);
    int fishPaid = 0;
    // The callback does the paying itself, and the counter beside it tells how often it ran. Both
    // callbacks hold local variables by reference, so the frames that end the video must be
    // stepped inside this test.
    m_store->showRewardMovieAd([&] {
        GameConfig::getInstance()->addGameItem(GameItems::Fish, 50);
        fishPaid += 50;
    });
    auto* layer = scene->getChildByName<VideoCountdownLayer>(VideoCountdownLayer::kName);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getShownSeconds(), 1);
    const int fish = GameConfig::getInstance()->getCurrentFish();

    // a second request while it plays adds no second countdown
    m_store->showRewardMovieAd([&] {
        GameConfig::getInstance()->addGameItem(GameItems::Fish, 50);
        fishPaid += 50;
    });
    int countdowns = 0;
    for (engine::Node* child : scene->getChildren()) countdowns += child->getName() == VideoCountdownLayer::kName;
    EXPECT_EQ(countdowns, 1);

    // Half of the one second has passed: nothing is paid and the layer is still there. The next 32
    // frames bring the total to 62, just past the end.
    stepFrames(30);
    EXPECT_EQ(fishPaid, 0);
    EXPECT_NE(scene->getChildByName(VideoCountdownLayer::kName), nullptr);
    stepFrames(32);
    EXPECT_EQ(scene->getChildByName(VideoCountdownLayer::kName), nullptr);
    // The payment is checked two frames after the layer has gone, not in the same step.
    stepFrames(2);
    EXPECT_EQ(fishPaid, 50);
    EXPECT_EQ(GameConfig::getInstance()->getCurrentFish(), fish + 50);
    // Two more seconds would be enough for a queued second video of one second to end and pay. The
    // sum stays at 50, so the second request was dropped and not postponed.
    stepFrames(120);
    EXPECT_EQ(fishPaid, 50) << "one video paid twice";
}

TEST_F(DesktopHostTest, TheCountdownSwallowsTouchesAndCountsOnTheEngineClock) {
    engine::Scene* scene = runEmptyScene();
    int finished = 0;
    // held here: the layer leaves the scene when it ends
    engine::RefPtr<VideoCountdownLayer> layer(VideoCountdownLayer::create(2.5f, [&] { ++finished; }));
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 10);
    // something under the video that would take a touch
    engine::Node* below = engine::Node::create();
    // The node lies at order 0 under the video at order 10. Its listener follows the scene graph,
    // so the video is asked first and decides whether the touch goes on.
    scene->addChild(below, 0);
    int touchedBelow = 0;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener(engine::EventListenerTouchOneByOne::create());
    listener->onTouchBegan = [&](engine::Touch*) {
        ++touchedBelow;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), below);
    stepFrames(1);
    director()->getEventDispatcher()->dispatchTouchBegan(0, engine::Vec2(360, 640));
    director()->getEventDispatcher()->dispatchTouchEnded(0, engine::Vec2(360, 640));
    EXPECT_EQ(touchedBelow, 0) << "the video let a touch through";
    // The seconds are rounded up. With the frame stepped above, 30 frames leave 2.0 seconds and
    // show 2; 60 leave 1.5 and still show 2; 90 leave 1.0 and show 1. The last row goes past the
    // 150 frames that 2.5 seconds take.
    const struct {
        int frames;
        int shown;
    } steps[] = {{29, 2}, {30, 2}, {30, 1}, {70, 0}};
    for (const auto& s : steps) {
        stepFrames(s.frames);
        // The last row has nothing to compare here, because the layer has ended by then; its
        // result is checked after the loop.
        if (s.shown > 0) {
            EXPECT_EQ(layer->getShownSeconds(), s.shown);
            EXPECT_EQ(finished, 0);
        }
    }
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(layer->isFinished());
    EXPECT_EQ(layer->getParent(), nullptr);
    director()->getEventDispatcher()->dispatchTouchBegan(1, engine::Vec2(360, 640));
    EXPECT_EQ(touchedBelow, 1) << "touches stay blocked after the video";

    engine::LogCapture capture;
    // A negative length still gives a layer. It runs for the default time and leaves a log line,
    // and a null callback is accepted on creation.
    VideoCountdownLayer* odd = VideoCountdownLayer::create(-1.f, nullptr);
    ASSERT_NE(odd, nullptr);
    EXPECT_FLOAT_EQ(odd->getRemaining(), VideoCountdownLayer::kDefaultSeconds);
    EXPECT_TRUE(capture.contains("is no countdown"));
}

TEST_F(DesktopHostTest, TheCountdownSpeaksTheDevicesLanguage) {
    struct Case {
        const char* language;
        std::vector<std::string> texts;
    };
    const Case cases[] = {{"zh", {"奖励视频", "3秒后获得奖励"}}, {"en", {"Rewarded video", "Reward in 3 s"}}};
    for (const Case& c : cases) {
        engine::Device::setCurrentLanguageCode(c.language);
        // The text table is destroyed after the language change, so the next use builds it again
        // for the new language.
        GameText::destroyInstance();
        engine::RefPtr<VideoCountdownLayer> layer(VideoCountdownLayer::create(2.5f, nullptr));
        ASSERT_NE(layer, nullptr);
        std::vector<std::string> shown;
        // Collects the labels in child order, title first and then the count. The 2.5 seconds
        // appear as 3 because they are rounded up.
        for (engine::Node* child : layer->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) shown.push_back(label->getString());
        EXPECT_EQ(shown, c.texts) << c.language;
    }
    engine::Device::setCurrentLanguageCode("");
    // Drops the English table so that a later test does not find it.
    GameText::destroyInstance();
}

TEST_F(DesktopHostTest, TheCountdownIsDrawnOverTheScreen) {
    engine::HeadlessBackend backend(720, 1280);
    engine::Scene* scene = runEmptyScene();
    // A plain colour gives a known pixel to measure the dimming against; its blue of 220 is what
    // the comparison below uses.
    scene->addChild(engine::LayerColor::create(engine::Color4B(40, 150, 220, 255)), 0);
    backend.stepFrames(1);
    const engine::Color4B before = backend.getSoftwareRenderer().getPixelAtDesign(engine::Vec2(60, 60));
    m_store->setVideoSeconds(3.f);
    m_store->showRewardMovieAd([] {});
    // a second of countdown, drawn only at its end
    director()->setRenderer(nullptr);
    stepFrames(59);
    backend.stepFrames(1);
    const engine::SoftwareRenderer& frame = backend.getSoftwareRenderer();
    // The picture is saved only if the variable is set and not empty; the pixel checks run either
    // way.
    if (const char* dir = std::getenv("VORNPAW_SCREENSHOT_DIR"); dir && *dir) {
        EXPECT_TRUE(backend.saveScreenshot(std::string(dir) + "/video-countdown.png"));
    }
    // the screen is dimmed around the panel, the play disc is drawn, the bar
    // has begun to fill
    const engine::Color4B dimmed = frame.getPixelAtDesign(engine::Vec2(60, 60));
    EXPECT_LT(dimmed.b, before.b / 2);
    const engine::Color4B disc = frame.getPixelAtDesign(engine::Vec2(360 + 60, 640 + 60));
    EXPECT_GT(disc.r, 200);
    // The two points lie near the ends of the bar, at x 170 and x 550. After a third of the time
    // the fill has passed the left one and not yet reached the right one.
    const engine::Color4B barStart = frame.getPixelAtDesign(engine::Vec2(360 - 190, 640 - 139));
    EXPECT_GT(barStart.g, 150);
    const engine::Color4B barEnd = frame.getPixelAtDesign(engine::Vec2(360 + 190, 640 - 139));
    EXPECT_LT(barEnd.g, 60);
}

// No scene is started here, so there is nothing to hang the countdown on. The callback still runs,
// once, and a log line says why no video was seen.
TEST_F(DesktopHostTest, WithoutASceneTheVideoIsWatchedAtOnce) {
    int paid = 0;
    engine::LogCapture capture;
    m_store->showRewardMovieAd([&] { ++paid; });
    stepFrames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(capture.contains("no scene to show the video on"));
}

TEST_F(DesktopHostTest, LoginGivesALocalIdThatStaysAndPaysTheFirstLoginOnce) {
    GameConfig* config = GameConfig::getInstance();
    const int gold = config->getCurrentGold();
    m_store->login("facebook");
    stepFrames(1);
    const std::string id = GameGlobal::getInstance()->getSelfId();
    // rfind with position 0 looks only at the start of the string, so this checks the prefix.
    EXPECT_EQ(id.rfind("local-", 0), 0u) << id;
    EXPECT_EQ(config->getCurrentGold(), gold + 1000);

    // Dropping the settings object forces the second login to read the id and the first login's
    // mark from what was saved. The gold stays at 1000 above the start and does not grow to 2000.
    engine::UserDefault::destroyInstance();  // a restart
    m_store->login("facebook");
    stepFrames(1);
    EXPECT_EQ(GameGlobal::getInstance()->getSelfId(), id);
    EXPECT_EQ(config->getCurrentGold(), gold + 1000);
    EXPECT_EQ(m_store->getCalls(), (std::vector<std::string>{"login facebook", "login facebook"}));
}

TEST_F(DesktopHostTest, FriendsFileLinesAreReadOrSkippedWithALogLine) {
    engine::LogCapture capture;
    // Bob's line has spaces and a carriage return that must be trimmed. The bad lines are a
    // missing score, a score in words, a negative score, an empty name, a fourth field and a
    // number too large for a 32-bit int. Ivy's score of 0 is valid.
    const auto friends = StoreData_Desktop::parseFriends(
        "# comment\n"
        "Ann,a1,300\n"
        "\n"
        "  Bob , b2 , 20 \r\n"
        "no score,c3\n"
        "Dee,d4,lots\n"
        "Eve,e5,-3\n"
        ",f6,1\n"
        "Gus,g7,1,extra\n"
        "Hal,h8,99999999999\n"
        "Ivy,i9,0\n",
        "friends.csv");
    ASSERT_EQ(friends.size(), 3u);
    EXPECT_EQ(friends[0].name, "Ann");
    EXPECT_EQ(friends[0].userId, "a1");
    EXPECT_EQ(friends[0].efficiency, 300);
    EXPECT_EQ(friends[1].name, "Bob");
    EXPECT_EQ(friends[1].userId, "b2");
    EXPECT_EQ(friends[1].efficiency, 20);
    EXPECT_EQ(friends[2].name, "Ivy");
    // Line numbers count from 1 and include the comment and the blank line, so the first bad line
    // is reported as 5 and not as 3.
    for (int line : {5, 6, 7, 8, 9, 10})
        EXPECT_TRUE(capture.contains("friends.csv:" + std::to_string(line) + " is not name,id,score"))
            << line << capture.text();
}

TEST_F(DesktopHostTest, TheRankingAnswersFromTheFriendsFileWithThePlayersBest) {
    writeFriends("Ann,a1,300\nBob,b2,20\n");
    // The second, lower score must not replace the first, so the player enters the ranking with
    // 150.
    m_store->uploadEfficiency(150);
    m_store->uploadEfficiency(90);  // lower: the best stays
    RankingListener listener;
    m_store->addEfficiencyDelegate("FragmentRank", &listener);
    m_store->queryGlobalEfficiency();
    m_store->querySelfEfficiency();
    stepFrames(1);
    ASSERT_EQ(listener.lists.size(), 1u);
    const auto& list = listener.lists[0];
    // The player is merged into the friends by falling score: Ann 300, the player 150, Bob 20.
    // Ranks count from 1, which gives the player rank 2.
    ASSERT_EQ(list.size(), 3u);
    const std::string self = StoreData_Desktop::getLocalId();
    EXPECT_EQ(list[0].userId, "a1");
    EXPECT_EQ(list[1].userId, self);
    EXPECT_EQ(list[1].efficiency, 150);
    EXPECT_EQ(list[1].rank, 2);
    EXPECT_EQ(list[2].userId, "b2");
    ASSERT_EQ(listener.selves.size(), 1u);
    EXPECT_EQ(listener.selves[0].userId, self);
    EXPECT_EQ(listener.selves[0].name, StoreData_Desktop::kSelfName);
    EXPECT_EQ(GameGlobal::getInstance()->getCurrentEfficiency(), 150);
    // The listener is a local object registered by address, so it is removed before it goes out of
    // scope.
    m_store->removeEfficiencyDelegate("FragmentRank");
}

TEST_F(DesktopHostTest, WithoutAFriendsFileAStarterOneIsWritten) {
    // No friends file is written beforehand, so the query has to create one and answer from it in
    // the same run.
    RankingListener listener;
    m_store->addEfficiencyDelegate("FragmentRank", &listener);
    m_store->queryGlobalEfficiency();
    stepFrames(1);
    ASSERT_EQ(listener.lists.size(), 1u);
    EXPECT_EQ(listener.lists[0].size(), 6u) << "five friends and the player";
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writableDir() + StoreData_Desktop::kFriendsFile));
    m_store->removeEfficiencyDelegate("FragmentRank");
}

TEST_F(DesktopHostTest, TheRestOnlyLogWhatTheyWouldDo) {
    engine::LogCapture capture;
    m_store->init();
    m_store->initPlatform();
    m_store->showAd();
    m_store->showRate();
    m_store->openShareSdk(2);
    m_store->shareLevelComplete();
    m_store->appInvite();
    // Calls are recorded in order, and a call with an argument keeps it in its entry, as in
    // "openShareSdk 2".
    EXPECT_EQ(m_store->getCalls(), (std::vector<std::string>{"init", "initPlatform", "showAd", "showRate",
                                                             "openShareSdk 2", "shareLevelComplete", "appInvite"}));
    EXPECT_TRUE(capture.contains("platform: showAd (desktop host)"));
    EXPECT_TRUE(capture.contains("share content:" + m_store->getShareContent()));
    stepFrames(1);
}

}  // namespace
