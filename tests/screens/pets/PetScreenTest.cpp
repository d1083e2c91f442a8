// The pets screen opened from the hub, in both languages: buying with gold
// or fish from the pet's player level (refusals: not enough money, level
// locked, already owned), choosing the pet that follows, the carousel's
// turns and spring-backs, and the chosen pet in the next battle.
#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>

#include "../ScreensTestSupport.h"
#include "battle/GamingScene.h"
#include "data/PetManage.h"
#include "engine/armature/Armature.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/main/ResourceShow.h"
#include "screens/pets/PetLayer.h"
#include "screens/store/PromptLayer.h"
#include "screens/weapons/WeaponLayer.h"

using namespace engine;

namespace screenstest {
namespace {

class PetScreenTest : public ScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        m_language = GetParam();
        ScreensTest::SetUp();
    }
    void openScreen() {
        enterHub();
        tapNamed("btn_cw");
        seconds(0.3f);
        screen = find<PetLayer>("PetLayer");
        ASSERT_NE(screen, nullptr);
    }
    static PetManage* pets() { return PetManage::getInstance(); }
    // the action button pressed as a finger would (touch ended)
    void press() {
        ui::Button* button = find<ui::Button>("b_0");
        ASSERT_NE(button, nullptr);
        screen->onGetButton(button, ui::Widget::TouchEventType::ENDED);
        frames(1);
    }
    std::string buttonPicture() const {
        auto* b = find<ui::Button>("b_0");
        return b ? b->getNormalFile() : "";
    }
    // A horizontal drag on the carousel by dx points, then the snap.
    void drag(float dx) {
        const Vec2 from(360, 860);
        backend().touchBegan(0, from);
        frames(1);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            backend().touchMoved(0, Vec2(from.x + dx * i / steps, from.y));
            frames(1);
        }
        backend().touchEnded(0, Vec2(from.x + dx, from.y));
        seconds(2.f);
    }
    // Turns the carousel to a pet.
    void showPet(int index) {
        for (int guard = 0; screen->getCurrent() < index && guard < 3; ++guard) drag(-200);
        for (int guard = 0; screen->getCurrent() > index && guard < 3; ++guard) drag(200);
        ASSERT_EQ(screen->getCurrent(), index);
    }
    PetLayer* screen = nullptr;
};

TEST_P(PetScreenTest, TheHubOpensItAndBackClosesIt) {
    openScreen();
    EXPECT_EQ(screen->getParent(), layerOf<GameMainScene>());
    EXPECT_EQ(screen->getLocalZOrder(), 5);
    EXPECT_EQ(text("bf_mz"), gameText(100));
    EXPECT_EQ(text("bm_sh"), gameText(7));
    EXPECT_EQ(text("bm_sd"), gameText(8));
    EXPECT_FALSE(find("bm_sh_num")->isVisible());
    EXPECT_EQ(screen->getCurrent(), 0);
    // a fresh save owns the first pet, which follows nobody yet
    EXPECT_TRUE(pets()->isUnlock(0));
    EXPECT_EQ(buttonPicture(), "res/pet/set.png");
    EXPECT_FALSE(find("bf_jq")->isVisible());
    ASSERT_NE(screen->getDescLabel(), nullptr);
    EXPECT_EQ(screen->getDescLabel()->getString(), gameText(1201));
    EXPECT_TRUE(find("star_0")->isVisible());
    EXPECT_FALSE(find("star_1")->isVisible());
    // the bars against 1.1 x the strongest and 1.15 x the fastest pet
    EXPECT_EQ(screen->getMaxAtk(), static_cast<int>(12 * 1.1));
    EXPECT_FLOAT_EQ(screen->getMaxSpeed(), 260.f * 1.15f);
    EXPECT_FLOAT_EQ(find<ui::LoadingBar>("lb_00")->getPercent(), static_cast<float>(6 * 100 / 13));
    EXPECT_NEAR(find<ui::LoadingBar>("lb_10")->getPercent(), 200.f * 100.f / (260.f * 1.15f), 0.01f);
    tapNamed("b_fh");
    seconds(0.3f);
    EXPECT_EQ(find<PetLayer>("PetLayer"), nullptr);
}

