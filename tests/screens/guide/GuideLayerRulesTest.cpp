// The guide layer's step rules on a small table over a plain screen: steps
// for another screen, sequences started again, typed lines, lit spots, lines
// without a picture, and the weapon carousel's roll.
#include <gtest/gtest.h>

#include "engine/render/ClippingNode.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "screens/ScreensTestSupport.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/weapons/RollingWeaponMenu.h"

using namespace engine;

namespace screenstest {
namespace {

const char* const kSteps =
    "<g>"
    "<sample sid=\"1\" parentsid=\"1\" type=\"2\" target=\"OtherScreen\" dialogs=\"1\" dialoge=\"1\"/>"
    "<sample sid=\"20\" parentsid=\"20\" type=\"2\" target=\"TestScreen\" dialogs=\"1\" dialoge=\"2\"/>"
    "<sample sid=\"21\" parentsid=\"20\" type=\"3\" target=\"TestScreen\"/>"
    "<sample sid=\"22\" parentsid=\"20\" type=\"0\"/>"
    "<sample sid=\"25\" parentsid=\"20\" type=\"1\" target=\"button\"/>"
    "<sample sid=\"30\" parentsid=\"30\" type=\"2\" target=\"TestScreen\" dialogs=\"3\" dialoge=\"4\"/>"
    "<sample sid=\"31\" parentsid=\"30\" type=\"2\" target=\"TestScreen\" dialogs=\"1\" dialoge=\"1\"/>"
    "<sample sid=\"40\" parentsid=\"40\" type=\"4\" target=\"menu\"/>"
    "<sample sid=\"41\" parentsid=\"40\" type=\"0\"/>"
    "<sample sid=\"50\" parentsid=\"50\" type=\"1\" target=\"later\"/>"
    "<sample sid=\"51\" parentsid=\"50\" type=\"0\"/>"
    "<sample sid=\"60\" parentsid=\"60\" type=\"1\" target=\"tiny\"/>"
    "<sample sid=\"61\" parentsid=\"60\" type=\"0\"/>"
    "</g>";
const char* const kLines =
    "<c>"
    "<sample sid=\"1\" pic=\"guide_cat\" name=\"Captain\" nexttip=\"tap\" desc=\"Hello there, new gunner.\"/>"
    "<sample sid=\"2\" pic=\"guide_cat\" name=\"Captain\" desc=\"第二行字\"/>"
    "<sample sid=\"3\" pic=\"\" desc=\"never shown\"/>"
    "<sample sid=\"4\" pic=\"guide_cat\" desc=\"nor this\"/>"
    "</c>";

class GuideRulesTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        launch();
        GameConfig::getInstance()->loadGuideFromText(kSteps, 1);
        GameConfig::getInstance()->loadDialogFromText(kLines);
        Scene* scene = Scene::create();
        screen = Layer::create();
        screen->setName("TestScreen");
        scene->addChild(screen);
        // a lit-spot step of this screen puts its spot on the node of its name
        Node* mark = Node::create();
        mark->setName("TestScreen");
        mark->setPosition(300.f, 400.f);
        screen->addChild(mark);
        director()->replaceScene(scene);
        frames(2);
    }
    GameGuideLayer* open(int sid) {
        GameGuideLayer::saveGuideSid(sid);
        GameGuideLayer* layer = GameGuideLayer::create("TestScreen");
        screen->addChild(layer, 100);
        frames(2);
        return current();
    }
    GameGuideLayer* current() const { return dynamic_cast<GameGuideLayer*>(screen->getChildByName(GameGuideLayer::kName)); }
    static int step() { return GameGuideLayer::currentGuideSid(); }
    void tapClaw(GameGuideLayer* g) {
        Node* claw = g->getDialogLayer()->getChildByName("catClaw");
        ASSERT_NE(claw, nullptr);
        tapAt(claw->getParent()->convertToWorldSpace(claw->getPosition()));
    }
    Layer* screen = nullptr;
};

TEST_F(GuideRulesTest, AStepForAnotherScreenRemovesTheLayerAtOnce) {
    EXPECT_EQ(open(1), nullptr);
    EXPECT_EQ(step(), 1);
    // and an empty screen name, or a step with nothing to do, the same
    GameGuideLayer::saveGuideSid(20);
    screen->addChild(GameGuideLayer::create(""), 100);
    frames(2);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(open(22), nullptr);
    EXPECT_EQ(step(), 22);
}

TEST_F(GuideRulesTest, ASequenceBrokenOffStartsAgainFromItsFirstStep) {
    GameGuideLayer* g = open(25);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(step(), 20);
    EXPECT_TRUE(g->getDialogLayer()->isVisible());
    EXPECT_EQ(g->getDialogId(), 1);
}

