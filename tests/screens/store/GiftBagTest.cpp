// The gift bags: the offer table, buying an offer with fish (its contents
// paid out and kept in the save, once unless it repeats), the refusals, the
// hub's list of offer buttons and the offer's dialog, in both languages.
#include <gtest/gtest.h>

#include "../ScreensTestSupport.h"
#include "app/NodeMsg.h"
#include "data/XMLData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/store/GiftBagButton.h"
#include "screens/store/GiftBagLayer.h"
#include "screens/store/GiftBagManage.h"
#include "screens/store/PromptLayer.h"
#include "screens/store/StoreLayer.h"

using namespace engine;

namespace screenstest {
namespace {

// The manager is a singleton, so it is destroyed on both sides of a test: a table that one test
// puts in with loadFromText must not reach the next one.
class GiftBagTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        GiftBagManage::destroyInstance();
    }
    void TearDown() override {
        // Dropped before the base class tears down, the reverse of the order in SetUp.
        GiftBagManage::destroyInstance();
        ScreensTest::TearDown();
    }
    // Looks the offer up anew on each call, so it follows a table reloaded in the middle of a
    // test. Null for an id the table does not hold.
    GiftBag* bag(int sid) const { return GiftBagManage::getInstance()->getGiftBag(sid); }
    // The setter takes the encoded amount, while getCurrentFish gives the plain number back. A
    // bare number must not be passed to it.
    void setFish(int fish) { config()->setSaveDryFilshNum(encodeAmount(fish)); }
    int skill(GameItem kind) const { return config()->getSkillInfoByGameItem(kind).count; }
    // -1 stands for a skin missing from the catalogue, which keeps it apart from a skin with no
    // fragments yet.
    int pieces(int skin) const {
        CatSkin* s = config()->getCatSkinBySid(skin);
        return s ? s->getCurFragmentNum() : -1;
    }
    // Reads the raw save entry past the gift bag classes, so a test sees what was really written.
    // An offer never taken reads as an empty text.
    std::string stored(const std::string& key) const { return GameData::getInstance()->getStringForKey(key.c_str()); }
    // the offer ids that have a button in the hub's list, top to bottom
    std::vector<int> listed() const {
        // A missing list gives an empty result, just like a list without offers. Entries that are
        // not offer buttons are passed over.
        std::vector<int> ids;
        auto* list = find<ui::ListView>("l_0");
        if (!list) return ids;
        for (ssize_t i = 0; i < static_cast<ssize_t>(list->getItems().size()); ++i)
            if (auto* b = dynamic_cast<GiftBagButton*>(list->getItem(i))) ids.push_back(b->getSid());
        return ids;
    }
    // Goes the player's way through the hub's own button, so the hub must be open and the offer
    // still listed. The wait lets the dialog come up; the result is null if none did.
    GiftBagLayer* openBag(int sid) {
        tapNamed("gift_bt" + std::to_string(sid));
        seconds(0.3f);
        return find<GiftBagLayer>("GiftBagLayer");
    }
    // A new launch of the game on the same save.
    void relaunch() {
        // The order matters: what is held in memory goes first, then the catalogue is read afresh,
        // because its rows carry fragment counts, and only then is the save loaded over it.
        // Without the reset a check could pass on values left in memory.
        GameData::destroyInstance();
        config()->resetForTesting();
        XMLData::getInstance()->init();
        config()->loadAllData();
    }
};

class GiftBagEnglishTest : public GiftBagTest {
protected:
    void SetUp() override {
        // Set before the base set-up runs, as the language has to be known by then.
        m_language = "en";
        GiftBagTest::SetUp();
    }
};

