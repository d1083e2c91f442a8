// The weapon screen opened from the hub: buying with gold or fish from a
// player level, wearing up to three weapons, the carousel's snapping, the
// worn slots and the upgrade dialog, in both languages.
#include <gtest/gtest.h>

#include <algorithm>

#include "../ScreensTestSupport.h"
#include "app/NodeMsg.h"
#include "data/XMLData.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/main/ResourceShow.h"
#include "screens/store/PromptLayer.h"
#include "screens/weapons/RollingWeaponMenu.h"
#include "screens/weapons/WeaponItem.h"
#include "screens/weapons/WeaponLayer.h"
#include "screens/weapons/WeaponUpgradeLayer.h"
#include "services/GameText.h"

using namespace engine;

namespace screenstest {
namespace {

// The fixture for the weapon screen. openScreen fills screen, and the other helpers use it without
// a check, so it has to be called first.
class WeaponScreenTest : public ScreensTest {
protected:
    void openScreen() {
        enterHub();
        tapNamed("wuqi_bt");
        seconds(0.3f);
        screen = find<WeaponLayer>("WeaponLayer");
        ASSERT_NE(screen, nullptr);
    }
    // Hands the button straight to the screen's handler and sends no touch. A dark or untouchable
    // button is therefore handled too; tests about disabled buttons look at their state or use
    // tap.
    void press(const std::string& name) {
        Node* button = find(name);
        ASSERT_NE(button, nullptr) << name;
        screen->buttonHandle(button);
        frames(1);
    }
    // Drags by a number of item widths, 720 points each, and a positive value moves the finger to
    // the left. For 0.45 the finger goes from x 360 to x 36, which is 324 points.
    void dragCarousel(float widths) {
        const Vec2 from(360, 760);
        backend().touchBegan(0, from);
        frames(1);
        const int steps = 6;
        // The drag is split into six moves with a frame after each, and the last one already
        // reaches the point of release. The wait after it gives the snap time to finish.
        for (int i = 1; i <= steps; ++i) {
            backend().touchMoved(0, Vec2(from.x - widths * 720.f * i / steps, from.y));
            frames(1);
        }
        backend().touchEnded(0, Vec2(from.x - widths * 720.f, from.y));
        seconds(0.5f);
    }
    WeaponLayer* screen = nullptr;

