// The cat home opened from the hub, in both languages: the grey of a skin
// not owned yet, choosing an owned skin (refused for a locked one and for
// the one already worn), the fragment pop-ups told once, the skin
// carousel's snapping, and the chosen skin worn in the next battle.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../ScreensTestSupport.h"
#include "battle/GamingScene.h"
#include "app/VornShaderAmature.h"
#include "battle/role/FightRole.h"
#include "data/GameTemData.h"
#include "data/XMLData.h"
#include "engine/armature/Armature.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/main/ResourceShow.h"
#include "screens/skins/CatFragmentAddDialog.h"
#include "screens/skins/CatHomeLayer.h"
#include "screens/skins/RollingRoleMenu.h"
#include "screens/weapons/WeaponLayer.h"

using namespace engine;

namespace screenstest {
namespace {

class CatHomeTest : public ScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        m_language = GetParam();
        ScreensTest::SetUp();
    }
    void TearDown() override {
        CatFragmentAddDialog::clearQueue();
        ScreensTest::TearDown();
    }
    void enterHub() {
        // the catalogue rows carry the fragments of earlier tests
        XMLData::getInstance()->init();
        launch();
        route(SceneTag::Login, SceneTag::Main);
        ASSERT_NE(layerOf<GameMainScene>(), nullptr);
    }
    void openScreen() {
        tapNamed("miaowu_bt");
        seconds(0.6f);
        home = find<CatHomeLayer>("CatHomeLayer");
        ASSERT_NE(home, nullptr);
    }
    void closeScreen() {
        press("backBtn");
        seconds(0.3f);
        ASSERT_EQ(find<CatHomeLayer>("CatHomeLayer"), nullptr);
        home = nullptr;
    }
    void press(const std::string& name) {
        Node* button = find(name);
        ASSERT_NE(button, nullptr) << name;
        home->buttonHandle(button, ui::Widget::TouchEventType::ENDED);
        frames(1);
    }
    std::string surePicture() const {
        auto* b = find<ui::Button>("sureBtn");
        return b ? b->getNormalFile() : "";
    }
    static void giveFragments(int sid, int n) {
        for (int i = 0; i < n; ++i) config()->addCatSkinFragment(sid);
    }
    std::vector<CatFragmentAddDialog*> dialogs() const {
        std::vector<CatFragmentAddDialog*> found;
        if (!home) return found;
        for (Node* child : home->getChildren())
            if (auto* d = dynamic_cast<CatFragmentAddDialog*>(child)) found.push_back(d);
        return found;
    }
    CatHomeLayer* home = nullptr;
};