TEST_F(GiftBagTest, TheShippedTableHoldsThreeOffersWithTheirContents) {
    launch();
    const auto& bags = GiftBagManage::getInstance()->getGiftBags();
    ASSERT_EQ(bags.size(), 3u);
    EXPECT_EQ(GiftBagManage::getInstance()->getName(), "GiftBagManage");
    GiftBag* starter = bag(1);
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->getNeedFish(), 30);
    EXPECT_FALSE(starter->getRepeated());
    EXPECT_EQ(starter->getIcon(), "lb1_Animation");
    // Item kind to count: kind 4 is gold, so {4, 3000} pays 3000 gold.
    EXPECT_EQ(starter->getItems(), (std::map<int, int>{{1, 3}, {4, 3000}, {9, 2}, {10, 2}, {11, 2}}));
    EXPECT_TRUE(starter->getWeapons().empty());
    ASSERT_NE(bag(2), nullptr);
    EXPECT_EQ(bag(2)->getWeapons(), std::vector<int>{4});
    ASSERT_NE(bag(3), nullptr);
    EXPECT_TRUE(bag(3)->getRepeated());
    EXPECT_EQ(bag(9), nullptr);
    // The map's key has to agree with the id inside each offer, since every lookup goes by the
    // key.
    for (const auto& entry : bags) {
        EXPECT_EQ(entry.first, entry.second->getsid());
        EXPECT_TRUE(entry.second->isExist()) << "a fresh save has taken nothing";
    }
}

TEST_F(GiftBagTest, BadRowsAreLeftOutOrMendedAndAnUnreadableTableOffersNothing) {
    launch();
    // Must stand before the first load, or the messages about the bad rows would be missed.
    LogCapture log;
    GiftBagManage* manage = GiftBagManage::getInstance();
    // Row 1 comes twice, and the later one replaces the earlier whole: the 100 of item 4 is not
    // merged in. A price that is no number reads as 0, "yes" does not count as true, and an
    // element not called sample is ignored.
    manage->loadFromText(
        "<bags>"
        "<sample sid='1' need_fish='5' item_4='100' item_3='-7' item_12='9' weapon_2='1' weapon_3='false' weapon_99='true'/>"
        "<sample sid='2' need_fish='-10' item_4='100'/>"
        "<sample sid='3' need_fish='abc' repeated='yes'/>"
        "<other sid='4'/>"
        "<sample sid='1' need_fish='6' item_1='2'/>"
        "</bags>");
    ASSERT_NE(manage->getGiftBag(1), nullptr);
    EXPECT_EQ(manage->getGiftBag(1)->getNeedFish(), 6) << "a later row of the same id takes the place";
    EXPECT_EQ(manage->getGiftBag(1)->getItems(), (std::map<int, int>{{1, 2}}));
    EXPECT_EQ(manage->getGiftBag(2), nullptr) << "a price below 0 would pay for taking the bag";
    EXPECT_TRUE(log.contains("price -10"));
    ASSERT_NE(manage->getGiftBag(3), nullptr);
    EXPECT_EQ(manage->getGiftBag(3)->getNeedFish(), 0);
    EXPECT_FALSE(manage->getGiftBag(3)->getRepeated());
    EXPECT_EQ(manage->getGiftBag(4), nullptr);

    // The faulty row again, this time with no later row to hide it. One bad entry costs only
    // itself: item 3 is dropped and item 4 stays. Both "1" and "true" grant a weapon, yet 99 is
    // left out because no such weapon exists.
    manage->loadFromText(
        "<bags><sample sid='1' need_fish='5' item_4='100' item_3='-7' weapon_2='1' weapon_3='false' weapon_99='true'/></bags>");
    ASSERT_NE(manage->getGiftBag(1), nullptr);
    EXPECT_EQ(manage->getGiftBag(1)->getItems(), (std::map<int, int>{{4, 100}})) << "no negative count";
    EXPECT_TRUE(log.contains("gives -7 of item 3"));
    EXPECT_EQ(manage->getGiftBag(1)->getWeapons(), std::vector<int>{2}) << "only weapons of the weapon table";

    // A text cut off in the middle clears the table; the offer loaded just before does not linger.
    manage->loadFromText("<bags><sample sid='1'");
    EXPECT_TRUE(manage->getGiftBags().empty());
    manage->loadFromText("");
    EXPECT_TRUE(manage->getGiftBags().empty());
}