    // The buying rules, run in each language.
    void buyingTable() {
        // Gold is checked before level. With 799 gold at level 1 weapon 3 misses both its price of
        // 800 and its level 2, and the gold prompt appears; with 900 gold only the level is
        // missing, and the notice appears. When a row ends in a purchase, promptText is not read.
        struct Case {
            int weapon, level, gold, fish;
            int promptKind;  // -1: bought
            int promptText;  // game text id
            int goldAfter, fishAfter;
        };
        // weapon 3: 800 gold from level 2; weapon 4: 40 fish from level 7
        // in rising player levels (a level is never taken back)
        const Case cases[] = {
            {3, 1, 799, 5, PromptLayer::Gold, 1000, 799, 5},  // short of gold and level: gold wins
            {3, 1, 900, 5, PromptLayer::Notice, 1002, 900, 5},
            {3, 2, 799, 5, PromptLayer::Gold, 1000, 799, 5},
            {3, 2, 800, 5, -1, 0, 0, 5},
            {4, 7, 10, 39, PromptLayer::Fish, 1001, 10, 39},
            {4, 7, 10, 40, -1, 0, 10, 0},
        };
        openScreen();
        for (const Case& c : cases) {
            SCOPED_TRACE("weapon " + std::to_string(c.weapon) + " level " + std::to_string(c.level) + " gold " +
                         std::to_string(c.gold) + " fish " + std::to_string(c.fish));
            setLevel(c.level);
            setMoney(c.gold, c.fish);
            // Each weapon can be bought only once, so its successful row must come after all its
            // refusals.
            ASSERT_FALSE(config()->checkWeaponIsHave(c.weapon));
            // The weapon is selected after level and purse are set, and the button then acts on
            // the weapon on show.
            screen->changeShowWeapon(c.weapon);
            press("unLockButton");
            EXPECT_EQ(config()->checkWeaponIsHave(c.weapon), c.promptKind < 0);
            EXPECT_EQ(config()->getCurrentGold(), c.goldAfter);
            EXPECT_EQ(config()->getCurrentFish(), c.fishAfter);
            if (c.promptKind < 0) {
                EXPECT_EQ(prompt(), nullptr);
                // A purchase switches the panel at once from the unlock button to the wear button,
                // with no new selection.
                EXPECT_EQ(text("bf_jsdj"), gameText(4));
                EXPECT_TRUE(find("wearButton")->isVisible());
                EXPECT_FALSE(find("unLockButton")->isVisible());
                EXPECT_EQ(text("gold_num"), moneyToString(c.goldAfter)) << "the purse follows the broadcast";
            } else {
                ASSERT_NE(prompt(), nullptr);
                EXPECT_EQ(prompt()->getKind(), c.promptKind);
                std::string expected = gameText(c.promptText);
                // Text 1002 carries a placeholder for the level. The fixed 2 fits because the only
                // row with this text is about weapon 3.
                if (c.promptText == 1002) expected = replaceFirstNumber(expected, 2);
                EXPECT_EQ(prompt()->getText(), expected);
                EXPECT_EQ(prompt()->getText().find("%d"), std::string::npos);
            }
            // The next row may expect no prompt, so this one must not stay open.
            closePrompt();
        }
    }
};

class WeaponScreenEnglishTest : public WeaponScreenTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which then runs with English already chosen.
        m_language = "en";
        WeaponScreenTest::SetUp();
    }
};

TEST_F(WeaponScreenTest, TheHubsWeaponButtonOpensTheScreenAndBackClosesIt) {
    openScreen();
    EXPECT_EQ(screen->getParent(), layerOf<GameMainScene>());
    EXPECT_EQ(screen->getLocalZOrder(), 5);
    // The carousel holds one item fewer than the weapon table has entries.
    EXPECT_EQ(static_cast<int>(screen->getItems().size()), XMLData::getInstance()->getWeaponAllNum() - 1);
    EXPECT_EQ(screen->getSelectedId(), 1);
    EXPECT_EQ(text("wuqi_text"), gameText(10));
    EXPECT_EQ(text("bulletNumText"), gameText(9));
    tapNamed("backBtn");
    seconds(0.5f);
    EXPECT_EQ(find<WeaponLayer>("WeaponLayer"), nullptr);
}

TEST_F(WeaponScreenTest, BuyingTakesThePriceOrOpensTheMatchingPrompt) { buyingTable(); }
TEST_F(WeaponScreenEnglishTest, BuyingTakesThePriceOrOpensTheMatchingPrompt) {
    buyingTable();
    // A fixed English sentence, because the table itself takes its expected texts from gameText
    // and could not notice a wrong language.
    EXPECT_EQ(gameText(1000), "Not enough gold!");
}

// The purse is far above the price of 4000, so the level is the only thing that can stop the
// purchase.
TEST_F(WeaponScreenTest, AWeaponAboveThePlayersLevelCannotBeBought) {
    openScreen();
    setLevel(7);
    setMoney(50000, 500);
    screen->changeShowWeapon(5);  // needs level 9
    auto* buy = find<ui::Button>("unLockButton");
    ASSERT_NE(buy, nullptr);
    // Below the level the button stays in view but is dark and takes no touch, and the price with
    // its icon gives way to a line naming the level needed.
    EXPECT_TRUE(buy->isVisible());
    EXPECT_FALSE(buy->isBright());
    EXPECT_FALSE(buy->isTouchEnabled());
    EXPECT_FALSE(find("bf_jsjb")->isVisible());
    EXPECT_FALSE(find("i_jsjb")->isVisible());
    EXPECT_EQ(text("bf_jsdj"), replaceFirstNumber(gameText(6), 9));
    // A real touch and not press, because press would bypass the disabled state that is tested
    // here.
    tap(buy);
    EXPECT_FALSE(config()->checkWeaponIsHave(5));
    EXPECT_EQ(config()->getCurrentGold(), 50000);
    // at the level it opens, with its price shown
    setLevel(9);
    // The weapon is selected again after the level change, before the button and the price are
    // read.
    screen->changeShowWeapon(5);
    EXPECT_TRUE(buy->isBright());
    EXPECT_TRUE(find("bf_jsjb")->isVisible());
    EXPECT_EQ(text("bf_jsjb"), "4000");
}

