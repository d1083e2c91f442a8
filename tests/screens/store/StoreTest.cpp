// The store opened from the hub and from the resource bar: its pages and
// tabs, buying with fish or gold and the refusals, and the "not enough"
// prompt whose second button leads to the cure, in both languages.
#include <gtest/gtest.h>

#include "../ScreensTestSupport.h"
#include "data/XMLData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/main/GameMainScene.h"
#include "screens/store/PromptLayer.h"
#include "screens/store/StoreLayer.h"
#include "screens/weapons/WeaponLayer.h"

using namespace engine;

namespace screenstest {
namespace {

// The fixture for the shop tests. store stays null until openStore runs, so inPanel and openStore
// belong together: the panels searched there exist once the store is on the hub.
class StoreTest : public ScreensTest {
protected:
    // enterHub has to come first because it provides the hub that the store is added to. The
    // helper returns void because gtest's ASSERT macros do not compile in functions that return a
    // value.
    void openStore(int page) {
        enterHub();
        store = StoreLayer::create(page, false);
        ASSERT_NE(store, nullptr);
        hub->addChild(store, 5);
        seconds(0.3f);
    }
    // The search is limited to one panel because tags repeat between panels: the buy buttons carry
    // tags 0 to 3 in "p_0_2" and again in "p_3". The result is null if the panel itself is not
    // found.
    Node* inPanel(const std::string& panel, int tag) const {
        Node* p = find(panel);
        return p ? ui::LayoutLoader::seekNodeByTag(p, tag) : nullptr;
    }
    int skillCount(GameItem kind) const { return config()->getSkillInfoByGameItem(kind).count; }
    StoreLayer* store = nullptr;