TEST_F(GiftBagTest, BuyingPaysTheContentsOutOnceAndTheSaveKeepsThem) {
    launch();
    // Offer 2 costs 80, so 100 fish leave 20.
    setFish(100);
    ASSERT_FALSE(config()->checkWeaponIsHave(4));
    // Bombs and fragments are compared with their counts before the purchase, so the test does not
    // depend on what a new save starts with.
    const int bombs = skill(GameItems::Bomb);
    const int pieces2 = pieces(2);
    ASSERT_TRUE(bag(2)->useBag());
    EXPECT_EQ(config()->getCurrentFish(), 20);
    EXPECT_EQ(config()->getCurrentGold(), 5000);
    EXPECT_EQ(skill(GameItems::Bomb), bombs + 3);
    EXPECT_EQ(pieces(2), pieces2 + 5);
    EXPECT_TRUE(config()->checkWeaponIsHave(4));
    EXPECT_FALSE(bag(2)->isExist());
    // The save key is the manager's name followed by the offer's id.
    EXPECT_EQ(stored("GiftBagManage2"), "1");

    // taken: a second purchase takes nothing
    EXPECT_FALSE(bag(2)->useBag());
    EXPECT_EQ(config()->getCurrentFish(), 20);
    EXPECT_EQ(config()->getCurrentGold(), 5000);

    // From here on the values come from the save, and taking offer 2 must not have marked offer 1.
    relaunch();
    EXPECT_TRUE(config()->checkWeaponIsHave(4)) << "the weapon was saved";
    EXPECT_EQ(config()->getCurrentGold(), 5000);
    EXPECT_EQ(config()->getCurrentFish(), 20);
    EXPECT_FALSE(bag(2)->isExist());
    EXPECT_TRUE(bag(1)->isExist());
}

TEST_F(GiftBagTest, ARepeatedOfferIsBoughtAgainAndAgain) {
    launch();
    // Two purchases at 120 leave 250 - 240 = 10 fish and pay 2 x 10000 gold; the third is refused.
    setFish(250);
    const int level = config()->getCurrentLevel();
    EXPECT_TRUE(bag(3)->useBag());
    EXPECT_TRUE(bag(3)->isExist());
    EXPECT_TRUE(bag(3)->useBag());
    EXPECT_EQ(config()->getCurrentFish(), 10);
    EXPECT_EQ(config()->getCurrentGold(), 20000);
    EXPECT_EQ(skill(GameItems::Freeze) >= 6, true);
    // Level and experience are folded into one number, because a level-up may use up experience
    // and the bare experience could then look smaller than before.
    EXPECT_GT(config()->getCurrentLevel() * 1000 + config()->getCurrentExp(), level * 1000);
    EXPECT_FALSE(bag(3)->useBag()) << "10 fish do not pay 120";
    EXPECT_EQ(config()->getCurrentFish(), 10);
}

TEST_F(GiftBagTest, TooFewFishTakeNothingAndOpenTheFishPromptWhoseButtonOpensTheFishPage) {
    enterHub();
    // One fish short of the price of 30, the nearest amount that must still be refused.
    setFish(29);
    const int gold = config()->getCurrentGold();
    GiftBagLayer* dialog = openBag(1);
    ASSERT_NE(dialog, nullptr);
    tapNamed("b_get");
    EXPECT_EQ(config()->getCurrentFish(), 29);
    EXPECT_EQ(config()->getCurrentGold(), gold);
    EXPECT_TRUE(bag(1)->isExist());
    // A refused purchase must not leave a record, or the offer would be gone at the next launch.
    EXPECT_EQ(stored("GiftBagManage1"), "");
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getKind(), PromptLayer::Fish);
    EXPECT_EQ(prompt()->getText(), gameText(1001));
    EXPECT_EQ(find<GiftBagLayer>("GiftBagLayer"), dialog) << "the dialog stays open under the prompt";
    tapNamed("Button_2");
    auto* store = find<StoreLayer>("StoreLayer");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getCurrentPage(), SHOP_FISH);
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(GiftBagTest, TheHubListsTheOffersLeftAndDropsABoughtOne) {
    launch();
    // Written before the hub is entered, so the hub already finds offer 1 taken when it fills its
    // list.
    GameData::getInstance()->setStringForKey("GiftBagManage1", "1");  // taken in an earlier session
    route(SceneTag::Login, SceneTag::Main);
    EXPECT_EQ(listed(), (std::vector<int>{2, 3}));
    EXPECT_EQ(find("gift_bt1"), nullptr);

    // Pays for both purchases to the last fish: 200 - 80 = 120 for offer 2, then 120 - 120 = 0 for
    // offer 3. A purse equal to the price is enough.
    setFish(200);
    GiftBagLayer* dialog = openBag(2);
    ASSERT_NE(dialog, nullptr);
    tapNamed("b_get");
    seconds(0.3f);
    EXPECT_EQ(find<GiftBagLayer>("GiftBagLayer"), nullptr) << "a bought offer closes its dialog";
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(listed(), std::vector<int>{3}) << "the bought offer's button left the list";
    EXPECT_EQ(config()->getCurrentFish(), 120);

    // the repeated offer keeps its button
    ASSERT_NE(openBag(3), nullptr);
    tapNamed("b_get");
    seconds(0.3f);
    EXPECT_EQ(listed(), std::vector<int>{3});
    EXPECT_EQ(config()->getCurrentFish(), 0);

    // a message for an offer that still exists (or none) changes nothing
    NodeMsg::sendMsg("GameMainScene", NodeMsg::GiftBagChanged, 3, nullptr);
    NodeMsg::sendMsg("GameMainScene", NodeMsg::GiftBagChanged, 42, nullptr);
    EXPECT_EQ(listed(), std::vector<int>{3});
    // no button for an offer that is gone
    EXPECT_EQ(GiftBagButton::create(2), nullptr);
    // Offer 2 was bought above and 42 was never in the table; both are refused alike.
    EXPECT_EQ(GiftBagButton::create(42), nullptr);
}