TEST_F(WeaponScreenTest, AtMostThreeWeaponsAreWornAndTheSlotsShowThem) {
    openScreen();
    // Four owned weapons are one more than can be worn. wearWeapon takes off a weapon that is
    // already worn, so calling it on the front of the list until nothing is left clears whatever
    // was worn at the start.
    for (int id = 1; id <= 4; ++id) config()->addWeaponBySid(id);
    while (!config()->getWearWeaponVec().empty()) config()->wearWeapon(config()->getWearWeaponVec().front());
    for (int id = 1; id <= 3; ++id) {
        screen->changeShowWeapon(id);
        press("wearButton");
        EXPECT_TRUE(config()->checkWeaponIsWear(id));
        EXPECT_EQ(text("name" + std::to_string(id)), config()->getWeaponDataBySid(id)->getName());
    }
    EXPECT_EQ(config()->getWearWeaponVec(), (std::vector<int>{1, 2, 3}));
    screen->changeShowWeapon(4);
    auto* wear = find<ui::Button>("wearButton");
    // With three weapons on, the wear button of a fourth is blocked; for a worn weapon the same
    // button stays active, since it takes that weapon off.
    EXPECT_FALSE(wear->isBright());
    EXPECT_FALSE(wear->isTouchEnabled());
    // taking one off opens the fourth
    screen->changeShowWeapon(2);
    EXPECT_TRUE(wear->isBright());
    press("wearButton");
    // The list closes up: taking 2 from 1, 2, 3 leaves 1, 3, so it is the third slot that becomes
    // empty. A new weapon joins at the end, which gives 1, 3, 4 below.
    EXPECT_EQ(config()->getWearWeaponVec(), (std::vector<int>{1, 3}));
    EXPECT_EQ(text("name3"), "空位") << "the empty slot's caption in the device's language";
    screen->changeShowWeapon(4);
    EXPECT_TRUE(wear->isBright());
    EXPECT_TRUE(wear->isTouchEnabled());
    press("wearButton");
    EXPECT_EQ(config()->getWearWeaponVec(), (std::vector<int>{1, 3, 4}));
    // the worn list is what the save holds
    const std::vector<int> worn = config()->getWearWeaponVec();
    // The list in memory is dropped and read back from the saved string. It can equal the copy
    // taken before only if the changes had been written to the save as they were made.
    config()->resetForTesting();
    config()->loadWearWeaponVec(GameData::getInstance()->getStringForKey(SaveKeys::WornWeapons));
    EXPECT_EQ(config()->getWearWeaponVec(), worn);
}

TEST_F(WeaponScreenTest, WornSlotsScrollTheCarouselAndEmptyOnesDoNothing) {
    openScreen();
    config()->addWeaponBySid(6);
    while (!config()->getWearWeaponVec().empty()) config()->wearWeapon(config()->getWearWeaponVec().front());
    config()->wearWeapon(6);
    screen->changeShowWeapon(1);
    // The slot number counts from 0 here, while node names count from 1. Slot 1 is the second and
    // empty one; the node "weapon1" is the first and holds weapon 6.
    screen->wornSlotTouched(1);  // empty
    seconds(0.5f);
    EXPECT_EQ(screen->getSelectedId(), 1);
    tapNamed("weapon1");
    seconds(0.5f);
    EXPECT_EQ(screen->getSelectedId(), 6);
    // The carousel's index starts at 0 and the weapon ids at 1, so weapon 6 stands at index 5.
    EXPECT_FLOAT_EQ(screen->getMenu()->getIndex(), 5.f);
    EXPECT_TRUE(screen->getItems().at(6)->isShowing());
    EXPECT_FALSE(screen->getItems().at(1)->isShowing());
}

