// Damage numbers and the combo counter.
#include <gtest/gtest.h>

#include <string>

#include "battle/effects/EffectTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "services/LocaleManager.h"

using namespace engine;
using effecttest::EffectTest;

// Drives the combo counter and the floating damage numbers through Toast's static calls. Each
// showCombo adds one to Toast::comboCount, and from the third on hangs a node with an icon and a
// count label on the parent; clearCombo sets the count back to 0. The count is static and outlives
// a test, so the fixture zeroes it before and after, and a test that needs another start value
// sets it itself. Combos and damage numbers both remove themselves, which the tests check by
// running the clock past their duration.
TEST_F(EffectTest, ComboShowsFromTheThirdKillAndCountsOn) {
    struct Kill {
        bool shown;
        const char* count;
    };
    const Kill kills[] = {{false, ""}, {false, ""}, {true, "3"}, {true, "4"}, {true, "5"}};
    // Starts from a count other than 0, so that the first two kills stay hidden only if clearCombo
    // really resets it.
    Toast::comboCount = 7;
    Toast::clearCombo();  // a miss
    for (const Kill& k : kills) {
        // showCombo has not counted this kill yet, hence the 1 added for the trace.
        SCOPED_TRACE(Toast::comboCount + 1);
        LogCapture logs;
        Toast::showCombo(parent, Vec2(330, 400), 0.5f);
        ASSERT_EQ(parent->getChildrenCount(), k.shown ? 1u : 0u);
        // The first two kills add no node, and the code below needs one for front().
        if (!k.shown) continue;
        EXPECT_TRUE(logs.contains(std::string("combo show times:") + k.count));
        Node* combo = parent->getChildren().front();
        EXPECT_EQ(combo->getPosition(), Vec2(330, 400));
        EXPECT_EQ(combo->getLocalZOrder(), 1000);
        ASSERT_EQ(combo->getChildrenCount(), 2u);
        Node* icon = combo->getChildren()[0];
        auto* label = dynamic_cast<Label*>(combo->getChildren()[1]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), k.count);
        EXPECT_EQ(icon->getPosition(), Vec2(-20, 0));
        // The label's place depends on the icon's width: an icon 100 wide would put it at 100 / 2
        // + 20 = 70.
        EXPECT_EQ(label->getPosition(), Vec2(icon->getContentSize().width / 2 + 20, 0));
        // No frame has run yet, so the icon is still at the start of its fade-in.
        EXPECT_EQ(icon->getOpacity(), 0);
        runFor(0.51f);  // it lasts its duration
        EXPECT_EQ(parent->getChildrenCount(), 0u);
    }
}

// The combo's word is drawn: 连击 in the plain picture, COMBO in en_US's; a
// language without its own picture keeps the plain one.
TEST_F(EffectTest, TheCombosWordIsInTheGamesLanguage) {
    struct Case {
        const char* language;
        const char* picture;
    };
    for (const Case& c : {Case{"", "game/animation/combo/combo_icon.png"},
                          Case{"en_US", "en_US/game/animation/combo/combo_icon.png"},
                          Case{"fr_FR", "game/animation/combo/combo_icon.png"}}) {
        SCOPED_TRACE(c.language);
        LocaleManager::getInstance()->setLocaleLanguage(c.language);
        // Puts the count at the limit, so the single call below is enough to show the combo.
        Toast::comboCount = Toast::showComboLimit;
        Toast::showCombo(parent, Vec2(330, 400), 0.5f);
        // Set back before the first ASSERT, which would leave the test with the language still
        // changed.
        LocaleManager::getInstance()->setLocaleLanguage("");
        ASSERT_EQ(parent->getChildrenCount(), 1u);
        auto* icon = dynamic_cast<Sprite*>(parent->getChildren().front()->getChildren()[0]);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getFileName(), c.picture);
        // The name alone would not prove that a picture was loaded; a real width does.
        EXPECT_GT(icon->getContentSize().width, 100.f) << "the picture was found";
        // No time is run here, so the combo does not go by itself and would be counted in the next
        // case.
        parent->removeAllChildren();
    }
}

TEST_F(EffectTest, ClearingTheComboLogsAndStartsOver) {
    Toast::comboCount = 4;
    LogCapture logs;
    Toast::clearCombo();
    EXPECT_EQ(Toast::comboCount, 0);
    EXPECT_TRUE(logs.contains("clear comb times:0"));
    Toast::showCombo(nullptr, Vec2(), 0.5f);  // counted even with nowhere to show it
    EXPECT_EQ(Toast::comboCount, 1);
}

TEST_F(EffectTest, DamageNumberRisesFadesAndGoes) {
    const Vec2 at(200, 300);
    Toast::makeText(parent, "-25", 1.0f, at);
    // Without a parent the text is dropped; the count of 1 below is the first call's.
    Toast::makeText(nullptr, "-1", 1.0f, at);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    auto* label = dynamic_cast<Label*>(parent->getChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "-25");
    EXPECT_EQ(label->getLocalZOrder(), 1001);
    EXPECT_EQ(label->getPosition(), at);
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_EQ(label->getColor(), Color3B(255, 135, 228));

    runFor(0.2f);  // faded in, not yet rising
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getPosition(), at);
    // Together with the 0.2 s before, this passes 0.4 + 0.333 = 0.733 s, the end of the rise, and
    // stays short of the label's full second.
    runFor(0.55f);  // risen by 30 at 0.4 + 1/3 s
    EXPECT_NEAR(label->getPosition().y, at.y + 30.f, 0.01f);
    EXPECT_EQ(label->getPosition().x, at.x);
    // Now past 1 s, so the label has been removed. The label pointer must not be used after this.
    runFor(0.3f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}
