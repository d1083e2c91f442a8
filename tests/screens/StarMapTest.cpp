/*
 * Drives the star map through the launched game: what is drawn for the saved progress, how the
 * portals move between stars, and what a press on a level leads to. The tests write progress,
 * mints, fish or weapons into GameConfig where they need them, then route to the map, and look at
 * the map's own accessors or at the dialogs added as its children. Progress has to be set before
 * the map is opened, since the map is built from it. Some presses are real touches through the
 * backend, others call buttonHandle directly and take effect without a frame being run.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "battle/GamingScene.h"
#include "data/XMLData.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "screens/dialogs/DialogAlert.h"
#include "screens/levelpanel/GameTaskLayer.h"
#include "screens/main/GameMainScene.h"
#include "screens/starmap/DuplicateChoiceScene.h"
#include "screens/store/PromptLayer.h"

using namespace engine;

namespace screenstest {
namespace {

class StarMapTest : public ScreensTest {
protected:
    // The frontier (highest star and the level reached there).
    void setFrontier(int star, int level) {
        // The save keeps amounts in encoded form, so plain numbers go through encodeAmount first.
        config()->setSaveMaxStageStar(encodeAmount(star));
        config()->setSaveMaxStage(encodeAmount(level));
    }
    // Level 0 in the position means the map alone; a real level number also opens that level's
    // panel. The result is null when the map did not become the running scene.
    DuplicateChoiceScene* openMap(int star) {
        route(SceneTag::Main, SceneTag::DuplicateChoice, {star, 0});
        return layerOf<DuplicateChoiceScene>();
    }
    // Looks at direct children only and returns the first of type T, or null. The parent must not
    // be null.
    template <class T>
    T* childOf(Node* parent) const {
        for (Node* child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // A missing button, sprite or texture gives an empty path, so the caller's comparison fails
    // with a message instead of crashing.
    static std::string textureOf(ui::Button* button) {
        Sprite* normal = button ? button->getRendererNormal() : nullptr;
        Texture2D* texture = normal ? normal->getTexture() : nullptr;
        return texture ? texture->getPath() : "";
    }
};

// Stars before the frontier are open in full, the frontier star up to the level reached, later
// ones not at all. With the frontier at 3-7, star 2 opens all ten levels, star 3 opens 1 to 7 and
// carries the marker, and star 4 stays locked.
TEST_F(StarMapTest, LocksStarsAndTheMarkerFollowTheSavedProgress) {
    launch();
    setFrontier(3, 7);
    config()->setLevelStar({1, 1}, 3);
    config()->setLevelStar({1, 2}, 1);
    config()->setLevelStar({1, 5}, 3);  // a gift level shows no won stars
    config()->setLevelStar({3, 6}, 2);
    struct Case {
        int star;
        int openUpTo;  // levels 1..openUpTo open, the rest locked
        int markerOn;  // 0: no marker on this star
    };
    for (const Case& c : {Case{1, 10, 0}, Case{2, 10, 0}, Case{3, 7, 7}, Case{4, 0, 0}}) {
        DuplicateChoiceScene* map = openMap(c.star);
        ASSERT_NE(map, nullptr) << c.star;
        const auto& buttons = map->getLevelButtons();
        ASSERT_EQ(buttons.size(), 10u) << c.star;
        for (const auto& [level, button] : buttons) {
            const bool open = level <= c.openUpTo;
            // Type 1 marks a gift level, which has its own picture and shows no won stars.
            const bool gift = config()->getTollgateType(c.star, level) == 1;
            const std::string where = std::to_string(c.star) + "-" + std::to_string(level);
            // A button is named star_level, such as 3_7, and the press handler splits that name to
            // learn which level was meant.
            EXPECT_EQ(button->getName(), where.substr(0, where.find('-')) + "_" + std::to_string(level));
            EXPECT_EQ(DuplicateChoiceScene::isLocked(button), !open) << where;
            EXPECT_EQ(button->isTouchEnabled(), open) << where;
            const std::string texture = textureOf(button);
            if (!open)
                EXPECT_NE(texture.find("locked.png"), std::string::npos) << where << " " << texture;
            else if (gift)
                EXPECT_NE(texture.find("ts_stage.png"), std::string::npos) << where << " " << texture;
            else
                EXPECT_NE(texture.find("unlocked.png"), std::string::npos) << where << " " << texture;
            // Locked and gift levels must show 0 whatever the save says; for the others the saved
            // count is expected, so 3-6 shows 2.
            const int won = open && !gift ? config()->getLevelStar({c.star, level}) : 0;
            EXPECT_EQ(DuplicateChoiceScene::shownStars(button), won) << where;
        }
        // Only the marker's presence is compared; the level number in the table is not checked.
        EXPECT_EQ(map->getLocationMarker() != nullptr, c.markerOn != 0) << c.star;
    }
}

// A portal swaps the star inside the same map object, so the map pointer stays good throughout,
// while buttons and portals are fetched anew after each move.
TEST_F(StarMapTest, PagesClimbUpwardsAndThePortalsLeadToTheNeighbours) {
    launch();
    setFrontier(3, 2);
    DuplicateChoiceScene* map = openMap(2);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getPages().size(), 2u);
    EXPECT_LT(map->getPages().at(0)->getPositionY(), map->getPages().at(1)->getPositionY()) << "page 0 at the bottom";
    EXPECT_EQ(map->getMap()->getInnerContainerSize().height, 2 * map->getMap()->getContentSize().height);
    ASSERT_NE(map->getEnterPortal(), nullptr);
    ASSERT_NE(map->getExitPortal(), nullptr);

    tap(map->getEnterPortal());
    EXPECT_EQ(map->getStarID(), 1) << "the portal at the bottom goes back a star";
    EXPECT_EQ(config()->getCurStarSid(), 1);
    EXPECT_EQ(map->getLevelButtons().at(1)->getName(), "1_1");
    // The first star still has its lower portal, but tapping it changes nothing.
    tap(map->getEnterPortal());
    EXPECT_EQ(map->getStarID(), 1) << "there is no star before the first";

    // The exit portal sits at the top of the scrolled pages, and a touch lands on a screen point,
    // so it must be scrolled into view before each tap.
    map->getMap()->jumpToTop();
    frames(1);
    tap(map->getExitPortal());
    EXPECT_EQ(map->getStarID(), 2);
    map->getMap()->jumpToTop();
    frames(1);
    tap(map->getExitPortal());
    EXPECT_EQ(map->getStarID(), 3);
    map->getMap()->jumpToTop();
    frames(1);
    tap(map->getExitPortal());
    // The frontier is star 3, so its exit portal refuses to go on.
    EXPECT_EQ(map->getStarID(), 3) << "star 4 is not reached yet";
}

// Each refused row fails a single check and meets the others, so the prompt's kind tells which
// check stopped it. The fish rows sit on both sides of the price: 9 is refused, while 10 is enough
// and leads to a question first.
TEST_F(StarMapTest, AnOpenLevelChecksMintWeaponAndFishBeforeThePanel) {
    launch();
    setFrontier(2, 1);  // star 1 done: its gift level 5 is a replay that costs fish
    struct Case {
        const char* what;
        int mint;
        bool weapon;
        int fish;
        int level;
        int promptKind;  // -1: no prompt
        bool alert;
        bool panel;
    };
    const Case cases[] = {
        {"no mint", 0, true, 50, 2, PromptLayer::Mint, false, false},
        {"no weapon worn", 3, false, 50, 2, PromptLayer::Weapon, false, false},
        {"gift replay with 9 fish", 3, true, 9, 5, PromptLayer::Fish, false, false},
        {"gift replay with 10 fish asks first", 3, true, 10, 5, -1, true, false},
        {"a plain level opens the panel", 1, true, 0, 2, -1, false, true},
    };
    for (const Case& c : cases) {
        config()->setSaveMintNum(encodeAmount(c.mint));
        config()->setSaveDryFilshNum(encodeAmount(c.fish));
        // A weapon worn for an earlier row would stay on, so the list is emptied before each one.
        config()->getWearWeaponVec().clear();
        if (c.weapon) config()->wearWeapon(1);
        // Opening the map again also leaves behind any prompt, alert or panel from the row before.
        DuplicateChoiceScene* map = openMap(1);
        ASSERT_NE(map, nullptr) << c.what;
        // The handler is called directly, and its prompt, alert or panel is already a child of the
        // map when it returns.
        map->buttonHandle(map->getLevelButtons().at(c.level), ui::Widget::TouchEventType::ENDED);
        auto* prompt = childOf<PromptLayer>(map);
        EXPECT_EQ(prompt ? prompt->getKind() : -1, c.promptKind) << c.what;
        if (prompt) {
            EXPECT_FALSE(prompt->getText().empty()) << c.what;
        }
        auto* alert = childOf<DialogAlert>(map);
        EXPECT_EQ(alert != nullptr, c.alert) << c.what;
        EXPECT_EQ(childOf<GameTaskLayer>(map) != nullptr, c.panel) << c.what;
        EXPECT_EQ(config()->getCurrentFish(), c.fish) << c.what << ": nothing is spent on the map";
        // The alert stands between the press and the panel: the row expects no panel at first, and
        // one only after OK is tapped.
        if (alert) {
            tap(alert->getOkButton());
            EXPECT_NE(childOf<GameTaskLayer>(map), nullptr) << c.what << ": OK opens the panel";
        }
    }
}

// The name is the handler's only source for star and level, so one with one part or three must be
// logged and must open nothing.
TEST_F(StarMapTest, AButtonWhoseNameDoesNotSplitInTwoIsIgnored) {
    launch();
    DuplicateChoiceScene* map = openMap(1);
    ASSERT_NE(map, nullptr);
    ui::Button* button = map->getLevelButtons().at(1);
    for (const char* name : {"1", "1_2_3", ""}) {
        button->setName(name);
        // A new capture for each name keeps an earlier message from satisfying this check.
        LogCapture log;
        map->buttonHandle(button, ui::Widget::TouchEventType::ENDED);
        EXPECT_TRUE(log.contains("tinfo.size() != 2  fail")) << name;
        EXPECT_EQ(childOf<GameTaskLayer>(map), nullptr) << name;
    }
}

TEST_F(StarMapTest, TheBackButtonReturnsToTheHub) {
    launch();
    DuplicateChoiceScene* map = openMap(1);
    ASSERT_NE(map, nullptr);
    tapNamed("back_bt");
    frames(2);
    // Gives the slide time to end; 0.6 s is 36 frames.
    seconds(0.6f);
    EXPECT_NE(layerOf<GameMainScene>(), nullptr);
}

// Level 3 in the route makes the map open that panel by itself, with no button pressed.
TEST_F(StarMapTest, ComingBackWithALevelOpensItsPanel) {
    launch();
    setFrontier(1, 3);
    config()->wearWeapon(1);
    DuplicateChoiceScene* map = nullptr;
    route(SceneTag::Gaming, SceneTag::DuplicateChoice, {1, 3});
    map = layerOf<DuplicateChoiceScene>();
    ASSERT_NE(map, nullptr);
    auto* panel = childOf<GameTaskLayer>(map);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTollgateIndex(), 3);
    // Jumping while a panel is up has to replace it at once, since no frame runs before the count
    // below.
    map->jumpTo(1, 2);
    int panels = 0;
    // Adds one for each child that is a panel, so a leftover panel would make the total 2.
    for (Node* child : map->getChildren()) panels += dynamic_cast<GameTaskLayer*>(child) != nullptr;
    EXPECT_EQ(panels, 1) << "one panel at a time";
}

}  // namespace
}  // namespace screenstest