TEST_P(PetScreenTest, BuyingAskForMoneyThenTheLevelAndNeverChargesTwice) {
    struct Case {
        int pet, level, gold, fish;
        int promptKind;  // -1: bought
        std::string promptText;
        int goldAfter, fishAfter;
    };
    // pet 1: 2500 gold from level 5; pet 2: 120 fish from level 11; in rising levels
    const Case cases[] = {
        {1, 1, 2499, 500, PromptLayer::Gold, gameText(1000), 2499, 500},
        {1, 1, 2500, 500, PromptLayer::Notice, replaceFirstNumber(gameText(1002), 5), 2500, 500},
        {1, 5, 2500, 500, -1, "", 0, 500},
        {2, 5, 100, 119, PromptLayer::Fish, gameText(1001), 100, 119},
        {2, 5, 100, 120, PromptLayer::Notice, replaceFirstNumber(gameText(1002), 11), 100, 120},
        {2, 11, 100, 120, -1, "", 100, 0},
    };
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE("pet " + std::to_string(c.pet) + " level " + std::to_string(c.level) + " gold " +
                     std::to_string(c.gold) + " fish " + std::to_string(c.fish));
        setLevel(c.level);
        setMoney(c.gold, c.fish);
        showPet(c.pet);
        screen->updateUi();  // the level and the purse were changed behind its back
        ASSERT_FALSE(pets()->isUnlock(c.pet));
        EXPECT_EQ(buttonPicture(), "res/pet/get.png");
        EXPECT_TRUE(find("bf_jq")->isVisible());
        EXPECT_EQ(text("bf_jq"), std::to_string(static_cast<int>(pets()->getPet(c.pet)->getPrice())));
        EXPECT_EQ(find("s_jb")->isVisible(), pets()->getPet(c.pet)->getPriceType() == 4);
        EXPECT_EQ(find("s_yb")->isVisible(), pets()->getPet(c.pet)->getPriceType() == 3);
        // the price starts right of its coin and stays inside the screen's frame
        {
            const Rect price = find("bf_jq")->getBoundingBox();
            for (const char* icon : {"s_jb", "s_yb"})
                EXPECT_GE(price.getMinX(), find(icon)->getBoundingBox().getMaxX()) << icon;
            EXPECT_LE(price.getMaxX(), 690.f);  // the frame's white line
        }
        // the level it asks for is written under a pet the player cannot buy yet
        EXPECT_EQ(find("bf_dj")->isVisible(), c.level < pets()->getPet(c.pet)->getNeedLv());
        press();
        EXPECT_EQ(pets()->isUnlock(c.pet), c.promptKind < 0);
        EXPECT_EQ(config()->getCurrentGold(), c.goldAfter);
        EXPECT_EQ(config()->getCurrentFish(), c.fishAfter);
        if (c.promptKind < 0) {
            EXPECT_EQ(prompt(), nullptr);
            EXPECT_EQ(buttonPicture(), "res/pet/set.png");
            EXPECT_FALSE(find("bf_jq")->isVisible());
            EXPECT_EQ(text("bf_jb"), moneyToString(c.goldAfter)) << "the purse follows the broadcast";
            EXPECT_EQ(text("bf_yb"), moneyToString(c.fishAfter));
        } else {
            ASSERT_NE(prompt(), nullptr);
            EXPECT_EQ(prompt()->getKind(), c.promptKind);
            EXPECT_EQ(prompt()->getText(), c.promptText);
            EXPECT_EQ(prompt()->getParent(), screen);
            closePrompt();
        }
    }
    // already owned: the button chooses, it does not buy again
    setMoney(5000, 500);
    pets()->setUnlock(1);
    EXPECT_EQ(config()->getCurrentGold(), 5000) << "an owned pet is never paid for twice";
    showPet(1);
    press();
    EXPECT_EQ(config()->getCurrentGold(), 5000);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(pets()->isFollow(1));
}

TEST_P(PetScreenTest, OnePetFollowsAndTappingItAgainLeavesItAtHome) {
    openScreen();
    setLevel(5);
    setMoney(2500, 0);
    press();  // pet 0 follows
    EXPECT_EQ(buttonPicture(), "res/pet/stay.png");
    EXPECT_EQ(pets()->getFollowPet(), pets()->getPet(0));
    showPet(1);
    press();  // buys pet 1
    press();  // and makes it follow
    EXPECT_EQ(pets()->getFollowPet(), pets()->getPet(1));
    EXPECT_FALSE(pets()->isFollow(0));
    EXPECT_EQ(GameData::getInstance()->getStringForKey(SaveKeys::Pets), "26");
    EXPECT_EQ(buttonPicture(), "res/pet/stay.png");
    press();
    EXPECT_EQ(pets()->getFollowPet(), nullptr) << "the followed pet's button makes no pet follow";
    EXPECT_EQ(buttonPicture(), "res/pet/set.png");
    EXPECT_EQ(GameData::getInstance()->getStringForKey(SaveKeys::Pets), "24");
}