TEST_F(GiftBagTest, TheDialogShowsTheOffersContentsPriceAndTitle) {
    enterHub();
    struct Case {
        int sid;
        std::vector<std::string> shown;  // in layout order
        std::vector<std::string> counts;
        bool weapon;
    };
    // The weapon has no count, so offer 2 lists one count fewer than it shows. The counts are
    // matched by position, which works because the weapon comes last.
    const Case cases[] = {
        {1, {"item_1", "item_4", "item_9", "item_10", "item_11"}, {"3", "3000", "2", "2", "2"}, false},
        {2, {"item_4", "item_7", "item_10", "weapon"}, {"5000", "5", "3"}, true},
        {3, {"item_1", "item_4", "item_5", "item_8", "item_9", "item_10", "item_11"}, {"5", "10000", "100", "5", "3", "3", "3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("offer " + std::to_string(c.sid));
        GiftBagLayer* dialog = openBag(c.sid);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getGiftBag(), bag(c.sid));
        std::vector<std::string> shown;
        for (Node* n : dialog->getShownContents()) shown.push_back(n->getName());
        EXPECT_EQ(shown, c.shown);
        for (size_t i = 0; i < c.counts.size(); ++i) {
            // Tag 100 marks the number label under each item, and under the price as well.
            auto* label = dynamic_cast<ui::TextWidgetBase*>(dialog->getShownContents()[i]->getChildByTag(100));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), c.counts[i]);
        }
        // Checks the hidden pictures too: an item's node is there for every offer and is visible
        // only if the offer holds that kind.
        for (int kind : {1, 3, 4, 5, 7, 8, 9, 10, 11}) {
            Node* item = find("item_" + std::to_string(kind));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isVisible(), bag(c.sid)->getItems().count(kind) == 1) << kind;
        }
        auto* weapon = find<Sprite>("weapon");
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->isVisible(), c.weapon);
        if (c.weapon) {
            ASSERT_NE(weapon->getTexture(), nullptr);
            EXPECT_NE(weapon->getTexture()->getPath().find("game/weapon/weapon_icon_4.png"), std::string::npos);
        }
        for (int t = 1; t <= 3; ++t) EXPECT_EQ(find("title_" + std::to_string(t))->isVisible(), t == c.sid);
        Node* price = find("s_need");
        ASSERT_NE(price, nullptr);
        EXPECT_TRUE(price->isVisible());
        EXPECT_EQ(dynamic_cast<ui::TextWidgetBase*>(price->getChildByTag(100))->getString(),
                  std::to_string(bag(c.sid)->getNeedFish()));
        // The armatures are numbered the other way round: offer 1 has lbjm3, offer 2 lbjm2 and
        // offer 3 lbjm1.
        EXPECT_NE(find("lbjm" + std::to_string(4 - c.sid) + "_Animation"), nullptr) << "the glow armature";
        EXPECT_EQ(find<ui::TextWidgetBase>("get_text")->getString(), gameText(1));
        // the contents float: a second later they have moved
        const Vec2 before = dialog->getShownContents()[0]->getPosition();
        seconds(1.f);
        EXPECT_NE(dialog->getShownContents()[0]->getPosition(), before);
        // the dialog takes every touch: the hub's buttons under it do nothing
        tapNamed("wuqi_bt");
        EXPECT_EQ(find("WeaponLayer"), nullptr);
        // The dialog has to be closed before the next round, since it would swallow the tap on the
        // next offer's button.
        tapNamed("b_gb");
        seconds(0.3f);
        EXPECT_EQ(find<GiftBagLayer>("GiftBagLayer"), nullptr);
        EXPECT_TRUE(bag(c.sid)->isExist()) << "closing buys nothing";
    }
}