TEST_P(CatHomeTest, AnOwnedSkinIsChosenALockedOneIsGreyAndRefused) {
    enterHub();
    giveFragments(2, 3);
    openScreen();
    EXPECT_EQ(home->getParent(), layerOf<GameMainScene>());
    EXPECT_EQ(home->getLocalZOrder(), 5);
    EXPECT_EQ(text("BitmapFontLabel_1"), gameText(11));
    EXPECT_EQ(text("skinNum"), gameText(19));
    EXPECT_EQ(text("gold_text"), moneyToString(config()->getCurrentGold()));
    // skin 1 is owned from the start and is the one worn
    EXPECT_EQ(home->getShownSid(), 1);
    EXPECT_EQ(surePicture(), "res/CatHome/choiced.png");
    EXPECT_EQ(home->getCatColor(), Color3B::WHITE);
    EXPECT_FALSE(home->getLockSprite()->isVisible());
    EXPECT_FALSE(find("num_text")->isVisible()) << "a complete skin shows no count";
    ASSERT_NE(home->getDescLabel(), nullptr);
    EXPECT_EQ(home->getDescLabel()->getString(), gameText(1111));
    // the fragments line it hides takes no room: the description is drawn
    // whole at full size, with nothing below it to scroll to
    EXPECT_FLOAT_EQ(home->getDescLabel()->getScale(), 1.f);
    auto* scroll = find<ui::ScrollView>("desc_scr");
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, scroll->getContentSize().height);
    EXPECT_EQ(find<ui::ImageView>("cat_name")->getFileName(), "res/CatHome/catname1.png");

    struct Case {
        int sid, fragments;
        unsigned char grey;
    };
    // 3 of 10 fragments: 3 / 10 * 150; none: black
    for (const Case& c : {Case{2, 3, 45}, Case{3, 0, 0}}) {
        SCOPED_TRACE("skin " + std::to_string(c.sid));
        home->changeShowCat(c.sid);
        EXPECT_EQ(home->getShownSid(), c.sid);
        EXPECT_EQ(home->getCatColor(), Color3B(c.grey, c.grey, c.grey));
        EXPECT_TRUE(home->getLockSprite()->isVisible());
        EXPECT_EQ(surePicture(), "res/CatHome/lock.png");
        EXPECT_EQ(text("num_text"), std::to_string(c.fragments) + "/" +
                                        std::to_string(config()->getCatSkinBySid(c.sid)->getNeedFragmentNum()));
        ASSERT_NE(home->getNeedLabel(), nullptr);
        EXPECT_TRUE(home->getNeedLabel()->isVisible());
        EXPECT_EQ(home->getNeedLabel()->getString(),
                  replaceFirstNumber(gameText(17), config()->getCatSkinBySid(c.sid)->getNeedFragmentNum()));
        // drawn 1.2 times the description (both shrink alike to fit the view)
        EXPECT_FLOAT_EQ(home->getNeedLabel()->getScale(), 1.2f * home->getDescLabel()->getScale());
        // locked: the choose button does nothing
        press("sureBtn");
        EXPECT_EQ(config()->getCurCatSkinSid(), 1);
    }

    // completing skin 2 owns it; choosing it makes it the one worn
    giveFragments(2, 20);
    EXPECT_EQ(config()->getCatSkinBySid(2)->getCurFragmentNum(), 10) << "never beyond the needed number";
    home->changeShowCat(2);
    EXPECT_EQ(surePicture(), "res/CatHome/choice.png");
    EXPECT_FALSE(home->getLockSprite()->isVisible());
    press("sureBtn");
    EXPECT_EQ(config()->getCurCatSkinSid(), 2);
    EXPECT_EQ(surePicture(), "res/CatHome/choiced.png");
    // choosing the worn skin again changes nothing
    press("sureBtn");
    EXPECT_EQ(config()->getCurCatSkinSid(), 2);
    home->changeShowCat(1);
    EXPECT_EQ(surePicture(), "res/CatHome/choice.png");
    // an id outside the table shows nothing new
    home->changeShowCat(9);
    EXPECT_EQ(home->getShownSid(), 1);
    closeScreen();
}

TEST_P(CatHomeTest, FragmentsGainedSinceTheLastLookAreToldOnce) {
    enterHub();
    // nothing gained: no pop-up
    openScreen();
    EXPECT_TRUE(dialogs().empty());
    closeScreen();

    giveFragments(2, 2);
    openScreen();
    seconds(0.6f);
    std::vector<CatFragmentAddDialog*> shown = dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getSid(), 2);
    EXPECT_EQ(shown[0]->getGained(), 2);
    EXPECT_EQ(CatFragmentAddDialog::queued(), 0u);
    auto* gain = dynamic_cast<Label*>(ui::LayoutLoader::seekNodeByName(shown[0], "bf_1_text"));
    ASSERT_NE(gain, nullptr);
    std::string expected = gameText(300);
    expected.replace(expected.find("%d"), 2, "2");
    expected.replace(expected.find("%2d"), 3, gameText(1102));
    EXPECT_EQ(gain->getString(), expected);
    EXPECT_TRUE(ui::LayoutLoader::seekNodeByName(shown[0], "i_2")->isVisible());
    EXPECT_FALSE(ui::LayoutLoader::seekNodeByName(shown[0], "i_3")->isVisible());
    tap(ui::LayoutLoader::seekNodeByName(shown[0], "b_1"));
    EXPECT_TRUE(dialogs().empty());
    closeScreen();
    // at once again: told already
    openScreen();
    EXPECT_TRUE(dialogs().empty());
    closeScreen();

    // both skins: one pop-up after the other, skin 2 first
    giveFragments(2, 1);
    giveFragments(3, 4);
    openScreen();
    seconds(0.6f);
    shown = dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getSid(), 2);
    EXPECT_EQ(shown[0]->getGained(), 1);
    EXPECT_EQ(CatFragmentAddDialog::queued(), 1u);
    tap(ui::LayoutLoader::seekNodeByName(shown[0], "b_1"));
    seconds(0.6f);
    shown = dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getSid(), 3);
    EXPECT_EQ(shown[0]->getGained(), 4);
    EXPECT_TRUE(ui::LayoutLoader::seekNodeByName(shown[0], "i_3")->isVisible());
    // leaving with a pop-up open drops the rest
    closeScreen();
    EXPECT_EQ(CatFragmentAddDialog::queued(), 0u);
}