TEST_P(PetScreenTest, TheCarouselTurnsPastEightyFivePointsAndStopsAtItsEnds) {
    openScreen();
    const float x0 = screen->getCenterX();
    struct Case {
        float dx;
        int from, to;
    };
    const Case cases[] = {
        {-90, 0, 1},   // turns on
        {-80, 1, 1},   // springs back
        {90, 1, 0},    // back to the first
        {150, 0, 0},   // nothing before the first card
        {-400, 0, 1},  // a long drag still turns one card
        {-90, 1, 2},
        {-300, 2, 2},  // nothing after the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("drag " + std::to_string(c.dx) + " from pet " + std::to_string(c.from));
        ASSERT_EQ(screen->getCurrent(), c.from);
        drag(c.dx);
        EXPECT_FALSE(screen->isMoving());
        EXPECT_EQ(screen->getCurrent(), c.to);
        const Node* centred = find("i_cwbj" + std::to_string(c.to));
        EXPECT_NEAR(centred->getPositionX(), x0, 0.01f);
        EXPECT_NEAR(centred->getScale(), 1.f, 0.001f);
    }
    // a drag beyond 75 points past the last card stops following the finger
    const Vec2 from(360, 860);
    backend().touchBegan(0, from);
    frames(1);
    for (float dx : {-40.f, -70.f, -120.f, -300.f}) {
        backend().touchMoved(0, Vec2(from.x + dx, from.y));
        frames(1);
    }
    EXPECT_NEAR(find("i_cwbj2")->getPositionX(), x0 - 75.f, 0.01f);
    EXPECT_NEAR(find("i_cwbj2")->getScale(), (500.f - 75.f) / 500.f, 0.001f);
    backend().touchEnded(0, Vec2(from.x - 300.f, from.y));
    seconds(2.f);
    EXPECT_EQ(screen->getCurrent(), 2);
    EXPECT_NEAR(find("i_cwbj2")->getPositionX(), x0, 0.01f);
    EXPECT_EQ(screen->getPrevious(), 2);
    // the centred pet's details
    EXPECT_EQ(find<ui::ImageView>("i_mz")->getFileName(), "res/pet/pet_card_3.png");
    EXPECT_EQ(screen->getDescLabel()->getString(), gameText(1203));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(find("star_" + std::to_string(k))->isVisible());
}

TEST_P(PetScreenTest, TheBoughtAndChosenPetFollowsTheCatIntoTheNextBattle) {
    // the full frame only when the pictures are wanted: the small one plays the same
    setUpWith(std::getenv("VORNPAW_SCREENSHOT_DIR") != nullptr);
    openScreen();
    setLevel(5);
    setMoney(2600, 0);
    showPet(1);
    press();
    press();
    ASSERT_EQ(pets()->getFollowPet(), pets()->getPet(1));
    screenshot(std::string("pets") + (std::string(GetParam()) == "en" ? "_en" : "") + ".png");
    tapNamed("b_fh");
    seconds(0.3f);
    config()->wearWeapon(1);
    ASSERT_TRUE(config()->loadTollgateFile(1, 1, false));
    route(SceneTag::Main, SceneTag::Gaming, TollgatePosition(1, 1));
    auto* battle = layerOf<GamingScene>();
    ASSERT_NE(battle, nullptr);
    ASSERT_EQ(battle->getPetList().size(), 1u);
    std::string armature;
    std::function<void(Node*)> look = [&](Node* n) {
        if (auto* a = dynamic_cast<Armature*>(n)) armature = a->getArmatureName();
        for (Node* child : n->getChildren())
            if (armature.empty()) look(child);
    };
    look(battle->getPetList().front().get());
    EXPECT_EQ(armature, "pet_2");
    seconds(2.f);
    if (std::string(GetParam()) == "zh") screenshot("battle_pet.png");
}

INSTANTIATE_TEST_SUITE_P(Languages, PetScreenTest, ::testing::Values("zh", "en"));

}  // namespace
}  // namespace screenstest