// A drag of 0.45 from index 0 passes the limit of 0.4 and ends at 1; a drag of 0.35 falls back to
// 0. The same limit holds to the right: from index 2, -0.45 leads to 1 and -0.35 back to 2.
TEST_F(WeaponScreenTest, TheCarouselSnapsToTheNeighbourAfterFortyPercent) {
    openScreen();
    struct Case {
        float drag;  // item widths, positive to the left
        int startIndex, expected;
    };
    const Case cases[] = {
        {0.45f, 0, 1}, {0.35f, 0, 0}, {-0.45f, 2, 1}, {-0.35f, 2, 2},
        {-2.f, 0, 0},   // past the first weapon: stops at -0.4, snaps back
        {3.f, 5, 6},    // past the last
    };
    RollingWeaponMenu* menu = screen->getMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drag) + " from " + std::to_string(c.startIndex));
        // The start index is set and the items are placed at once, so the drag does not depend on
        // where the previous row ended.
        menu->setIndex(c.startIndex);
        menu->updatePosition();
        dragCarousel(c.drag);
        EXPECT_FLOAT_EQ(menu->getIndex(), static_cast<float>(c.expected));
        EXPECT_EQ(screen->getSelectedId(), c.expected + 1);
    }
    // the clamp while dragging
    menu->setIndex(0);
    menu->updatePosition();
    backend().touchBegan(0, Vec2(360, 760));
    frames(1);
    // 1500 points are more than two item widths, yet the index stops at -0.4. It is read before
    // the release, because the snap would bring it back to 0.
    backend().touchMoved(0, Vec2(360 + 1500, 760));
    frames(1);
    EXPECT_FLOAT_EQ(menu->getIndex(), -0.4f);
    backend().touchEnded(0, Vec2(360 + 1500, 760));
    seconds(0.5f);
    EXPECT_FLOAT_EQ(RollingWeaponMenu::calcFunction(1.f, 0.8f), 0.4f);
}

// The power bar's background is as long as the weapon's top level against
// the strongest weapon of the table: the strongest fills it, none runs past
// it, and the weakest still shows a bar a player can read.
TEST_F(WeaponScreenTest, PowerBarsAreMeasuredAgainstTheStrongestWeapon) {
    openScreen();
    Node* background = find("atkPower_bg");
    ASSERT_NE(background, nullptr);
    // The starting values lie outside the expected range, so the first weapon replaces both of
    // them.
    float longest = 0.f, shortest = 2.f;
    ASSERT_FALSE(screen->getItems().empty());
    for (const auto& entry : screen->getItems()) {  // the carousel's weapons
        screen->changeShowWeapon(entry.first);
        SCOPED_TRACE(entry.first);
        EXPECT_LE(background->getScaleX(), 1.f);
        longest = std::max(longest, background->getScaleX());
        shortest = std::min(shortest, background->getScaleX());
    }
    // At least one weapon must fill the bar exactly. Together with the limit of 1 for each weapon,
    // this shows that the scale is taken from the strongest weapon of the carousel.
    EXPECT_FLOAT_EQ(longest, 1.f);
    EXPECT_GT(shortest, 0.15f) << "a sliver of a bar";
    EXPECT_GT(WeaponLayer::strongestTopPower(), 0.f);
}

