// The skill buttons' owner: the battle layer's child "ItemManager" (z 8). It
// makes the player's skills, binds each to its button, spends a charge when
// a button is tapped and, when none is left, asks the battle to offer one
// for fish. Granted charges (a skill icon that reaches its button) come in
// through useItemByID with a positive count.
#pragma once

#include <vector>

#include "battle/effects/SkillChargeReceiver.h"
#include "data/GameRecords.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine::ui {
class ImageView;
}
class SkillBase;

class ItemManager : public engine::Node, public SkillChargeReceiver {
public:
    static constexpr const char* kName = "ItemManager";

    // Keeps the buttons (in button order: bomb, freeze, shield).
    static ItemManager* create(const std::vector<engine::ui::ImageView*>& skillImages);
    bool init(const std::vector<engine::ui::ImageView*>& skillImages);
    // Makes the skills of the player's skill table, in type order, each with
    // its strength for the player's level, bound to the next button.
    void initFromParent();
    // delta < 0 uses a charge and fires the skill; delta > 0 adds charges.
    // Nothing while the skill cools down. Using one with none left offers
    // one for fish instead (the battle's SkillOffer state).
    void useItemByID(SkillInfo::SkillType type, int delta) override;
    // Where the button of that skill is, in world coordinates; (0, 0) for a
    // type without a button.
    engine::Vec2 getSkillImagePosition(SkillInfo::SkillType type) const override;
    // Every badge shows its count again.
    void freshUI();

    SkillBase* getSkill(SkillInfo::SkillType type) const;
    const std::vector<engine::RefPtr<SkillBase>>& getSkills() const { return m_skills; }

protected:
    template <class T, class... A>
    friend T* engine::createAutoreleased(A&&...);
    ItemManager();
    ~ItemManager() override;

private:
    std::vector<engine::RefPtr<engine::ui::ImageView>> m_skillImages;
    std::vector<engine::RefPtr<SkillBase>> m_skills;
};
