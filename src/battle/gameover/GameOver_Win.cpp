/*
 * Pays a won level and then shows what was paid. init first creates the level-up dialog, then
 * calls settle, and only after that builds the two tab pages, which read the sets and maps settle
 * has filled: the awards paid before, the new tasks and the collected bonuses. Dialogs and the
 * tutorial's guide are held back by timed actions, so that they follow the star animation and each
 * other. Moving settle after the views would leave the pages without collected bonuses and without
 * stamps on newly paid tasks.
 */
#include "battle/gameover/GameOver_Win.h"

#include <algorithm>

#include "battle/GamingScene.h"
#include "battle/bonus/BarrierLayer.h"
#include "battle/gameover/GameOverTexts.h"
#include "battle/gameover/SettlementLedger.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/PopDialog.h"
#include "screens/dialogs/RoleUpLvDialog.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/dialogs/ToUtf8.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/levelpanel/GameTaskContentView.h"
#include "services/LocaleManager.h"
#include "services/StoreData.h"
#include "screens/achievements/AchievementManage.h"

using namespace engine;
using screenui::seek;

namespace {
const char* const kTaskFolder = "res/GameTaskLayer";
const char* const kOverFolder = "res/GameOverLayer";

// One missing frame is enough to load the whole sheet. It has to be in the cache before tabChanged
// runs, since that looks its pictures up by frame name.
void loadTaskFrames() {
    auto* cache = SpriteFrameCache::getInstance();
    if (!cache->getSpriteFrameByName("gametask_extra_mission.png") ||
        !cache->getSpriteFrameByName("gametask_level_information.png"))
        cache->addSpriteFramesWithFile("res/GameTaskLayer/gametask_frames.plist");
}

// Puts the node's origin at the middle of a cell of the given size, so a list spaces its entries
// by the cell and not by what the node draws.
ui::Layout* wrap(Node* node, const Size& size) {
    ui::Layout* cell = ui::Layout::create();
    cell->setContentSize(size);
    node->setPosition(size.width / 2, size.height / 2);
    cell->addChild(node);
    return cell;
}
}  // namespace

GameOver_Win* GameOver_Win::create(const TollgateSettlement& settlement) {
    return createAutoreleased<GameOver_Win>(settlement);
}

const GameTaskAwardInfo* GameOver_Win::baseAward(const TollgateSettlement& settlement) {
    // The pointer leads into the settlement's own awards, so it must not outlive that settlement
    // or a change to its list.
    for (const GameTaskAwardInfo& entry : settlement.awards)
        if (entry.taskid == 0) return &entry;
    return nullptr;
}

bool GameOver_Win::init(const TollgateSettlement& settlement) {
    if (!GameOverBaseLayer::init(settlement)) return false;
    addChild(BarrierLayer::create());
    setName("GameOverWinLayer");
    loadTaskFrames();

    // the level-up dialog measures the experience before it is paid
    RefPtr<RoleUpLvDialog> levelUp;
    // Only a positive amount of experience asks for a dialog. The RefPtr holds it while the rest
    // of init runs, until queueDialog takes it over at the end.
    if (const GameTaskAwardInfo* base = baseAward(settlement))
        for (const ItemChance& item : base->awards)
            if (item.itemID == GameItems::Exp && item.num > 0) levelUp = RoleUpLvDialog::create(item.num);
    // The win is written before the layout is loaded, so a layout that fails to load does not cost
    // the player the rewards.
    settle();

    m_layout = loadLayout("csb/GameWinLayer.csb", "GameOverWinLayer");
    if (!m_layout) return false;
    wireButtons(m_layout, {"Button_win_lose", "Button_win_next", "Button_win_rank", "Button_win_share"});
    translatePicture(seek(m_layout, "Button_win_next"), kOverFolder, "next.png");
    translatePicture(seek(m_layout, "Button_win_rank"), kOverFolder, "again.png");
    const std::string levelText = setWinCaptions(m_layout);
    setCaption(m_layout, "Text_win_rank", text(GameOverTexts::Again));
    setCaption(m_layout, "Text_win_rewards", text(GameOverTexts::Rewards));
    if (auto* tab = seek<ui::ImageView>(m_layout, "Image_win_tab")) {
        tab->setTouchEnabled(true);
        tab->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
            tabChanged(dynamic_cast<Node*>(sender), static_cast<int>(type));
        });
        // the tab lights the page on show, as after every tap: the level's
        // information first
        translatePicture(tab, kTaskFolder, "gametask_extra_mission.png");
    }
    m_normalPanel = seek<ui::Widget>(m_layout, "Panel_normal");
    m_normalList = seek<ui::ListView>(m_normalPanel, "ListView_normal");
    m_awardPanel = seek<ui::Widget>(m_layout, "Panel_award_external");
    m_awardList = seek<ui::ListView>(m_awardPanel, "ListView_awarding");
    const std::map<std::string, std::string> replacements{{"BitmapFontLabel_title", levelText}};
    LocaleManager::getInstance()->translateUIContent("GameWinLayer", m_layout, &replacements);

    initNormalView(settlement);
    initExtraView(settlement);
    // Exactly one page starts visible. tabChanged flips both flags and relies on this to keep them
    // opposite.
    if (m_normalPanel) m_normalPanel->setVisible(true);
    if (m_awardPanel) m_awardPanel->setVisible(false);
    popIn(m_layout);
    queueDialog(levelUp.get());
    return true;
}