TEST_F(GuideRulesTest, OneTapFinishesALineAndTheClawGoesOn) {
    GameGuideLayer* g = open(20);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isBusy());
    tapAt(Vec2(300.f, 900.f));  // anywhere: the line is written out at once
    EXPECT_FALSE(g->isBusy());
    EXPECT_EQ(g->getLineLabel()->getString(), "Hello there, new gunner.");
    EXPECT_EQ(g->getDialogId(), 1);
    tapAt(Vec2(300.f, 900.f));  // beside the claw: nothing
    EXPECT_EQ(g->getDialogId(), 1);
    tapClaw(g);
    EXPECT_EQ(g->getDialogId(), 2);
    EXPECT_EQ(step(), 20);
    // a line typing itself never shows half a character
    for (int i = 0; i < 6 && g->isBusy(); ++i) {
        const std::string shown = g->getLineLabel()->getString();
        EXPECT_EQ(std::string("第二行字").compare(0, shown.size(), shown), 0) << shown;
        EXPECT_EQ(shown.size() % 3, 0u) << shown;
        frames(1);
    }
    seconds(1.f);
    tapClaw(g);
    EXPECT_EQ(step(), 21);  // past the last line: the next step, a lit spot
    EXPECT_FALSE(g->getDialogLayer()->isVisible());
    EXPECT_TRUE(g->getMask()->isVisible());
}

TEST_F(GuideRulesTest, ATapInTheLitSpotMovesOnAndReachesTheScreenBelow) {
    // a button under the spot
    auto* button = ui::Button::create("game/guide/finger_effect1.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(Vec2(300.f, 400.f));
    int clicks = 0;
    button->addClickEventListener([&clicks](Ref*) { ++clicks; });
    screen->addChild(button, 1);
    GameGuideLayer* g = open(21);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(step(), 20);  // a layer opens its sequence at the start
    GameGuideLayer::saveGuideSid(21);
    g->checkGuideSidEvent();
    frames(1);
    tapAt(Vec2(600.f, 1000.f));  // outside: swallowed, nothing moves
    EXPECT_EQ(step(), 21);
    EXPECT_EQ(clicks, 0);
    tapAt(Vec2(305.f, 395.f));
    EXPECT_EQ(step(), 22);
    EXPECT_EQ(clicks, 1);
    frames(2);
    EXPECT_EQ(current(), nullptr);  // step 22 ends the layer
}

TEST_F(GuideRulesTest, ALineWithoutAPictureSkipsTheRestOfItsStep) {
    GameGuideLayer* g = open(30);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(step(), 31);
    // the next dialog step starts from its own first line
    EXPECT_EQ(g->getDialogId(), 1);
    EXPECT_TRUE(g->getDialogLayer()->isVisible());
}

TEST_F(GuideRulesTest, RollingTheCarouselNearTheSecondWeaponCompletesASwipe) {
    RollingWeaponMenu* menu = RollingWeaponMenu::create();
    ASSERT_NE(menu, nullptr);
    menu->setName("menu");
    menu->setPosition(360.f, 640.f);
    screen->addChild(menu);
    GameGuideLayer* g = open(40);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->getTarget(), nullptr);
    // the index at the finger's lift counts: below 0.4 or above 1.6 the hint plays again
    for (int index : {0, 2}) {
        menu->setIndex(index);
        tapAt(Vec2(360.f, 640.f));
        EXPECT_EQ(step(), 40) << index;
    }
    menu->setIndex(1);
    tapAt(Vec2(360.f, 640.f));
    EXPECT_EQ(step(), 41);
    frames(2);
    EXPECT_EQ(current(), nullptr);
}

TEST_F(GuideRulesTest, ATapStepWaitsForItsHiddenWidgetAndGivesUpAfterAWhile) {
    for (const bool shows : {true, false}) {
        SCOPED_TRACE(shows);
        ui::Button* later = ui::Button::create("game/guide/catClaw.png");
        later->setName("later");
        later->setPosition(Vec2(360.f, 300.f));
        later->setVisible(false);
        screen->addChild(later);
        GameGuideLayer* g = open(50);
        ASSERT_NE(g, nullptr);  // waiting, not gone
        EXPECT_EQ(g->getFinger(), nullptr);
        seconds(1.f);
        if (shows) {
            later->setVisible(true);
            seconds(0.3f);
            ASSERT_NE(current(), nullptr);
            ASSERT_NE(current()->getFinger(), nullptr);
            Vec2 at;
            ASSERT_TRUE(current()->getPointedSpot(at));
            tapAt(at);
            EXPECT_EQ(step(), 51);
        } else {
            seconds(2.5f);
            EXPECT_EQ(current(), nullptr);  // offered again by the screen's next layer
            EXPECT_EQ(step(), 50);
        }
        later->removeFromParent();
        if (GameGuideLayer* left = current()) left->removeFromParent();
    }
}

TEST_F(GuideRulesTest, ATargetSmallerThanTheLitHoleTakesATapAnywhereInIt) {
    ui::Button* tiny = ui::Button::create("game/guide/catClaw.png");
    tiny->setName("tiny");
    tiny->ignoreContentAdaptWithSize(false);
    tiny->setContentSize(Size(16.f, 16.f));
    tiny->setPosition(Vec2(360.f, 600.f));
    screen->addChild(tiny);
    ASSERT_NE(open(60), nullptr);
    const Vec2 centre = tiny->convertToWorldSpace(Vec2(8.f, 8.f));
    tapAt(centre + Vec2(75.f, 0.f));  // outside the hole
    EXPECT_EQ(step(), 60);
    tapAt(centre + Vec2(40.f, 0.f));  // beside the bullet-sized target, inside its hole
    EXPECT_EQ(step(), 61);
}

}  // namespace
}  // namespace screenstest