TEST_F(GiftBagTest, AnOfferTakenOrGivingNothingNewIsRefusedWithANotice) {
    enterHub();
    setFish(500);
    // a bag of a weapon the player already has, and nothing else
    GiftBagManage::getInstance()->loadFromText(
        "<bags><sample sid='1' need_fish='10' weapon_1='true'/><sample sid='2' need_fish='10' item_4='50'/></bags>");
    ASSERT_TRUE(config()->checkWeaponIsHave(1));
    // Built and added by hand, because the hub's buttons were made from the table that has just
    // been replaced.
    GiftBagLayer* dialog = GiftBagLayer::create(1);
    ASSERT_NE(dialog, nullptr);
    running()->addChild(dialog);
    seconds(0.3f);
    EXPECT_TRUE(find("weapon_owned")->isVisible());
    // Fish are plentiful here, so the refusal can only come from the contents: the one weapon is
    // already owned.
    dialog->onClickBuy();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getKind(), PromptLayer::Notice);
    EXPECT_EQ(prompt()->getText(), gameText(5020));
    EXPECT_EQ(config()->getCurrentFish(), 500);
    EXPECT_TRUE(bag(1)->isExist());
    // Cleared so that the prompt found further down is surely the new one.
    closePrompts();
    dialog->onClickClose();
    seconds(0.3f);

    // Taken straight through the offer, without a dialog: 500 - 10 = 490, the amount that must
    // still be there after the refusal.
    ASSERT_TRUE(bag(2)->useBag());
    dialog = GiftBagLayer::create(2);
    ASSERT_NE(dialog, nullptr) << "the dialog of a taken offer still opens";
    running()->addChild(dialog);
    seconds(0.3f);
    dialog->onClickBuy();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getText(), gameText(5021));
    EXPECT_EQ(config()->getCurrentFish(), 490);
    EXPECT_EQ(GiftBagLayer::create(77), nullptr) << "no dialog without an offer";
}

TEST_F(GiftBagEnglishTest, TheTitleAndTheLabelsAreEnglish) {
    enterHub();
    // This text is the name of a label picture, not words to show; the last test checks that its
    // file exists.
    EXPECT_EQ(gameText(5001), "gift_starter");
    GiftBagLayer* dialog = openBag(1);
    ASSERT_NE(dialog, nullptr);
    auto* title = find<ui::ImageView>("title_1");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->getVirtualRenderer(), nullptr);
    // The picture must come from the language's own folder, so the loaded texture's path is
    // checked and not just the node's name.
    EXPECT_NE(title->getVirtualRenderer()->getTexture()->getPath().find("en_US/res/giftBag/title_1.png"),
              std::string::npos);
    EXPECT_EQ(find<ui::TextWidgetBase>("get_text")->getString(), "Buy");
    setFish(0);
    tapNamed("b_get");
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getText(), "Not enough fish!");
}

TEST_F(GiftBagTest, EveryOfferHasItsLabelPictureInBothLanguages) {
    launch();
    // Names for both languages are checked in one go, as a launch runs in a single language and
    // would not show a picture missing from the other.
    for (const char* name : {"gift_starter", "gift_weapon", "gift_super", "libao_xinshou", "libao_wuqi", "libao_chaozhi"})
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(std::string("res/btnText/") + name + ".png")) << name;
}

}  // namespace
}  // namespace screenstest
