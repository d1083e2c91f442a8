// The daily sign-in: the UTC+8 day rule on a fixed clock, the reward
// cycle, the screen's pages and the sign button, in both languages.
#include <gtest/gtest.h>

#include "screens/ScreensTestSupport.h"
#include "data/XMLData.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/signin/SignItem.h"
#include "screens/signin/SignLayer.h"

using namespace engine;

namespace screenstest {
namespace {

// 2025-12-23 00:00 UTC+8
constexpr int64_t kMidnightUtc8 = kNoonUtc8 - 12 * 3600;

// Fixture for the daily sign-in tests, on a save and a clock that each test sets. A test calls
// launch() first, then either writes the save through lastSigned() and builds a layer itself, or
// opens the screen from the hub with openScreen(). Tests that change the save do so before the
// layer exists.
class SignInTest : public ScreensTest {
protected:
    // Puts the save in the state left by a sign-in at `when` on day cycleDay. The day is stored as
    // 2 * day + 100, so day 3 is written as 106, and 100 means no day signed yet.
    void lastSigned(int64_t when, int cycleDay) {
        config()->setSaveLastSignTime(std::to_string(when));
        config()->setSaveSignNum(2 * cycleDay + 100);
    }
    // Goes through the hub, so launch() must have run. The result is null when the tap opened
    // nothing, which callers assert on.
    SignLayer* openScreen() {
        route(SceneTag::Login, SceneTag::Main);
        tapNamed("qiandao_bt");
        return find<SignLayer>("SignLayer");
    }
    // A missing widget gives a placeholder with its name, so a failed comparison says which one
    // was absent.
    std::string textIn(Node* root, const std::string& name) {
        auto* t = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, name);
        return t ? t->getString() : "<missing " + name + ">";
    }
    // False for a node that is missing as well as for one that is hidden, so a false result alone
    // does not prove that the node exists.
    bool shown(Node* root, const std::string& name) {
        Node* n = ui::LayoutLoader::seekNodeByName(root, name);
        return n && n->isVisible();
    }
};

TEST_F(SignInTest, ASignInIsDueOncePerUtc8Day) {
    launch();
    struct Case {
        const char* what;
        int64_t last;
        int64_t now;
        bool due;
    };
    // The rule compares UTC+8 days, not elapsed time: 23:59 to 00:01 is 120 seconds and due, while
    // 00:01 to 23:59 is 86280 seconds and not due. The last case goes from 15:00 to 16:00 UTC, one
    // and the same day in UTC, so counting days in UTC would fail it.
    const Case cases[] = {
        {"a fresh save", 0, kNoonUtc8, true},
        {"23:59 then 00:01 the next day", kMidnightUtc8 - 60, kMidnightUtc8 + 60, true},
        {"twice within one day", kMidnightUtc8 + 60, kMidnightUtc8 + 86400 - 60, false},
        {"the clock set back before the last sign-in", kNoonUtc8 + 3 * 86400, kNoonUtc8, false},
        {"the clock back, then past it on another day", kNoonUtc8, kNoonUtc8 + 86400, true},
        {"16:00 UTC is already the next UTC+8 day", kMidnightUtc8 - 3600, kMidnightUtc8, true},
    };
    for (const Case& c : cases) {
        config()->setSaveLastSignTime(std::to_string(c.last));
        GameClock::setNowForTesting(c.now);
        EXPECT_EQ(SignLayer::isNextSignDay(), c.due) << c.what;
    }
    config()->setSaveLastSignTime("not a time");
    EXPECT_TRUE(SignLayer::isNextSignDay()) << "a damaged time reads as never signed";
}

TEST_F(SignInTest, TheCycleAdvancesBySignInsNotByCalendarDays) {
    launch();
    const int days = XMLData::getInstance()->getSignAllDay();
    ASSERT_EQ(days % 2, 0) << "two pages of half the cycle each";
    struct Case {
        int lastDay;
        int next;
    };
    // Only the saved number moves here, the clock stays still. The last day wraps to 1, and a
    // negative day, -3 saved as 94, also starts the cycle at 1.
    for (const Case& c : {Case{0, 1}, Case{4, 5}, Case{days - 1, days}, Case{days, 1}, Case{-3, 1}}) {
        config()->setSaveSignNum(2 * c.lastDay + 100);
        EXPECT_EQ(SignLayer::currentCycleDay(), c.next) << c.lastDay;
    }
}

TEST_F(SignInTest, SigningGrantsTheDaySavesAndSpendsTheButton) {
    launch();
    SignLayer* layer = openScreen();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 5);
    EXPECT_TRUE(layer->getCanSign());
    EXPECT_EQ(layer->getCurrentDay(), 1);
    const SignReward first = XMLData::getInstance()->getSignReward(1);
    // The checks below read the gold balance, so they hold only while day 1 pays gold.
    ASSERT_EQ(first.type, GameItems::Gold);
    const int gold = config()->getCurrentGold();
    tapNamed("sign_bt");
    EXPECT_EQ(config()->getCurrentGold(), gold + first.num);
    // Read from the stored keys and not through config(), so this covers what was written: day 1
    // is 2 * 1 + 100.
    EXPECT_EQ(GameData::getInstance()->getStringForKey(SaveKeys::SignNum), "102");
    EXPECT_EQ(GameData::getInstance()->getStringForKey(SaveKeys::LastSignTime), std::to_string(kNoonUtc8));
    EXPECT_TRUE(shown(layer->getItems().at(1), "sure_image"));
    EXPECT_FALSE(layer->getCanSign());
    // already signed today: the button is spent, and a new opening refuses too
    tapNamed("sign_bt");
    EXPECT_EQ(config()->getCurrentGold(), gold + first.num);
    tapNamed("close_bt");
    seconds(0.5f);
    tapNamed("qiandao_bt");
    SignLayer* again = find<SignLayer>("SignLayer");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->getCanSign());
    // The day comes from the sign-in count alone, so it already names the next one, 2, though that
    // cannot be signed until tomorrow.
    EXPECT_EQ(again->getCurrentDay(), 2);
    tapNamed("sign_bt");
    EXPECT_EQ(config()->getCurrentGold(), gold + first.num);
    EXPECT_EQ(GameData::getInstance()->getStringForKey(SaveKeys::SignNum), "102");
}

