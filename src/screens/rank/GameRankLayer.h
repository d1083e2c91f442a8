// The rankings panel over the main scene: two pages behind two tabs, the
// invite page (shown first) and the friends' ranking. Closing removes it.
#pragma once

#include <map>

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "screens/rank/RankFragment.h"

class GameRankLayer : public engine::Layer {
public:
    static GameRankLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void tabChanged(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void rankButtonClick(engine::Ref* sender);

    // The page of that id, or null.
    RankFragment* getFragmentById(RankFragment::RankFragmentId id) const;
    engine::Node* getRootNode() const { return rootNode; }

protected:
    ~GameRankLayer() override;

private:
    engine::Node* rootNode = nullptr;
    std::map<RankFragment::RankFragmentId, RankFragment*> fragments;
    bool m_placed = false;
};
