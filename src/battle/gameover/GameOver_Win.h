// The win layer of an ordinary level: the stars won, the clearing reward with
// the picked-up bonuses, and on its second tab the level's extra tasks with
// their awards. Everything the win earns is written in init, at once and
// exactly once (SettlementLedger): the stars (only upwards), the base award,
// the awards of tasks met for the first time with their records, and the
// frontier. Its buttons go to the next level, back to the star's map, play
// the level again, or share.
#pragma once

#include <map>
#include <utility>

#include "engine/base/Ref.h"

#include "battle/gameover/GameOverBaseLayer.h"

class PopDialog;

namespace engine::ui {
class ListView;
class Widget;
}  // namespace engine::ui

class GameOver_Win : public GameOverBaseLayer {
public:
    static GameOver_Win* create(const TollgateSettlement& settlement);
    bool init(const TollgateSettlement& settlement) override;
    void uiButtonClickListener(engine::Node* sender) override;
    void onEnter() override;
    void onExit() override;

    void initNormalView(TollgateSettlement settlement);
    void initExtraView(TollgateSettlement settlement);
    void initAwd(engine::Node* panel, TollgateSettlement settlement);
    void initExpAwdData(const std::vector<ItemChance>& collected);
    void initTollgateAwdView(TollgateSettlement settlement);
    void tabChanged(engine::Node* sender, int touchEvent);

    // What this win paid: task awards per kind, bonuses per kind, the base
    // award (kind order of the level).
    const std::map<GameItem, int>& getExtraAwards() const { return m_extraAwards; }
    const std::map<GameItem, int>& getCollectedItems() const { return m_collectedItems; }
    engine::ui::ListView* getNormalList() const { return m_normalList; }
    engine::ui::ListView* getAwardList() const { return m_awardList; }
    engine::ui::Widget* getNormalPanel() const { return m_normalPanel; }
    engine::ui::Widget* getAwardPanel() const { return m_awardPanel; }

    // A dialog that opens over the win (the level-up): it waits in the
    // layer's queue until the stars have landed and any earlier dialog has
    // closed.
    void queueDialog(engine::Node* dialog);
    // The tutorial's layer on the layout, once nothing else is in its way.
    void addGuideWhenFree();
    PopDialog* getDialogQueue() const { return m_dialogs.get(); }

    // The stars drop in one after another; dialogs wait until they are down.
    static constexpr float kStarDelay = 0.5f;
    static constexpr float kStarDrop = 0.5f;
    static constexpr float kDialogsAfter = 3 * kStarDelay + kStarDrop + 0.2f;
    static constexpr float kGuideCheck = 0.3f;
    // The clear reward's row: an entry is 135 wide; a row of more than four
    // (the clear reward and what the battle picked up) is narrowed to the
    // panel, and its entries are drawn smaller once a slot is under 90.
    static constexpr float kRewardSlot = 135.f;
    static constexpr float kRewardSlotLeast = 90.f;
    static constexpr float kRewardRowHeight = 105.f;
    // The width of the clear reward's slots and the scale of their entries
    // for a row of `entries` in a panel `width` wide.
    static std::pair<float, float> rewardSlot(size_t entries, float width);

    // The base award: the first entry of the awards with task id 0 (null
    // when the level has none).
    static const GameTaskAwardInfo* baseAward(const TollgateSettlement& settlement);

private:
    // Works out and writes everything the win earns (one settlement).
    void settle();

    engine::Node* m_layout = nullptr;
    engine::RefPtr<PopDialog> m_dialogs;
    engine::ui::Widget* m_normalPanel = nullptr;
    engine::ui::Widget* m_awardPanel = nullptr;
    engine::ui::ListView* m_normalList = nullptr;
    engine::ui::ListView* m_awardList = nullptr;
    std::map<GameItem, int> m_extraAwards;
    std::map<GameItem, int> m_collectedItems;
    std::set<GameTaskInfo> m_awardedBefore;
    std::vector<GameTaskInfo> m_newTasks;
    int m_levelUpGain = 0;
};