    // Runs all rows against one open store. A refused purchase can leave the store on another
    // page, so each row sets its own purse and selects its own tab before buying.
    void buyingTable() {
        struct Case {
            // page selects the tab and the panel, slot is the tag of the buy button inside that
            // panel, and gold and fish are the purse just before the purchase.
            int page, slot, gold, fish;
            int promptKind, promptText;  // -1: bought
            // bombsGained is a difference and not a total, because bombs bought in one row are
            // still owned in the next.
            int goldAfter, fishAfter, bombsGained, pageAfter;
        };
        // The rows come in pairs on both sides of a price: 20 and 19 fish, 500 and 499 gold, 10
        // and 9 fish. In the fifth row 10 fish become 0 and one bomb is gained; in the sixth 9
        // fish stay 9 and the store moves from page 3 to page 1. The gold shortage on page 1
        // leaves the page as it was.
        const Case cases[] = {
            {0, 0, 0, 20, -1, 0, 2000, 0, 0, 0},                           // 2000 gold for 20 fish
            {0, 0, 7, 19, PromptLayer::Fish, 2, 7, 19, 0, 1},              // short of fish: the fish page
            {1, 0, 500, 3, -1, 0, 0, 13, 0, 1},                            // 10 fish for 500 gold
            {1, 0, 499, 3, PromptLayer::Gold, 1000, 499, 3, 0, 1},
            {3, 1, 0, 10, -1, 0, 0, 0, 1, 3},                              // a bomb for 10 fish
            {3, 1, 0, 9, PromptLayer::Fish, 2, 0, 9, 0, 1},
        };
        openStore(0);
        for (const Case& c : cases) {
            SCOPED_TRACE("page " + std::to_string(c.page) + " slot " + std::to_string(c.slot) + " fish " +
                         std::to_string(c.fish));
            setMoney(c.gold, c.fish);
            Node* tab = find("tab_" + std::to_string(c.page));
            ASSERT_NE(tab, nullptr);
            store->layerButtonHandle(tab);
            ASSERT_EQ(store->getCurrentPage(), c.page);
            const int bombs = skillCount(GameItems::Bomb);
            // Pages 0, 1 and 2 share the panel "p_0_2" and are refilled on a tab change; only page
            // 3 has a panel of its own.
            Node* buy = inPanel(c.page == 3 ? "p_3" : "p_0_2", c.slot);
            ASSERT_NE(buy, nullptr);
            store->buttonHandle(buy);
            frames(1);
            EXPECT_EQ(config()->getCurrentGold(), c.goldAfter);
            EXPECT_EQ(config()->getCurrentFish(), c.fishAfter);
            EXPECT_EQ(skillCount(GameItems::Bomb) - bombs, c.bombsGained);
            EXPECT_EQ(store->getCurrentPage(), c.pageAfter);
            if (c.promptKind < 0) {
                EXPECT_EQ(prompt(), nullptr);
            } else {
                ASSERT_NE(prompt(), nullptr);
                EXPECT_EQ(prompt()->getKind(), c.promptKind);
                EXPECT_EQ(prompt()->getText(), gameText(c.promptText));
                // The refusal hangs on the store itself and not on the hub.
                EXPECT_EQ(prompt()->getParent(), store);
            }
            // A prompt left open would fail the next row that expects a purchase, since that row
            // checks for no prompt at all.
            closePrompts();
        }
    }
};

class StoreEnglishTest : public StoreTest {
protected:
    void SetUp() override {
        // The language is set before the base SetUp runs, so that it is already in place while the
        // screens' surroundings are built.
        m_language = "en";
        StoreTest::SetUp();
    }
};

// Taps the real hub buttons one after another. The store is closed again after each, because the
// next round needs the hub's buttons free and a lookup that cannot meet the previous store.
TEST_F(StoreTest, TheHubAndTheResourceBarOpenTheirPages) {
    enterHub();
    struct Case {
        const char* button;
        int page;
    };
    const Case cases[] = {{"shangdian_bt", 0}, {"shop_bt0", 0}, {"shop_bt1", 1}, {"shop_bt2", 2}};
    for (const Case& c : cases) {
        tapNamed(c.button);
        seconds(0.3f);
        auto* opened = find<StoreLayer>("StoreLayer");
        ASSERT_NE(opened, nullptr) << c.button;
        EXPECT_EQ(opened->getCurrentPage(), c.page) << c.button;
        // The static pointer must follow the life of the layer: it equals the open store, and it
        // is null again once the closed store has left the scene.
        EXPECT_EQ(StoreLayer::s_instance, opened);
        EXPECT_TRUE(find("p_0_2")->isVisible());
        EXPECT_FALSE(find("p_3")->isVisible());
        tapNamed("close_bt");
        seconds(0.5f);
        EXPECT_EQ(find<StoreLayer>("StoreLayer"), nullptr) << c.button;
        EXPECT_EQ(StoreLayer::s_instance, nullptr);
    }
}

TEST_F(StoreTest, PagesShowTheirFourItems) {
    // An item's id is the first id of its page plus its slot. Gold starts at 1 and the skills at
    // 13, so slot 2 of the skill page is item 15, which is looked up by that number further down.
    EXPECT_EQ(StoreLayer::getBeginID(SHOP_SKILL) + 2, 15);
    EXPECT_EQ(StoreLayer::getBeginID(SHOP_GOLD), 1);
    openStore(0);
    auto* caption = dynamic_cast<ui::TextWidgetBase*>(find("title_text"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "商店");
    XMLData* data = XMLData::getInstance();
    for (int page = 0; page < 3; ++page) {
        // The three pages reuse the same widgets, so the texts read below are right only if the
        // tab change has rewritten every one of them.
        store->layerButtonHandle(find("tab_" + std::to_string(page)));
        for (int i = 0; i < 4; ++i) {
            ShopPropData* item = data->getShopPropData(StoreLayer::getBeginID(page) + i);
            ASSERT_NE(item, nullptr);
            auto* amount = dynamic_cast<ui::TextWidgetBase*>(inPanel("p_0_2", 3100 + i));
            ASSERT_NE(amount, nullptr);
            EXPECT_EQ(amount->getString(), "X" + std::to_string(item->getAddNum())) << page << " " << i;
            // Amount and name are found by tag, 3100 + i and 3300 + i, but the price is found by
            // name below the card whose tag is i.
            auto* price = dynamic_cast<ui::TextWidgetBase*>(
                ui::LayoutLoader::seekNodeByName(inPanel("p_0_2", i), "price"));
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(price->getString(), std::to_string(static_cast<int>(item->getPrice())));
            // the name strip of the card is filled, as on the skill page
            auto* title = dynamic_cast<ui::TextWidgetBase*>(inPanel("p_0_2", 3300 + i));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->getString(), gameText(item->getNameTextId())) << page << " " << i;
            // Needed beside the comparison above, which would also pass if the text table and the
            // label were both empty.
            EXPECT_FALSE(title->getString().empty()) << page << " " << i;
        }
    }
    store->layerButtonHandle(find("tab_3"));
    EXPECT_FALSE(find("p_0_2")->isVisible());
    EXPECT_TRUE(find("p_3")->isVisible());
    auto* name = dynamic_cast<ui::TextWidgetBase*>(inPanel("p_3", 1102));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), gameText(data->getShopPropData(15)->getNameTextId()));
    auto* owned = dynamic_cast<ui::TextWidgetBase*>(inPanel("p_3", 1201));
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getString(), gameText(3) + std::to_string(skillCount(GameItems::Bomb)));
    // the amount is written as on the other pages, the price a plain number beside its fish
    for (int i = 0; i < 4; ++i) {
        ShopPropData* item = data->getShopPropData(StoreLayer::getBeginID(SHOP_SKILL) + i);
        ASSERT_NE(item, nullptr);
        // On the skill page the amount sits one level deeper, as child 1 of a holder with tag 1600
        // + i, while the price is reached directly by its own tag.
        Node* holder = inPanel("p_3", 1600 + i);
        ASSERT_NE(holder, nullptr);
        auto* amount = dynamic_cast<ui::TextWidgetBase*>(holder->getChildByTag(1));
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->getString(), "X" + std::to_string(item->getAddNum())) << i;
        auto* price = dynamic_cast<ui::TextWidgetBase*>(inPanel("p_3", 1900 + i));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), std::to_string(static_cast<int>(item->getPrice()))) << i;
    }
}

