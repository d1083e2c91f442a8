// The achievement screen: one row per unfinished ladder in a list, a
// close button. A row whose achievement was claimed moves to the end of
// the list; a row whose ladder is finished leaves it.
#pragma once

#include "app/NodeMsg.h"
#include "engine/scene/Scene.h"

namespace engine::ui {
class ListView;
}

class AchievementLayer : public engine::Layer, public NodeMsg {
public:
    static constexpr const char* kLayout = "cbcsb/achievementLayer.csb";
    static constexpr float kTitleWidth = 205.f;  // between the banner's stars

    static AchievementLayer* create();
    bool init() override;
    void exeMsg(MsgType type, int value, engine::Node* object) override;
    std::string getClassName() override { return "AchievementLayer"; }

    engine::ui::ListView* getList() const { return m_list; }

private:
    engine::ui::ListView* m_list = nullptr;
};