// The gain and the hint keep apart, under the fragment picture and over the
// button, in either language (the English words take two lines each).
TEST_P(CatHomeTest, ThePopUpsTextsNeitherOverlapNorRunOverTheButton) {
    enterHub();
    giveFragments(3, 10);
    openScreen();
    seconds(0.6f);
    std::vector<CatFragmentAddDialog*> shown = dialogs();
    ASSERT_EQ(shown.size(), 1u);
    auto box = [&](const char* name) {
        Node* n = ui::LayoutLoader::seekNodeByName(shown[0], name);
        EXPECT_NE(n, nullptr) << name;
        return n ? n->getBoundingBox() : Rect();
    };
    const Rect picture = box("i_3"), gain = box("bf_1_text"), hint = box("bf_2_text"), ok = box("b_1");
    EXPECT_LE(gain.getMaxY(), picture.getMinY()) << "the gain runs into the picture";
    EXPECT_LE(hint.getMaxY(), gain.getMinY()) << "the hint runs into the gain";
    EXPECT_GE(hint.getMinY(), ok.getMaxY()) << "the hint runs into the button";
    for (const Rect& text : {gain, hint}) {
        EXPECT_GE(text.getMinX(), -CatFragmentAddDialog::kTextWidth / 2 - 1);
        EXPECT_LE(text.getMaxX(), CatFragmentAddDialog::kTextWidth / 2 + 1);
        EXPECT_GT(text.size.height, 20.f) << "still readable";
    }
    closeScreen();
}

// A locked skin's caption and count stand apart, and its description and the
// fragments it takes are read whole in the view, in either language (the
// English words are wider: "Fragments" ran into "0/20", the second text hid
// under the view's edge).
TEST_P(CatHomeTest, ALockedSkinsTextsStayApartAndInsideTheirView) {
    enterHub();
    openScreen();
    auto* scroll = find<ui::ScrollView>("desc_scr");
    ASSERT_NE(scroll, nullptr);
    const Size view = scroll->getContentSize();
    // the caption over the view and the tip under it keep out of it
    Node* about = find("desc");
    Node* tip = find("tip_text");
    ASSERT_NE(about, nullptr);
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(about->getParent(), scroll->getParent());
    ASSERT_EQ(tip->getParent(), scroll->getParent());
    EXPECT_GE(about->getBoundingBox().getMinY(), scroll->getBoundingBox().getMaxY());
    EXPECT_LE(tip->getBoundingBox().getMaxY(), scroll->getBoundingBox().getMinY());
    for (int sid : {2, 3}) {
        SCOPED_TRACE("skin " + std::to_string(sid));
        home->changeShowCat(sid);
        Node* caption = find("skinNum");
        Node* count = find("num_text");
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(count, nullptr);
        const Rect c = caption->getBoundingBox(), n = count->getBoundingBox();
        EXPECT_LE(c.getMaxX() + 10.f, n.getMinX()) << "the caption runs into the count";
        EXPECT_NEAR((c.getMinX() + n.getMaxX()) / 2.f, CatHomeLayer::kFragmentRowCentre, 1.f) << "centred together";

        Label* desc = home->getDescLabel();
        Label* need = home->getNeedLabel();
        ASSERT_NE(desc, nullptr);
        ASSERT_NE(need, nullptr);
        EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, view.height) << "nothing left to scroll to";
        for (Label* text : {desc, need}) {
            const Rect box = text->getBoundingBox();
            EXPECT_GE(box.getMinY(), -0.5f) << text->getString();
            EXPECT_LE(box.getMaxY(), view.height + 0.5f) << text->getString();
            EXPECT_LE(box.getMaxX(), view.width + 0.5f) << text->getString();
            // at least 31 points a line on screen (the tip under the view has 27)
            EXPECT_GE(text->getLineHeight() * text->getScaleY(), 31.f) << "too small to read: " << text->getString();
        }
        EXPECT_LE(need->getBoundingBox().getMaxY(), desc->getBoundingBox().getMinY()) << "the two texts overlap";
    }
    closeScreen();
}