TEST_F(SignInTest, ADoubledDayGrantsTwiceAndSkillsAreSaved) {
    launch();
    const auto& table = XMLData::getInstance()->getSignRewardMap();
    int doubled = 0;
    int skill = 0;
    for (const auto& [day, r] : table) {
        // Zero stands for "none found yet", so the first match in the table's order is kept. The
        // asserts after the loop stop the test before a zero could be used as a day.
        if (!doubled && r.isdouble && (r.type == GameItems::Gold || r.type == GameItems::Fish)) doubled = day;
        if (!skill && r.type >= 9 && r.type <= 11) skill = day;
    }
    ASSERT_GT(doubled, 0);
    ASSERT_GT(skill, 0);
    for (int day : {doubled, skill}) {
        // Signed yesterday on the day before, so `day` is both current and due.
        lastSigned(kNoonUtc8 - 86400, day - 1);
        const SignReward r = XMLData::getInstance()->getSignReward(day);
        const int before = config()->getGameItem(r.type);
        SignLayer* layer = SignLayer::create();
        ASSERT_NE(layer, nullptr);
        // The layer is never added to a scene, so this reference keeps it alive while the test
        // uses it.
        RefPtr<SignLayer> hold(layer);
        ASSERT_EQ(layer->getCurrentDay(), day);
        // The handler is called directly because the layer is not on screen to be tapped.
        layer->buttonHandle(ui::LayoutLoader::seekNodeByName(layer, "sign_bt"), ui::Widget::TouchEventType::ENDED);
        // The factor is taken from the reward itself, since the skill day may be a doubled one
        // too.
        EXPECT_EQ(config()->getGameItem(r.type), before + (r.isdouble ? 2 : 1) * r.num) << day;
    }
    // the skill's charges are in the save, not only in memory
    const std::string stored = GameData::getInstance()->getStringForKey(SaveKeys::SkillCounts);
    EXPECT_FALSE(stored.empty());
}

TEST_F(SignInTest, ThePagesShowTheHalfOfTheCycleTheDayIsIn) {
    launch();
    const int days = XMLData::getInstance()->getSignAllDay();
    const int half = days / 2;
    struct Case {
        int current;
        int first;
    };
    // Both sides of the page break and both ends of the cycle. In a cycle of 14 days, day 7 would
    // still show the page from 1, and day 8 the page from 8.
    for (const Case& c : {Case{1, 1}, Case{half, 1}, Case{half + 1, half + 1}, Case{days, half + 1}}) {
        lastSigned(0, c.current - 1);
        SignLayer* layer = SignLayer::create();
        ASSERT_NE(layer, nullptr);
        RefPtr<SignLayer> hold(layer);
        const auto& items = layer->getItems();
        ASSERT_EQ(static_cast<int>(items.size()), half) << c.current;
        EXPECT_EQ(items.begin()->first, c.first) << c.current;
        // The mark is for days before the current one, so today's tile has none, and a page whose
        // first day is today has none at all.
        for (const auto& [day, item] : items) EXPECT_EQ(shown(item, "sure_image"), day < c.current) << day;
    }
}

class SignInLanguageTest : public SignInTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Replaces the inherited set-up, and sets the language before setUpWith() runs.
    void SetUp() override {
        m_language = GetParam();
        setUpWith(false);
    }
};

