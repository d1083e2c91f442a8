/*
 * Drives the star selector of the hub by calling its touch handlers directly with made-up fingers,
 * then reads back which star is current, the offset, the zoom and the scene that follows. A test
 * first enters the hub with a saved frontier and a chosen star, which also fetches the selector
 * the other steps work on. Animations move on only when a test lets time pass, so a check made
 * right after a touch sees the state before the next frame. Entering a star replaces the hub, so
 * that question comes after everything asked of the selector.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "engine/input/Touch.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/starmap/DuplicateChoiceScene.h"
#include "screens/starmap/StarItem.h"
#include "screens/starmap/StarsView.h"

using namespace engine;

namespace screenstest {
namespace {

// Fingers handed straight to the selector's handlers.
class Fingers {
public:
    explicit Fingers(std::vector<Vec2> at) {
        // The index serves as the touch id, so the fingers of a pinch stay distinct. Each touch is
        // created here and its reference is given back in the destructor, so the pointers handed
        // to the selector are good only while this object lives.
        for (size_t i = 0; i < at.size(); ++i) m_touches.push_back(new Touch(static_cast<int>(i), at[i]));
    }
    ~Fingers() {
        for (Touch* t : m_touches) t->release();
    }
    void move(size_t finger, const Vec2& to) { m_touches[finger]->moveTo(to); }
    const std::vector<Touch*>& all() const { return m_touches; }
    // Only the first finger, for a release that lifts one finger of several.
    std::vector<Touch*> first() const { return {m_touches.front()}; }

private:
    std::vector<Touch*> m_touches;
};

class StarsViewTest : public ScreensTest {
protected:
    // The hub with the frontier on star 2 and star `shown` at the centre.
    void enterHub(int shown) {
        launch();
        // Both values are set before the change to the hub, so it is entered with the frontier and
        // the centred star in place.
        GameConfig::getInstance()->setSaveMaxStageStar(encodeAmount(2));
        GameConfig::getInstance()->setCurStarSid(shown);
        route(SceneTag::Login, SceneTag::Main);
        GameMainScene* hub = layerOf<GameMainScene>();
        ASSERT_NE(hub, nullptr);
        stars = hub->getStarsView();
        ASSERT_NE(stars, nullptr);
    }
    // A finger down and up on the centre of the screen, the selector at an offset.
    void tapCentre(float offset) {
        Fingers f({Vec2(360, 640)});
        stars->onTouchesBegan(f.all());
        // The offset is set between press and release, without any move, so the release is judged
        // at exactly this value.
        stars->setOffset(offset);
        stars->onTouchesEnded(f.all());
    }
    bool entered() {
        // Waits out the change of scene. After a true answer the hub is gone and the selector
        // pointer must not be used again.
        seconds(0.7f);
        return layerOf<DuplicateChoiceScene>() != nullptr;
    }
    StarsView* stars = nullptr;
};

TEST_F(StarsViewTest, LocksFollowTheFrontierAndTheItemsStandOnTheirPlaces) {
    enterHub(1);
    ASSERT_EQ(stars->getCount(), 7);
    for (int i = 0; i < stars->getCount(); ++i) {
        StarItem* item = stars->getItem(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->getItemSid(), i + 1);
        // With the frontier on 2, indices 0 and 1 are open and 2 to 5, stars 3 to 6, show a lock.
        // Index 6 is star 7, the placeholder, which shows none although it lies past the frontier.
        EXPECT_EQ(item->isLockShown(), i >= 2 && i + 1 < 7) << "star " << i + 1;
    }
    EXPECT_EQ(stars->getItem(0)->getPosition(), starPos[0]);
    EXPECT_EQ(stars->getItem(1)->getPosition(), starPos[1]);
    EXPECT_EQ(stars->getItem(6)->getPosition(), starPos[6]);
}

TEST_F(StarsViewTest, DraggingTheFirstStarBackGivesWayATenthAndSpringsBack) {
    enterHub(1);
    Fingers f({Vec2(360, 400)});
    stars->onTouchesBegan(f.all());
    // Forty moves of 20 up to y 1200, far more than a turn needs, and the offset is checked after
    // each one. The bound of -0.11 leaves a little slack around the tenth that the drag may give.
    for (int y = 420; y <= 1200; y += 20) {
        f.move(0, Vec2(360, static_cast<float>(y)));
        stars->onTouchesMoved(f.all());
        EXPECT_GT(stars->getOffset(), -0.11f) << y;
    }
    EXPECT_EQ(stars->getCurrent(), 0);
    stars->onTouchesEnded(f.all());
    seconds(0.5f);
    EXPECT_EQ(stars->getCurrent(), 0);
    EXPECT_EQ(stars->getOffset(), 0.f);
    EXPECT_EQ(stars->getItem(0)->getPosition(), starPos[0]);
}

TEST_F(StarsViewTest, AForwardDragTurnsToTheNextStarAndPastTheLastLandsOnTheFirst) {
    enterHub(1);
    // The opposite direction: y falls from 900 to 600, which turns forward from index 0 to index
    // 1, shown to the player as star 2.
    Fingers f({Vec2(360, 900)});
    stars->onTouchesBegan(f.all());
    for (int y = 880; y >= 600; y -= 20) {
        f.move(0, Vec2(360, static_cast<float>(y)));
        stars->onTouchesMoved(f.all());
    }
    stars->onTouchesEnded(f.all());
    seconds(0.5f);
    EXPECT_EQ(stars->getCurrent(), 1);
    auto* title = find<ui::TextWidgetBase>("star_title");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->getString().find('2'), std::string::npos) << "the hub names the star turned to: " << title->getString();

    // a release far enough forward from the last star wraps round
    stars->setOffset(0.5f);
    for (int i = stars->getCurrent(); i < stars->getCount() - 1; ++i) {
        // 0.5 lies past the upper limit of 0.15, so each call goes one star on. The offset is set
        // anew so every call starts from the same release point; five calls lead from index 1 to
        // index 6.
        stars->setOffset(0.5f);
        stars->changeCurId(-0.15f, 0.15f);
    }
    EXPECT_EQ(stars->getCurrent(), stars->getCount() - 1);
    stars->setOffset(0.5f);
    stars->changeCurId(-0.15f, 0.15f);
    EXPECT_EQ(stars->getCurrent(), 0);
}

TEST_F(StarsViewTest, TapsOnTheCentredStar) {
    struct Case {
        const char* what;
        int shown;
        float offset;
        bool enters;
        bool wobbles;
        int winFirst;  // the star the word over the hub names, 0: no word
    };
    // The frontier is always 2 here, so stars 3 and 6 are locked and the word names the star
    // before the one shown: 2 for 3, 5 for 6. Offsets 0.02 and 0.06 lie on either side of the
    // tolerance for entering.
    const Case cases[] = {
        {"an unlocked star at rest", 1, 0.f, true, false, 0},
        {"the frontier star", 2, 0.02f, true, false, 0},
        {"off centre by 0.06: not entered", 1, 0.06f, false, true, 0},
        {"a locked star wobbles and says why", 3, 0.f, false, true, 2},
        {"a locked star 6 does not wobble but says why", 6, 0.f, false, false, 5},
        {"the placeholder does not wobble", 7, 0.f, false, false, 0},
    };
    for (const Case& c : cases) {
        enterHub(c.shown);
        tapCentre(c.offset);
        // read before the next frame: entering a star replaces the hub
        EXPECT_EQ(stars->isAcceptingEnds(), !c.wobbles) << c.what;
        auto* word = find<ui::TextWidgetBase>("star_locked_text");
        EXPECT_EQ(word != nullptr, c.winFirst > 0) << c.what;
        if (word && c.winFirst > 0) {
            EXPECT_EQ(word->getString(), "先通关第" + std::to_string(c.winFirst) + "颗星球的所有关卡！") << c.what;
            // a second tap does not stack a second word
            if (!c.wobbles) {
                // Tried only on a star that does not wobble, since a wobbling one ignores the
                // release and would prove nothing.
                tapCentre(0.f);
                int words = 0;
                for (Node* child : layerOf<GameMainScene>()->getChildren())
                    words += child->getName() == StarsView::kLockedNotice;
                EXPECT_EQ(words, 1) << c.what;
            }
        }
        if (c.wobbles) {
            frames(2);
            // releases are ignored while it wobbles (1.9 s)
            const int before = stars->getCurrent();
            // Half a star forward would turn the selector if this release were accepted, so an
            // unchanged index shows that it was ignored.
            stars->setOffset(0.5f);
            Fingers f({Vec2(360, 640)});
            stars->onTouchesEnded(f.all());
            EXPECT_EQ(stars->getCurrent(), before) << c.what;
            stars->setOffset(0.f);
            seconds(2.f);
            EXPECT_TRUE(stars->isAcceptingEnds()) << c.what;
        }
        EXPECT_EQ(entered(), c.enters) << c.what;
        if (c.winFirst > 0) {
            seconds(3.f);
            EXPECT_EQ(find("star_locked_text"), nullptr) << "the word fades away: " << c.what;
        }
        // A row may have left the hub or changed the save, so the next one starts from a new
        // fixture.
        TearDown();
        SetUp();
    }
}

TEST_F(StarsViewTest, APinchZoomsWithinItsLimitsAndNeverEnters) {
    enterHub(1);
    Fingers f({Vec2(300, 640), Vec2(420, 640)});
    stars->onTouchesBegan(f.all());
    // The fingers go from 120 to 800 apart and then back to 40, enough to press against both
    // limits, which are checked after each move as well as at the end.
    for (int d = 70; d <= 400; d += 10) {
        f.move(0, Vec2(360.f - d, 640));
        f.move(1, Vec2(360.f + d, 640));
        stars->onTouchesMoved(f.all());
        EXPECT_LE(stars->getZoom(), 1.2 + 1e-6);
    }
    EXPECT_NEAR(stars->getZoom(), 1.2, 1e-6);
    for (int d = 400; d >= 20; d -= 10) {
        f.move(0, Vec2(360.f - d, 640));
        f.move(1, Vec2(360.f + d, 640));
        stars->onTouchesMoved(f.all());
        EXPECT_GE(stars->getZoom(), 0.8 - 1e-6);
    }
    EXPECT_NEAR(stars->getZoom(), 0.8, 1e-6);
    stars->onTouchesEnded(f.first());
    EXPECT_FALSE(entered()) << "a pinch never enters, even on the centred star";
    seconds(0.5f);
    EXPECT_NEAR(stars->getItem(0)->getScale(), 0.8f, 1e-4) << "the zoom stays until the next pinch";
}

}  // namespace
}  // namespace screenstest