TEST_F(StoreTest, BuyingPaysOrOpensThePrompt) { buyingTable(); }
TEST_F(StoreEnglishTest, BuyingPaysOrOpensThePrompt) {
    buyingTable();
    // The table compares the prompt with gameText on both sides and would pass in any language.
    // The literal proves that English was really loaded.
    EXPECT_EQ(gameText(2), "Not enough fish!");
}

// Builds each kind of prompt directly on the hub, checks its layout, then follows its second
// button. The message is a dummy because only the kind decides where the button leads.
TEST_F(StoreTest, ThePromptsSecondButtonLeadsToTheCure) {
    enterHub();
    struct Case {
        int kind;
        bool hasCure;
        // opens is the node name to look for afterwards, and page is -1 wherever no store page is
        // to be checked.
        const char* opens;
        int page;
    };
    const Case cases[] = {{PromptLayer::Gold, true, "StoreLayer", 0}, {PromptLayer::Fish, true, "StoreLayer", 1},
                          {PromptLayer::Mint, true, "StoreLayer", 2}, {PromptLayer::Weapon, true, "WeaponLayer", -1},
                          {PromptLayer::Notice, false, nullptr, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PromptLayer* p = PromptLayer::create(c.kind, "...");
        hub->addChild(p, 3);
        seconds(0.3f);
        auto* go = find<ui::Button>("Button_2");
        // The button exists for every kind, the notice included; there it is only hidden, so the
        // test compares visibility and not existence.
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->isVisible(), c.hasCure);
        // the picture sits inside the panel's head band (300 to 400 points up
        // the panel), the message is centred under it
        Node* icon = find("prompt_icon");
        Node* text = find("prompt_text");
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(icon->getParent(), nullptr);
        const Rect box = icon->getBoundingBox();
        EXPECT_GE(box.getMinY(), 300.f);
        EXPECT_LE(box.getMaxY(), 400.f);
        EXPECT_FLOAT_EQ(box.getMidX(), icon->getParent()->getContentSize().width / 2);
        EXPECT_FLOAT_EQ(text->getBoundingBox().getMidX(), icon->getParent()->getContentSize().width / 2);
        EXPECT_LT(text->getBoundingBox().getMaxY(), box.getMinY());
        if (!c.hasCure) {
            tapNamed("prompt_ok");
            seconds(0.3f);
            EXPECT_EQ(prompt(), nullptr) << "OK closes the notice";
            continue;
        }
        tap(go);
        seconds(0.5f);
        EXPECT_EQ(prompt(), nullptr);
        Node* cure = find(c.opens);
        ASSERT_NE(cure, nullptr);
        EXPECT_EQ(cure->getParent(), hub);
        EXPECT_EQ(cure->getLocalZOrder(), 3);
        // The cast to StoreLayer is valid only in rows with a page. The weapon row opens another
        // class and is kept out by its -1.
        if (c.page >= 0) {
            EXPECT_EQ(static_cast<StoreLayer*>(cure)->getCurrentPage(), c.page);
        }
        // Three rows in succession open a StoreLayer, so a leftover one could be found in place of
        // the new one.
        cure->removeFromParent();
        frames(1);
    }
    // from inside an open store the prompt only closes itself
    openStore(3);
    PromptLayer* p = PromptLayer::create(PromptLayer::Fish, gameText(2));
    store->addChild(p, 3);
    seconds(0.3f);
    tapNamed("Button_2");
    seconds(0.5f);
    EXPECT_EQ(prompt(), nullptr);
    // Counts stores below the hub and below the open store, because a second one could have been
    // added to either. The single match is the store opened above.
    int stores = 0;
    for (Node* child : hub->getChildren()) stores += child->getName() == "StoreLayer";
    for (Node* child : store->getChildren()) stores += child->getName() == "StoreLayer";
    EXPECT_EQ(stores, 1);
}

// Page 9 does not exist. create still returns a layer, set to the gold page, and does not fail
// with null.
TEST_F(StoreTest, AMissingPageFallsBackToGold) {
    enterHub();
    StoreLayer* s = StoreLayer::create(9, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getCurrentPage(), SHOP_GOLD);
}

class StoreScreenshotTest : public StoreTest {
protected:
    void SetUp() override { setUpWith(true); }
};

// Has no expectations of its own beyond those in openStore; it produces three pictures to look at.
TEST_F(StoreScreenshotTest, StorePagesAndPrompt) {
    openStore(0);
    seconds(0.3f);
    screenshot("store.png");
    store->layerButtonHandle(find("tab_3"));
    seconds(0.3f);
    screenshot("store_skills.png");
    // With an empty purse the purchase is refused, which brings up the prompt for the last
    // picture.
    setMoney(0, 0);
    store->buttonHandle(inPanel("p_3", 0));
    seconds(0.4f);
    screenshot("store_prompt.png");
}

}  // namespace
}  // namespace screenstest
