// The win layer of a gift level: the picked-up bonuses and the frontier; no
// stars, no base award and no task awards. Its buttons act as the win
// layer's.
#pragma once

#include <map>

#include "battle/gameover/GameOverBaseLayer.h"

namespace engine::ui {
class ListView;
}

class GameOver_WinGfit : public GameOverBaseLayer {
public:
    static GameOver_WinGfit* create(const TollgateSettlement& settlement);
    bool init(const TollgateSettlement& settlement) override;
    void uiButtonClickListener(engine::Node* sender) override;
    void onEnter() override;
    void initListView(TollgateSettlement settlement);

    engine::ui::ListView* getListView() const { return m_list; }
    const std::map<GameItem, int>& getShownItems() const { return m_items; }

private:
    engine::Node* m_layout = nullptr;
    engine::ui::ListView* m_list = nullptr;
    std::map<GameItem, int> m_items;
};