void GameOver_Win::queueDialog(Node* dialog) {
    if (!dialog) return;
    // dialogs wait their turn and come after the stars have landed, so the
    // settlement is seen first and is there again when they close
    if (!m_dialogs) {
        m_dialogs = PopDialog::create();
        if (!m_dialogs) return;
        addChild(m_dialogs.get());
        RefPtr<PopDialog> queue = m_dialogs;
        runAction(Sequence::create(DelayTime::create(kDialogsAfter), CallFunc::create([queue] { queue->begin(); })));
    }
    m_dialogs->push(dialog, this);
}

void GameOver_Win::settle() {
    const TollgateSettlement& s = m_settlement;
    const TollgatePosition position(s.starID, s.tollgateIndex);
    // Read before the settlement writes anything, so it tells tasks paid in earlier battles from
    // those paid now. With no awards there is nothing to compare and the lookup is skipped.
    m_awardedBefore = s.awards.empty() ? std::set<GameTaskInfo>() : SettlementLedger::awardedTasks(position);
    // the task awards: entries of tasks met this battle that have not paid
    // on this level before; each is recorded when it pays
    m_extraAwards.clear();
    m_newTasks.clear();
    for (const GameTaskAwardInfo& entry : s.awards) {
        if (entry.taskid == 0) continue;
        const GameTaskInfo task(entry);
        if (m_awardedBefore.count(task)) continue;
        bool listed = false;
        // Two tasks count as the same when neither sorts before the other. A task listed twice in
        // the awards therefore pays once, with the items of its first entry.
        for (const GameTaskInfo& t : m_newTasks) listed = listed || !(t < task || task < t);
        if (listed) continue;
        m_newTasks.push_back(task);
        for (const ItemChance& item : entry.awards)
            if (item.itemID != 2) m_extraAwards[item.itemID] += item.num;
    }
    initExpAwdData(s.collected);

    // The ledger calls this function before it returns, which is why capturing the locals by
    // reference holds. Stars, items and the step to the next level all belong inside it, so that
    // they are written together with the task records.
    SettlementLedger::settle(position, m_newTasks, [&] {
        GameConfig* config = GameConfig::getInstance();
        // Stars only rise: a stored 2 becomes 3 after a three-star win, while a stored 3 stays
        // after a one-star win.
        if (config->getLevelStar(position) < s.star) config->setLevelStar(position, s.star);
        // a three-star win is a heart of the achievements, saved with the rest
        if (s.star > 2) AchievementManage::getInstance()->recordThreeStarWin();
        if (const GameTaskAwardInfo* base = baseAward(s))
            for (const ItemChance& item : base->awards)
                if (item.itemID != 2) config->addGameItem(item.itemID, item.num);
        for (const auto& [kind, count] : m_extraAwards) config->addGameItem(kind, count);
        moveToNextLevel();
    });
}

void GameOver_Win::initNormalView(TollgateSettlement settlement) {
    Node* stars = seek(m_layout, "Panel_star");
    // Star i appears after i times 0.5 seconds and shrinks from triple size for another 0.5. The
    // third shows at 1.5 and lands at 2.0, just ahead of the dialogs at 2.2. Stars not won stay
    // hidden.
    for (int i = 1; i <= 3; ++i) {
        Node* star = seek(stars, "win_star" + std::to_string(i));
        if (!star) continue;
        const bool won = settlement.star >= i;
        star->setVisible(won);
        if (!won) continue;
        star->setScale(3.f);
        star->setVisible(false);
        star->runAction(Sequence::create(DelayTime::create(kStarDelay * i), Show::create(),
                                         ScaleTo::create(kStarDrop, 1.f)));
    }
    initTollgateAwdView(settlement);
}