TEST_F(WeaponScreenTest, UpgradesPayTheNextLevelAndStopAtTheTop) {
    openScreen();
    config()->addWeaponBySid(1);  // upgrades in gold: 300, 480, 770, 1230
    config()->addWeaponBySid(4);  // upgrades in fish: 16, ...
    // The pointer is kept for the whole test, as the upgrades change this same object. The loop
    // below it brings the weapon down to level 1, where the first price is 300.
    WeaponData* gatling = config()->getWeaponDataBySid(1);
    while (gatling->getCurLv() > 1) gatling->upLv(-1);
    screen->changeShowWeapon(1);
    tapNamed("upLvButton");
    auto* up = find<WeaponUpgradeLayer>("UpLvLayer");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->getLocalZOrder(), WeaponLayer::kUpgradeZ);
    EXPECT_EQ(text("t_hf"), replaceFirstNumber(gameText(25), 300));
    // One gold short of the price: the prompt opens and the level stays at 1.
    setMoney(299, 0);
    up->upgradeBtnCallback();
    frames(1);
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getKind(), PromptLayer::Gold);
    EXPECT_EQ(gatling->getCurLv(), 1);
    closePrompt();
    // The purse holds the sum of the four prices plus 5. It goes 2785, 2485, 2005, 1235, 5, so a
    // wrong price at any level would show in the remainder.
    setMoney(300 + 480 + 770 + 1230 + 5, 0);
    for (int lv = 2; lv <= 5; ++lv) {
        up->upgradeBtnCallback();
        frames(1);
        EXPECT_EQ(gatling->getCurLv(), lv);
        EXPECT_EQ(text("lvNum_text"), std::to_string(lv));
    }
    EXPECT_EQ(config()->getCurrentGold(), 5);
    auto* upButton = find<ui::Button>("upLv_bt");
    EXPECT_FALSE(upButton->isBright());
    EXPECT_FALSE(upButton->isTouchEnabled());
    up->upgradeBtnCallback();  // nothing past the top, even when called
    EXPECT_EQ(gatling->getCurLv(), 5);
    EXPECT_EQ(config()->getCurrentGold(), 5);
    up->closeBtnCallback();
    frames(2);
    EXPECT_EQ(find("UpLvLayer"), nullptr);
    // Once the dialog is gone, the weapon screen below must show the new level and block its own
    // upgrade button at the top level.
    EXPECT_EQ(text("weaponLevel"), "5");
    EXPECT_FALSE(find<ui::Button>("upLvButton")->isBright());

    // a fish upgrade with too little fish changes nothing
    screen->changeShowWeapon(4);
    tapNamed("upLvButton");
    up = find<WeaponUpgradeLayer>("UpLvLayer");
    ASSERT_NE(up, nullptr);
    // 15 fish are one short of the 16 needed. The 1000 gold are there to show that gold does not
    // pay for a fish upgrade.
    setMoney(1000, 15);
    const int before = config()->getWeaponDataBySid(4)->getCurLv();
    up->upgradeBtnCallback();
    frames(1);
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getKind(), PromptLayer::Fish);
    EXPECT_EQ(config()->getWeaponDataBySid(4)->getCurLv(), before);
    EXPECT_EQ(config()->getCurrentFish(), 15);
}

class WeaponScreenshotTest : public WeaponScreenTest {
protected:
    void SetUp() override { setUpWith(true); }
};

TEST_F(WeaponScreenshotTest, WeaponScreenAndUpgrade) {
    openScreen();
    config()->addWeaponBySid(3);
    config()->addWeaponBySid(4);
    while (!config()->getWearWeaponVec().empty()) config()->wearWeapon(config()->getWearWeaponVec().front());
    // Weapons 1 and 4 fill the first two slots, so the picture shows worn slots and an empty one.
    config()->wearWeapon(1);
    config()->wearWeapon(4);
    screen->changeShowWeapon(2);
    seconds(0.6f);
    screenshot("weapons.png");
    // Index 3 is weapon 4, which was added above, so the upgrade dialog opens for an owned weapon.
    // The wait lets the scroll finish first.
    screen->getMenu()->setIndex(3);
    screen->getMenu()->updatePositionWithAnimation();
    seconds(0.6f);
    tapNamed("upLvButton");
    seconds(0.5f);
    screenshot("weapon_upgrade.png");
}

}  // namespace
}  // namespace screenstest
