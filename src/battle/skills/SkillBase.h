// The base of the three skills the player fires from the battle's skill
// buttons. A skill is bound to its button: a dimmed copy of the button's
// picture sweeps round it while the skill cools down, and the button's badge
// shows how many charges the player owns. Using a skill costs a charge (the
// item manager takes it) and starts the cool-down.
#pragma once

#include <string>

#include "data/GameRecords.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class Armature;
class ProgressTimer;
namespace ui {
class ImageView;
class TextBMFont;
}  // namespace ui
}  // namespace engine

class SkillBase : public engine::Node {
public:
    // Tag of the cool-down actions.
    static constexpr int kCoolDownTag = 0x5C1D;

    // Fires the skill when it may be used; the kinds do their own part and
    // then the cool-down.
    virtual void useSkill() = 0;
    // Cool-down and type from the info, then the kind's own part.
    virtual bool init(const SkillInfo& info);
    virtual bool getCanUse() const { return m_canUse; }
    virtual void setCanUse(bool can) { m_canUse = can; }
    virtual float getCDTime() const { return m_cdTime; }
    virtual void setCDTime(float seconds) { m_cdTime = seconds; }
    virtual SkillInfo::SkillType getSkillType() const { return m_skillType; }
    virtual void setSkillType(SkillInfo::SkillType type) { m_skillType = type; }

    // Binds the skill to its button: the cool-down overlay (z 1), the badge
    // "item_bg_<type>" brought to z 2 and its label
    // "BitmapFontLabel_number_<type>". A button without them is logged.
    void initBase(engine::ui::ImageView* button);
    // The badge shows the owned count.
    void freshUI();
    // The player's owned charges of this skill.
    int getCurrentNum() const;
    // Changes the owned count (never below 0) and saves it.
    void changeSkillNum(int delta);

    // The cool-down overlay pauses and resumes with the skill.
    void pause() override;
    void resume() override;

    engine::ProgressTimer* getCDTimer() const { return m_cdTimer.get(); }
    engine::Armature* getEffectArmature() const { return m_effectArmature.get(); }
    engine::ui::TextBMFont* getNumberLabel() const { return m_numberLabel.get(); }

protected:
    SkillBase();
    ~SkillBase() override;
    // Not usable until the cool-down has run; the overlay sweeps from full
    // to empty meanwhile.
    void startCoolDown();
    // The full-screen armature of that name (hidden, in the middle of the
    // window, z 1); its export is loaded once when nobody has.
    void makeEffectArmature(const std::string& name, const std::string& exportFile);

    engine::RefPtr<engine::ProgressTimer> m_cdTimer;
    engine::RefPtr<engine::Armature> m_effectArmature;
    engine::RefPtr<engine::ui::TextBMFont> m_numberLabel;

private:
    bool m_canUse = true;
    float m_cdTime = 0;
    SkillInfo::SkillType m_skillType = SkillInfo::SkillNone;
};
