/*
 * Closes a gift level by moving the frontier on and listing what was picked up. init settles
 * first, with no task records and only moveToNextLevel as payment, then loads the layout and hands
 * the collected items to initListView, which adds them up per kind and builds one row for each.
 * The guide is tried whenever the layer enters the scene, and button presses go on to the shared
 * winButtonClicked.
 */
#include "battle/gameover/GameOver_WinGfit.h"

#include "battle/bonus/BarrierLayer.h"
#include "battle/gameover/GameOverTexts.h"
#include "battle/gameover/SettlementLedger.h"
#include "screens/guide/GameGuideLayer.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "services/LocaleManager.h"

using namespace engine;

GameOver_WinGfit* GameOver_WinGfit::create(const TollgateSettlement& settlement) {
    return createAutoreleased<GameOver_WinGfit>(settlement);
}

bool GameOver_WinGfit::init(const TollgateSettlement& settlement) {
    if (!GameOverBaseLayer::init(settlement)) return false;
    addChild(BarrierLayer::create());
    setName("GameOverWinLayer");
    // the bonuses were credited when picked up; only the frontier is written
    SettlementLedger::settle(TollgatePosition(settlement.starID, settlement.tollgateIndex), {},
                             [this] { moveToNextLevel(); });

    m_layout = loadLayout("csb/GameWinLayer_gift.csb", "GameOverWinLayer");
    if (!m_layout) return false;
    wireButtons(m_layout, {"Button_win_lose", "Button_win_next", "Button_win_share"});
    translatePicture(ui::LayoutLoader::seekNodeByName(m_layout, "Button_win_next"), "res/GameOverLayer", "next.png");
    const std::string levelText = setWinCaptions(m_layout);
    setCaption(m_layout, "Text_win_rewards", text(GameOverTexts::GiftRewards));
    const std::map<std::string, std::string> replacements{{"BitmapFontLabel_title", levelText}};
    LocaleManager::getInstance()->translateUIContent("GameTaskLayer_normal", m_layout, &replacements);
    m_list = ui::LayoutLoader::seekNodeByName<ui::ListView>(m_layout, "ListView_1");
    initListView(settlement);
    popIn(m_layout);
    return true;
}

void GameOver_WinGfit::initListView(TollgateSettlement settlement) {
    // The totals are worked out before the list is checked, so getShownItems is right even without
    // a list. Pick-ups of 3 and 2 of one kind become a single "+5" row, entries of zero or less
    // are dropped, and rows come in kind order.
    m_items.clear();
    for (const ItemChance& item : settlement.collected)
        if (item.num > 0) m_items[item.itemID] += item.num;
    if (!m_list) return;
    m_list->removeAllItems();
    for (const auto& [kind, count] : m_items) {
        Node* node = ui::LayoutLoader::createNode("csb/Node_GiftItem.csb");
        if (!node) continue;
        if (Node* panel = ui::LayoutLoader::seekNodeByName(node, "Panel_1")) {
            if (auto* icon = ui::LayoutLoader::seekNodeByName<Sprite>(panel, "sprite_taskitem_icon"))
                icon->setTexture(bonusPicture(kind));
            setCaption(panel, "BitmapFontLabel_taskitem_num", "+" + std::to_string(count));
        }
        ui::Layout* cell = ui::Layout::create();
        cell->setContentSize(Size(500, 80));
        // Half of the cell's 500 by 80, which puts the node's origin in the middle.
        node->setPosition(250, 40);
        cell->addChild(node);
        m_list->pushBackCustomItem(cell);
    }
}

void GameOver_WinGfit::onEnter() {
    GameOverBaseLayer::onEnter();
    uploadEfficiency();
    // the guide layer itself decides whether the step is for this screen
    if (m_layout && !m_layout->getChildByName(GameGuideLayer::kName))
        if (GameGuideLayer* guide = GameGuideLayer::create("GameOverWinLayer")) m_layout->addChild(guide, 100);
}

void GameOver_WinGfit::uiButtonClickListener(Node* sender) {
    GameOverBaseLayer::uiButtonClickListener(sender);
    if (sender) winButtonClicked(sender->getName());
}
