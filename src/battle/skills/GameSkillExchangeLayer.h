// The offer of one more skill charge for fish, opened by the battle when a
// skill is used with none left (its SkillOffer state). The battle stays
// paused until the player closes the offer; each exchange adds one charge
// and takes the skill's price, and the labels follow every change of the
// player's items. Named "GameSkillExchangeLayer".
#pragma once

#include "data/GameItemNotification.h"
#include "data/GameRecords.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

#include <functional>

namespace engine::ui {
class TextBMFont;
}

class GameSkillExchangeLayer : public engine::Layer, public GameItemDelegate {
public:
    static constexpr const char* kName = "GameSkillExchangeLayer";
    static constexpr const char* kLayout = "csb/GameFight_ExchangeSkill.csb";
    static constexpr const char* kRootName = "GameFight_ExchangeSkill";

    // Null for a type that is no skill.
    static GameSkillExchangeLayer* create(SkillInfo::SkillType type);
    bool init(SkillInfo::SkillType type);
    void onEnter() override;
    void onExit() override;

    // The player's fish and the owned count of the skill.
    void freshUI();
    void itemChanged(const GameItem& item) override;
    // Button_close, Button_exchange and the fish-buying button, by the node
    // that was pressed.
    void skillButtonClickListener(engine::Node* button);
    // Shrinks node to nothing in 0.1 s, then calls callback.
    void runCloseAmin(engine::Node* node, std::function<void()> callback);

    // What the buttons do.
    void closeOffer();
    // One charge for the price when the player has it; the store otherwise.
    bool exchange();
    void openStore();

    SkillInfo::SkillType getSkillType() const { return m_skillType; }
    engine::ui::TextBMFont* getFishLabel() const { return m_fishLabel.get(); }
    engine::ui::TextBMFont* getSkillNumLabel() const { return m_skillNumLabel.get(); }
    engine::Node* getRoot() const { return m_root.get(); }

protected:
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);
    GameSkillExchangeLayer();
    ~GameSkillExchangeLayer() override;

private:
    SkillInfo::SkillType m_skillType = SkillInfo::SkillNone;
    engine::RefPtr<engine::Node> m_root;
    engine::RefPtr<engine::ui::TextBMFont> m_fishLabel;
    engine::RefPtr<engine::ui::TextBMFont> m_skillNumLabel;
    bool m_closing = false;
};
