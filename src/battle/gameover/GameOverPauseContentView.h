// What the pause layer shows of the level: its tasks with their awards and
// completion marks (an ordinary level), or the warning that leaving a gift
// level gives nothing (a gift level). Nothing is paid or recorded here.
#pragma once

#include <vector>

#include "data/GameRecords.h"
#include "engine/ui/Layout.h"

class GameOverPauseContentView : public engine::ui::Layout {
public:
    virtual bool init(const TollgatePosition& position, engine::Node* parent);
    using engine::ui::Layout::init;
    // The loaded level's task texts, in the level's order.
    std::vector<GameTaskDesc> updateTaskDesc();
    const TollgatePosition& getPosition() const { return m_position; }

protected:
    TollgatePosition m_position;
};

class GameOverPauseContentView_Normal : public GameOverPauseContentView {
public:
    static GameOverPauseContentView_Normal* create(const TollgatePosition& position, engine::Node* parent);
    bool init(const TollgatePosition& position, engine::Node* parent) override;
    // Rows shown, and of them those marked complete.
    int getRowCount() const { return m_rows; }
    int getCompleteCount() const { return m_complete; }

private:
    int m_rows = 0;
    int m_complete = 0;
};

class GameOverPauseContentView_Gift : public GameOverPauseContentView {
public:
    static GameOverPauseContentView_Gift* create(const TollgatePosition& position, engine::Node* parent);
    bool init(const TollgatePosition& position, engine::Node* parent) override;
};