TEST_P(SignInLanguageTest, TodaysTileAndTheOthersAreCaptioned) {
    launch();
    const bool english = m_language == "en";
    SignLayer* layer = SignLayer::create();
    ASSERT_NE(layer, nullptr);
    RefPtr<SignLayer> hold(layer);
    EXPECT_EQ(textIn(layer->getItems().at(1), "day_text"), english ? "Today" : "今天");
    EXPECT_EQ(textIn(layer->getItems().at(2), "day_text"), english ? "Day 2" : "第2天");
    EXPECT_EQ(textIn(layer, "sign_text"), english ? "Sign in" : "签到");
    // today's caption is dark on its orange tile, the others pale on theirs
    auto colourOf = [](SignItem* item) {
        Node* caption = ui::LayoutLoader::seekNodeByName(item, "day_text");
        return caption ? caption->getColor() : Color3B();
    };
    EXPECT_TRUE(colourOf(layer->getItems().at(1)) == SignItem::kTodayCaption);
    EXPECT_TRUE(colourOf(layer->getItems().at(2)) == SignItem::kDayCaption);
    EXPECT_EQ(SignItem::getIcon(4), "res/SignLayer/coin_0.png");
    EXPECT_EQ(SignItem::getIcon(2), "");
    EXPECT_EQ(SignItem::getIcon(12), "");
}

// The doubled day's badge sits on the reward's corner, clear of the day's caption.
TEST_P(SignInLanguageTest, TheDoubleBadgeLeavesTheDaysCaptionClear) {
    launch();
    SignLayer* layer = SignLayer::create();
    ASSERT_NE(layer, nullptr);
    RefPtr<SignLayer> hold(layer);
    int doubled = 0;
    for (const auto& [day, item] : layer->getItems()) {
        Node* badge = ui::LayoutLoader::seekNodeByName(item, "double");
        Node* caption = ui::LayoutLoader::seekNodeByName(item, "day_text");
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(caption, nullptr);
        // Hidden badges are skipped and not counted, so the final check fails if no overlap was
        // ever tested.
        if (!badge->isVisible()) continue;
        ++doubled;
        // The boxes are compared without conversion, so badge and caption must share one
        // coordinate space.
        EXPECT_FALSE(badge->getBoundingBox().intersectsRect(caption->getBoundingBox())) << "day " << day;
    }
    EXPECT_GT(doubled, 0) << "the first days include a doubled one";
}

// Experience looks as it does on the level panel and the win layer: a
// sky-blue star, here and in the gift bags, not a violet gem or a gold star.
TEST_F(SignInTest, ExperienceHasTheBlueStarOfTheOtherScreens) {
    for (const std::string& file : {SignItem::getIcon(5), std::string("res/giftBag/item_5.png")}) {
        SCOPED_TRACE(file);
        engine::Image picture;
        ASSERT_TRUE(picture.initWithFile(file));
        const int w = picture.getWidth(), h = picture.getHeight();
        // Offset of the middle pixel at four bytes each, red first: for 32 x 32 it is (16 * 32 +
        // 16) * 4 = 2112.
        const uint8_t* centre = picture.getData().data() + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        EXPECT_GT(centre[3], 200) << "the star's body is at the middle";
        // A gold star has more red than blue and fails here; a violet gem passes this but has more
        // red than green, which the next check catches.
        EXPECT_GT(centre[2], centre[0] + 40) << "blue";
        EXPECT_GT(centre[1], centre[0]) << "sky blue, not violet";
    }
}

// Runs each TEST_P once per language. The TEST_F tests of the base fixture are not repeated.
INSTANTIATE_TEST_SUITE_P(Languages, SignInLanguageTest, ::testing::Values("zh", "en"));

TEST_F(SignInTest, TheHubDotShowsWhileASignInIsDueAndThePopUpWaitsForTheTutorial) {
    launch();
    route(SceneTag::Login, SceneTag::Main);
    Node* dot = find("i_dqd");
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->isVisible());
    EXPECT_EQ(find<SignLayer>("SignLayer"), nullptr) << "a new player is still in the tutorial";
    tapNamed("qiandao_bt");
    tapNamed("sign_bt");
    EXPECT_FALSE(dot->isVisible()) << "the sign-in refreshes the hub";

    // past step 92 the first visit of a day opens it by itself
    config()->setSaveGuideIndex(2 * 93 + 100);
    // The tap above signed for today, so the save is moved back a day to make a sign-in due again.
    lastSigned(kNoonUtc8 - 86400, 3);
    // Enters the hub anew, so `dot` from the earlier visit must not be used after this.
    route(SceneTag::Main, SceneTag::Main);
    seconds(0.5f);
    EXPECT_NE(find<SignLayer>("SignLayer"), nullptr);
}

class SignInScreenshotTest : public SignInTest {
protected:
    void SetUp() override { setUpWith(true); }
};

TEST_F(SignInScreenshotTest, Screen) {
    launch(true);
    // Makes day 4 current, so the picture has signed tiles, today's tile and later ones.
    lastSigned(kNoonUtc8 - 86400, 3);
    ASSERT_NE(openScreen(), nullptr);
    seconds(0.5f);
    screenshot("signin.png");
}

}  // namespace
}  // namespace screenstest