void GameOver_Win::initExpAwdData(const std::vector<ItemChance>& collected) {
    // the cat was credited with each bonus when it picked it up: the table
    // shows them, the settlement does not pay them again
    m_collectedItems.clear();
    for (const ItemChance& item : collected)
        if (item.itemID != 2 && item.num > 0) m_collectedItems[item.itemID] += item.num;
}

void GameOver_Win::initTollgateAwdView(TollgateSettlement settlement) {
    if (auto* alert = seek<ui::TextWidgetBase>(m_normalPanel, "BitmapFontLabel_alert")) {
        alert->setString("");
        // Each match overwrites the text, so with several tasks of type 3 or 4 the last one
        // remains.
        for (const GameTaskDesc& desc : updateTaskDesc())
            if (desc.type == 3 || desc.type == 4) alert->setString(desc.desc);
    }
    if (!m_normalList) return;
    m_normalList->removeAllItems();
    // A vector keeps the base award's own order, which a map would sort by kind.
    std::vector<std::pair<GameItem, int>> entries;
    if (const GameTaskAwardInfo* base = baseAward(settlement))
        for (const ItemChance& item : base->awards) {
            if (item.itemID == 2) continue;
            auto it = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.first == item.itemID; });
            if (it == entries.end()) entries.emplace_back(item.itemID, item.num);
            else it->second += item.num;
        }
    // Bonuses of a kind already in the row are added to it: a base award of 3 and 2 picked up show
    // as one "+5". New kinds follow at the end.
    for (const auto& [kind, count] : m_collectedItems) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.first == kind; });
        if (it == entries.end()) entries.emplace_back(kind, count);
        else it->second += count;
    }
    const float width = m_normalPanel ? m_normalPanel->getContentSize().width : 0.f;
    const auto [slot, scale] = rewardSlot(entries.size(), width);
    // The list is made exactly as wide as its slots, so five slots of 108 give a width of 540.
    m_normalList->setContentSize(Size(slot * entries.size(), kRewardRowHeight));
    for (const auto& [kind, count] : entries) {
        Node* node = ui::LayoutLoader::createNode("csb/Node_Normal_get.csb");
        if (!node) continue;
        if (Node* panel = seek(node, "Panel_1")) {
            if (auto* icon = seek<Sprite>(panel, "sprite_normalitem_icon")) icon->setTexture(bonusPicture(kind));
            setCaption(panel, "BitmapFontLabel_normalitem_num", "+" + std::to_string(count));
        }
        node->setScale(scale);
        m_normalList->pushBackCustomItem(wrap(node, Size(slot, kRewardRowHeight)));
    }
}

std::pair<float, float> GameOver_Win::rewardSlot(size_t entries, float width) {
    // An empty row or a panel without width falls back to the full slot, which also keeps the
    // division below from meeting zero.
    if (entries == 0 || !(width > 0.f)) return {kRewardSlot, 1.f};
    // In a panel 540 wide, four entries keep 135 each. Five get 108 and stay at full scale, since
    // 108 is still above 90; eight get 67.5 and are drawn at 0.75.
    const float slot = std::min(kRewardSlot, width / static_cast<float>(entries));
    return {slot, std::min(1.f, slot / kRewardSlotLeast)};
}

void GameOver_Win::initExtraView(TollgateSettlement settlement) { initAwd(m_awardPanel, settlement); }

