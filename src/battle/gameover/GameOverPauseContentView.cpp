/*
 * Fills the pause overlay with either the level's task rows or the gift level's warning. Both
 * variants draw into the parent handed to init, not into themselves: the rows go to a list found
 * under the parent and the warning becomes the parent's child. The view itself keeps just the
 * position and, for tasks, the row counts. A task counts as complete when the ledger has it as
 * awarded or when it is met at this moment.
 */
#include "battle/gameover/GameOverPauseContentView.h"

#include <algorithm>

#include "battle/gameover/GameOverBaseLayer.h"
#include "battle/gameover/GameOverTexts.h"
#include "battle/gameover/SettlementLedger.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "screens/levelpanel/GameTaskContentView.h"
#include "services/GameText.h"
#include "services/LocaleManager.h"

using namespace engine;

bool GameOverPauseContentView::init(const TollgatePosition& position, Node*) {
    if (!ui::Layout::init()) return false;
    m_position = position;
    return true;
}

std::vector<GameTaskDesc> GameOverPauseContentView::updateTaskDesc() { return GameOverBaseLayer::updateTaskDesc(); }

GameOverPauseContentView_Normal* GameOverPauseContentView_Normal::create(const TollgatePosition& position, Node* parent) {
    return createAutoreleased<GameOverPauseContentView_Normal>(position, parent);
}

// Without a parent or a list it still returns true, so the pause layer works and only lacks its
// rows.
bool GameOverPauseContentView_Normal::init(const TollgatePosition& position, Node* parent) {
    if (!GameOverPauseContentView::init(position, parent)) return false;
    auto* list = parent ? ui::LayoutLoader::seekNodeByName<ui::ListView>(parent, "ListView_pause_task") : nullptr;
    if (!list) {
        log("GamePauseLayer: no \"ListView_pause_task\"; the tasks are not shown");
        return true;
    }
    // Rows already in the list would otherwise stay above the new ones.
    list->removeAllItems();
    const std::vector<GameTaskDesc> descs = updateTaskDesc();
    std::set<GameTaskInfo> done;
    if (!descs.empty()) done = SettlementLedger::awardedTasks(position);
    GameTaskManager* tasks = GameTaskManager::getInstance();
    int n = 0;
    for (const GameTaskDesc& desc : descs) {
        // the base award's entry is not a task: the rows are numbered from 1,
        // as on the level panel
        if (desc.id == 0 || (desc.type != 1 && desc.type != 2)) continue;
        // A row whose layout does not load is left out before n is raised, so the numbers shown
        // have no gap.
        Node* node = ui::LayoutLoader::createNode("csb/Node_TaskItem_ok.csb");
        if (!node) continue;
        Node* row = ui::LayoutLoader::seekNodeByName(node, "Panel_1");
        Node* award = row ? ui::LayoutLoader::seekNodeByName(row, "Node_award") : nullptr;
        Node* mark = row ? ui::LayoutLoader::seekNodeByName(row, "gametask_item_complete_1") : nullptr;
        // The mark starts hidden and is shown further down only for a completed task.
        if (mark) {
            LocaleManager::getInstance()->translateStatic(mark, "res/GameTaskLayer", "gametask_item_complete");
            mark->setVisible(false);
        }
        // Only the first award is shown: item 7 with num 3 gives the picture bonus_7.png and the
        // text "+3".
        if (award && !desc.awards.empty()) {
            if (auto* icon = ui::LayoutLoader::seekNodeByName<Sprite>(award, "sprite_taskitem_icon"))
                icon->setTexture("game/bonus/bonus_" + std::to_string(desc.awards[0].itemID) + ".png");
            if (auto* num = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(award, "BitmapFontLabel_taskitem_num"))
                num->setString("+" + std::to_string(desc.awards[0].num));
        }
        // Looked up by id and arguments together, as the same kind of task can come with different
        // limits.
        const GameTaskInfo task(desc.id, desc.args);
        // a task decided at the win (within the time, say) is not met while
        // the battle still runs, however well it goes so far
        const bool metNow = tasks->getAwardInfo(task) && !GameTaskManager::isDecidedAtTheWin(task.id);
        // An earlier award is enough by itself, so a task decided at the win can carry the mark
        // here if it was met in a former battle.
        if (done.count(task) || metNow) {
            if (mark) mark->setVisible(true);
            // the stamp takes the reward's corner, as on the level panel
            if (mark && award) award->setVisible(false);
            ++m_complete;
        }
        if (auto* content = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(row, "BitmapFontLabel_taskitem_content")) {
            // The line width applies before the widget's scale, hence the division: at a scale of
            // 0.5 the limit is doubled to fill the same width on screen. The floor of 0.1 keeps a
            // scale near 0 from blowing it up.
            if (Label* label = content->getVirtualRenderer()) {
                label->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
                // the reward or its stamp keeps its corner, as on the level panel
                label->setMaxLineWidth(GameTaskContentView::kTaskTextWidth / std::max(0.1f, content->getScaleX()));
            }
            content->setString(GameTaskContentView::numberedTask(n + 1, desc.desc));
        }
        // The row is placed at (250, 40), the middle of its 500 by 80 cell; change the size and
        // the position together.
        ui::Layout* cell = ui::Layout::create();
        cell->setContentSize(Size(500, 80));
        node->setPosition(250, 40);
        cell->addChild(node);
        list->pushBackCustomItem(cell);
        // Rises together with n, which numbers the rows; skipped entries count in neither.
        ++m_rows;
        ++n;
    }
    return true;
}

GameOverPauseContentView_Gift* GameOverPauseContentView_Gift::create(const TollgatePosition& position, Node* parent) {
    return createAutoreleased<GameOverPauseContentView_Gift>(position, parent);
}

// If the label cannot be made the result is still true: the player loses the warning, not the
// pause layer.
bool GameOverPauseContentView_Gift::init(const TollgatePosition& position, Node* parent) {
    if (!GameOverPauseContentView::init(position, parent)) return false;
    const std::string warning = GameText::getInstance()->getText(GameOverTexts::GiftWarning);
    Label* label = Label::createWithBMFont("fnts/fnt.fnt", warning);
    if (!label) return true;
    label->setMaxLineWidth(440);
    label->setColor(Color3B(215, 246, 239));
    // Anchored at the middle of its left edge, so a text that wraps into more lines grows evenly
    // up and down from the same left margin.
    label->setAnchorPoint(Vec2(0.f, 0.5f));
    label->setPosition(Vec2(70.f, 365.4f));
    label->setName("gift_warning");
    if (parent) parent->addChild(label, 4);
    return true;
}