TEST_P(CatHomeTest, TheSkinCarouselSnapsFortyPercentTowardsTheNextSkin) {
    enterHub();
    openScreen();
    RollingRoleMenu* menu = home->getMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getItems().size(), 3u);
    const float w = menu->getContentSize().width;
    EXPECT_FLOAT_EQ(w, 720.f * 2.f / 3.f);
    struct Case {
        float start, dragged;  // index before and after the drag
        bool rightward;
        int snapped;
    };
    const Case cases[] = {
        {0, 0.4f, false, 1}, {0, 0.39f, false, 0}, {1, 0.6f, true, 1}, {1, 0.59f, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.start) + " to " + std::to_string(c.dragged));
        menu->setIndex(static_cast<int>(c.start));
        // a drag of dx points moves the index by dx / (w / 4)
        const float dx = (c.start - c.dragged) * w * 0.25f;
        const Vec2 from(360, 300);
        backend().touchBegan(0, from);
        frames(1);
        backend().touchMoved(0, Vec2(from.x + dx, from.y));
        frames(1);
        EXPECT_NEAR(menu->getRawIndex(), c.dragged, 0.002f);
        EXPECT_EQ(dx > 0, c.rightward);
        backend().touchEnded(0, Vec2(from.x + dx, from.y));
        seconds(0.5f);
        EXPECT_FLOAT_EQ(menu->getIndex(), static_cast<float>(c.snapped));
        EXPECT_EQ(home->getShownSid(), c.snapped + 1) << "the centred skin is shown";
        EXPECT_EQ(menu->getSelectedItem(), menu->getItems()[static_cast<size_t>(c.snapped)]);
        EXPECT_TRUE(menu->getSelectedItem()->isSelected());
    }
    // the neighbours stand 0.31 of the width away; far ones never shrink below 0.6
    menu->setIndex(0);
    menu->updatePosition();
    EXPECT_NEAR(menu->getItems()[1]->getPositionX() - menu->getItems()[0]->getPositionX(), w * 0.31f, 0.01f);
    EXPECT_FLOAT_EQ(menu->getItems()[0]->getScale(), 1.f);
    EXPECT_FLOAT_EQ(menu->getItems()[1]->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(menu->getItems()[2]->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(RollingRoleMenu::calcFunction(1.f, 0.8f), 0.4f);
    EXPECT_FLOAT_EQ(RollingRoleMenu::calcFunction(-3.f, 0.8f), -0.6f);
    // the index is kept inside the items
    menu->setIndex(7);
    EXPECT_FLOAT_EQ(menu->getIndex(), 2.f);
    menu->setIndex(-2);
    EXPECT_FLOAT_EQ(menu->getIndex(), 0.f);
}

TEST_P(CatHomeTest, TheChosenSkinIsWornInTheNextBattle) {
    // the full frame only when the pictures are wanted: the small one plays the same
    setUpWith(std::getenv("VORNPAW_SCREENSHOT_DIR") != nullptr);
    enterHub();
    giveFragments(2, 10);
    openScreen();
    seconds(0.6f);
    ASSERT_EQ(dialogs().size(), 1u);
    screenshot(std::string(GetParam()) == "zh" ? "cathome_fragments.png" : "cathome_fragments_en.png");
    tap(ui::LayoutLoader::seekNodeByName(dialogs()[0], "b_1"));
    // the carousel turned to the second skin shows it
    home->getMenu()->setIndex(1);
    home->getMenu()->updatePositionWithAnimation();
    seconds(0.5f);
    ASSERT_EQ(home->getShownSid(), 2);
    press("sureBtn");
    ASSERT_EQ(config()->getCurCatSkinSid(), 2);
    seconds(0.5f);
    screenshot(std::string("cathome") + (std::string(GetParam()) == "en" ? "_en" : "") + ".png");
    closeScreen();
    config()->wearWeapon(1);
    ASSERT_TRUE(config()->loadTollgateFile(1, 1, false));
    route(SceneTag::Main, SceneTag::Gaming, TollgatePosition(1, 1));
    auto* battle = layerOf<GamingScene>();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(battle->getRole(), nullptr);
    ASSERT_NE(battle->getRole()->getArmature(), nullptr);
    EXPECT_EQ(battle->getRole()->getArmature()->getArmatureName(), "cat_2");
    seconds(2.f);
    if (std::string(GetParam()) == "zh") screenshot("battle_skin.png");
}

INSTANTIATE_TEST_SUITE_P(Languages, CatHomeTest, ::testing::Values("zh", "en"));

}  // namespace
}  // namespace screenstest