void GameOver_Win::initAwd(Node* panel, TollgateSettlement settlement) {
    (void)panel;
    if (!m_awardList) return;
    m_awardList->removeAllItems();
    GameTaskManager* tasks = GameTaskManager::getInstance();
    int n = 0;
    for (const GameTaskDesc& desc : updateTaskDesc()) {
        if (desc.id == 0) continue;
        // The number goes up before the type is checked, so tasks that are not listed still use
        // one. Types 1, 3 and 2 give rows numbered 1 and 3, in step with the level's full task
        // list.
        ++n;
        if (desc.type != 1 && desc.type != 2) continue;
        Node* node = ui::LayoutLoader::createNode("csb/Node_TaskItem_ok.csb");
        if (!node) continue;
        Node* row = seek(node, "Panel_1");
        Node* award = seek(row, "Node_award");
        Node* mark = seek(row, "gametask_item_complete_1");
        if (mark) {
            translatePicture(mark, kTaskFolder, "gametask_item_complete");
            mark->setVisible(false);
        }
        // A row shows just the first item of a task's awards, although settle pays all of them.
        if (!desc.awards.empty() && award) {
            if (auto* icon = seek<Sprite>(award, "sprite_taskitem_icon")) icon->setTexture(bonusPicture(desc.awards[0].itemID));
            setCaption(award, "BitmapFontLabel_taskitem_num", "+" + std::to_string(desc.awards[0].num));
        }
        const GameTaskInfo task(desc.id, desc.args);
        bool paidNow = false;
        for (const GameTaskInfo& t : m_newTasks) paidNow = paidNow || !(t < task || task < t);
        // A task is stamped when it was paid in an earlier battle, was paid by this settlement, or
        // has award information in the task manager.
        if (m_awardedBefore.count(task) || paidNow || tasks->getAwardInfo(task)) {
            if (mark) mark->setVisible(true);
            // the stamp takes the reward's corner, as on the level panel
            if (mark && award) award->setVisible(false);
        }
        log("%d,%s", n, desc.desc.c_str());
        if (auto* content = seek<ui::TextWidgetBase>(row, "BitmapFontLabel_taskitem_content")) {
            if (Label* label = content->getVirtualRenderer()) {
                label->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
                // the reward or its stamp keeps its corner, as on the level panel
                label->setMaxLineWidth(GameTaskContentView::kTaskTextWidth / std::max(0.1f, content->getScaleX()));
            }
            content->setString(GameTaskContentView::numberedTask(n, desc.desc));
        }
        m_awardList->pushBackCustomItem(wrap(node, Size(500, 80)));
    }
    (void)settlement;
}

void GameOver_Win::tabChanged(Node* sender, int touchEvent) {
    // One tap sends several touch events; acting on the last alone flips the pages once per tap.
    if (touchEvent != static_cast<int>(ui::Widget::TouchEventType::ENDED)) return;
    if (m_normalPanel) m_normalPanel->setVisible(!m_normalPanel->isVisible());
    if (m_awardPanel) m_awardPanel->setVisible(!m_awardPanel->isVisible());
    if (auto* image = dynamic_cast<ui::ImageView*>(sender)) {
        // Read after the flip, so the picture follows the page now on show and not the one just
        // left.
        const bool normal = m_normalPanel && m_normalPanel->isVisible();
        const std::string frame = normal ? "gametask_extra_mission.png" : "gametask_level_information.png";
        image->loadTexture(frame, ui::TextureResType::PLIST);
        translatePicture(image, kTaskFolder, frame);
    }
}

void GameOver_Win::onEnter() {
    GameOverBaseLayer::onEnter();
    uploadEfficiency();
    // the tutorial's word on the first wins (a battle step never met, such as
    // a bullet that was not shot down, is passed over)
    GameGuideLayer::passUnreachedBattleSteps(m_playedStarID, m_playedTollgateIndex);
    const GameGuideInfo step = GameConfig::getInstance()->getGuideInfo(GameGuideLayer::currentGuideSid());
    // The step's desc holds a level number as text here, so the guide is added only after the very
    // level it names.
    if (m_layout && step.type != GameGuideInfo::End && step.target == "GameOverWinLayer" &&
        step.desc == std::to_string(m_playedTollgateIndex))
        addGuideWhenFree();
}

void GameOver_Win::addGuideWhenFree() {
    // the guide speaks once the screen has popped in and the news dialogs
    // queued over it (a new cat level) have been closed: under them its paw
    // could not be reached
    runAction(Sequence::create(DelayTime::create(kGuideCheck), CallFunc::create([this] {
        // A guide already on the layout ends the waiting, so entering the layer again does not add
        // a second one.
        if (!m_layout || m_layout->getChildByName(GameGuideLayer::kName)) return;
        // While dialogs are still queued the method schedules itself again and looks once more 0.3
        // seconds later. A queue that has left its parent no longer holds the guide back.
        if (m_dialogs && m_dialogs->getParent() && m_dialogs->getQueueSize() > 0) {
            addGuideWhenFree();
            return;
        }
        if (GameGuideLayer* guide = GameGuideLayer::create("GameOverWinLayer")) m_layout->addChild(guide, 100);
    })));
}

void GameOver_Win::onExit() { GameOverBaseLayer::onExit(); }

void GameOver_Win::uiButtonClickListener(Node* sender) {
    GameOverBaseLayer::uiButtonClickListener(sender);
    if (sender) winButtonClicked(sender->getName());
}
