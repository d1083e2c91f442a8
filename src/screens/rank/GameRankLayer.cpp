/*
 * Runs the ranking panel: an invite page and a rank page share one spot, and two image tabs switch
 * between them. init() creates the pages and holds them; the first onEnter() hands them to the
 * panel. Each onEnter() also connects the tabs and the close button, selects the invite page and
 * registers the rank page for ranking answers, which onExit() ends. Closing removes the layer from
 * its parent.
 */
#include "screens/rank/GameRankLayer.h"

#include "battle/bonus/BarrierLayer.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "screens/rank/FragmentInvite.h"
#include "screens/rank/FragmentRank.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"

using namespace engine;

namespace {
const char* const kDir = "res/RankLayer";
// Both pages get this size; FragmentRank divides the height between its own row and the table.
const Size kPageSize(440, 560);
const Vec2 kPagePosition(297.69f, 383.13f);

// Sets the picture, then its localised version.
void showPicture(Node* widget, const std::string& file) {
    if (!widget) return;
    const std::string path = std::string(kDir) + "/" + file;
    if (auto* image = dynamic_cast<ui::ImageView*>(widget))
        image->loadTexture(path);
    else if (auto* sprite = dynamic_cast<Sprite*>(widget))
        sprite->setTexture(path);
    LocaleManager::getInstance()->translateStatic(widget, kDir, file);
}
}  // namespace

GameRankLayer* GameRankLayer::create() { return createAutoreleased<GameRankLayer>(); }

bool GameRankLayer::init() {
    if (!Layer::init()) return false;
    setName("GameRankLayer");
    // the hub under the panel takes no touches
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);
    rootNode = ui::LayoutLoader::createNode("csb/RankLayer.csb");
    if (!rootNode) {
        log("GameRankLayer: no csb/RankLayer.csb; an empty panel");
        rootNode = Node::create();
    }
    addChild(rootNode, 1);
    if (FragmentInvite* invite = FragmentInvite::create(kPageSize)) {
        invite->validFrag();
        fragments[RankFragment::Invite] = invite;
        // The page is autoreleased and has no parent until onEnter(), so this reference keeps it
        // alive in between.
        invite->retain();
    }
    if (FragmentRank* rank = FragmentRank::create(kPageSize)) {
        // The starting states match the tab that onEnter() selects: invite active, rank inactive.
        rank->invalidFrag();
        fragments[RankFragment::Rank] = rank;
        rank->retain();
    }
    return true;
}

// Balances the retain() calls of init() if the layer never entered a scene. Once the pages are
// placed, that reference has been given back, and a second release would take away one that the
// panel owns.
GameRankLayer::~GameRankLayer() {
    // pages that never reached the panel
    if (!m_placed)
        for (auto& entry : fragments) entry.second->release();
}

// Gives null when the page could not be created, so callers have to check.
RankFragment* GameRankLayer::getFragmentById(RankFragment::RankFragmentId id) const {
    auto it = fragments.find(id);
    return it == fragments.end() ? nullptr : it->second;
}

// May run more than once for the same layer. Listeners and the delegate are set each time, while
// m_placed limits the handover of the pages to the first.
void GameRankLayer::onEnter() {
    Layer::onEnter();
    auto* friendTab = ui::LayoutLoader::seekNodeByName<ui::ImageView>(rootNode, "Image_tab_friend");
    auto* rankTab = ui::LayoutLoader::seekNodeByName<ui::ImageView>(rootNode, "Image_tab_rank");
    for (ui::ImageView* tab : {friendTab, rankTab}) {
        if (!tab) continue;
        tab->setTouchEnabled(true);
        tab->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType event) { tabChanged(sender, event); });
    }
    showPicture(rankTab, "rank_label_rank_down.png");
    showPicture(friendTab, "rank_label_friends_up.png");
    // Selecting the first tab goes through the same path as a tap, so pictures, title and page
    // states agree. It plays the click sound as well.
    if (friendTab) tabChanged(friendTab, ui::Widget::TouchEventType::ENDED);

    Node* bg = ui::LayoutLoader::seekNodeByName(rootNode, "rank_bg_1");
    if (auto* close = bg ? ui::LayoutLoader::seekNodeByName<ui::Button>(bg, "Button_rank_close") : nullptr)
        close->addClickEventListener([this](Ref* sender) { rankButtonClick(sender); });
    else
        log("GameRankLayer: no Button_rank_close in rank_bg_1");

    for (auto& [id, page] : fragments) {
        if (!m_placed) {
            page->setPosition(kPagePosition);
            page->setAnchorPoint(Vec2(0.5f, 0.5f));
            (bg ? bg : rootNode)->addChild(page, 10);
            // Returns the reference taken in init(). It must follow addChild(), which gives the
            // page its new owner; the other way round the page could be destroyed first.
            page->release();
        }
        // Only the rank page receives ranking answers. It is registered again on each entry
        // because onExit() removes it under the same key.
        if (id == RankFragment::Rank)
            if (auto* rank = dynamic_cast<FragmentRank*>(page))
                StoreData::getInstance()->addEfficiencyDelegate("FragmentRank", rank);
    }
    m_placed = true;
}

void GameRankLayer::onExit() {
    Layer::onExit();
    StoreData::getInstance()->removeEfficiencyDelegate("FragmentRank");
}

// Acts when a touch ends on one of the two known tabs and ignores other events and names. Both tab
// pictures are set each time, so tapping the tab already open leaves the panel unchanged.
void GameRankLayer::tabChanged(Ref* sender, ui::Widget::TouchEventType event) {
    auto* image = dynamic_cast<ui::ImageView*>(sender);
    if (!image || event != ui::Widget::TouchEventType::ENDED) return;
    const std::string name = image->getName();
    const bool invite = name == "Image_tab_friend";
    if (!invite && name != "Image_tab_rank") return;
    GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
    showPicture(ui::LayoutLoader::seekNodeByName(rootNode, "Image_tab_friend"),
                invite ? "rank_label_friends_up.png" : "rank_label_friends_down.png");
    showPicture(ui::LayoutLoader::seekNodeByName(rootNode, "Image_tab_rank"),
                invite ? "rank_label_rank_down.png" : "rank_label_rank_up.png");
    RankFragment* shown = getFragmentById(invite ? RankFragment::Invite : RankFragment::Rank);
    RankFragment* hidden = getFragmentById(invite ? RankFragment::Rank : RankFragment::Invite);
    // Either page may be null if its creation failed; the tabs and the title still switch.
    if (shown) shown->validFrag();
    if (hidden) hidden->invalidFrag();
    Node* bg = ui::LayoutLoader::seekNodeByName(rootNode, "rank_bg_1");
    if (Node* title = bg ? ui::LayoutLoader::seekNodeByName(bg, "rank_title") : nullptr)
        showPicture(title, invite ? "rank_title_invite.png" : "rank_title_rank.png");
}

void GameRankLayer::rankButtonClick(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || node->getName() != "Button_rank_close") return;
    GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
    removeAllChildrenWithCleanup(true);
    // This may drop the last reference to the layer, so it has to stay the last statement, with no
    // member used after it.
    removeFromParentAndCleanup(true);
}
