/*
 * Holds what the skills share: the count shown on the button, the cool-down and the hidden effect
 * armature. A derived init calls SkillBase::init first and may then make its armature; initBase
 * later ties the skill to a button, and each useSkill ends up in startCoolDown. The owned count
 * stays in GameConfig, while the overlay and label are nodes under the button, not under the
 * skill. Either may be missing, so every use of them is guarded.
 */
#include "battle/skills/SkillBase.h"

#include <cstdio>

#include "data/GameConfig.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ProgressActions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

SkillBase::SkillBase() = default;
SkillBase::~SkillBase() = default;

bool SkillBase::init(const SkillInfo& info) {
    if (!Node::init()) return false;
    m_cdTime = info.cd;
    m_skillType = info.id;
    return true;
}

// Asks the data manager for the name first and adds the export only when the name is unknown and
// the file exists. If there is still no data, m_effectArmature stays null and the skill works
// without a picture.
void SkillBase::makeEffectArmature(const std::string& name, const std::string& exportFile) {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    if (!data->getArmatureData(name) && FileUtils::getInstance()->isFileExist(exportFile))
        data->addArmatureFileInfo(exportFile);
    Armature* armature = data->getArmatureData(name) ? Armature::create(name) : nullptr;
    if (!armature) {
        log("SkillBase: no armature \"%s\"; skill %d shows no effect", name.c_str(), static_cast<int>(m_skillType));
        return;
    }
    const Size win = Director::getInstance()->getWinSize();
    armature->setPosition(Vec2(win.width / 2, win.height / 2));
    armature->setVisible(false);
    addChild(armature, 1);
    m_effectArmature = armature;
}

// Without a button the skill can still be used, as m_canUse starts out true; it just has no
// overlay and no label.
void SkillBase::initBase(ui::ImageView* button) {
    if (!button) {
        log("SkillBase: skill %d has no button", static_cast<int>(m_skillType));
        return;
    }
    // Tries the shown sprite's frame, then its texture, and loads the button's file only when
    // neither gave a picture.
    Sprite* picture = nullptr;
    if (Sprite* shown = button->getVirtualRenderer()) {
        if (shown->getSpriteFrame())
            picture = Sprite::createWithSpriteFrame(shown->getSpriteFrame());
        else if (shown->getTexture())
            picture = Sprite::createWithTexture(shown->getTexture());
    }
    if (!picture && !button->getFileName().empty()) picture = Sprite::create(button->getFileName());
    if (picture) {
        picture->setOpacity(178);
        picture->setColor(Color3B(40, 40, 60));
        ProgressTimer* timer = ProgressTimer::create(picture);
        timer->setType(ProgressTimer::Type::Radial);
        timer->setReverseProgress(true);
        const Size size = button->getContentSize();
        timer->setPosition(Vec2(size.width / 2, size.height / 2));
        // Empty until startCoolDown fills it, so a ready skill shows its button undimmed.
        timer->setPercentage(0);
        button->addChild(timer, 1);
        m_cdTimer = timer;
    } else {
        log("SkillBase: button of skill %d shows no picture; no cool-down overlay", static_cast<int>(m_skillType));
    }
    char name[48];
    std::snprintf(name, sizeof name, "item_bg_%d", static_cast<int>(m_skillType));
    Node* badge = ui::LayoutLoader::seekNodeByName(button, name);
    if (badge) {
        badge->setLocalZOrder(2);
        // The buffer now holds the label's name, which is what the log below prints; the other
        // branch still prints the badge's name.
        std::snprintf(name, sizeof name, "BitmapFontLabel_number_%d", static_cast<int>(m_skillType));
        m_numberLabel = ui::LayoutLoader::seekNodeByName<ui::TextBMFont>(badge, name);
        if (!m_numberLabel) log("SkillBase: no \"%s\" on the badge of skill %d", name, static_cast<int>(m_skillType));
    } else {
        log("SkillBase: no badge \"%s\" on the button of skill %d", name, static_cast<int>(m_skillType));
    }
    m_canUse = true;
    freshUI();
}

void SkillBase::freshUI() {
    if (!m_numberLabel) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", getCurrentNum());
    m_numberLabel->setString(text);
}

// Read from GameConfig on each call with no copy kept here, so a count changed elsewhere shows at
// the next freshUI.
int SkillBase::getCurrentNum() const { return GameConfig::getInstance()->getSkillByType(m_skillType).count; }

void SkillBase::changeSkillNum(int delta) {
    GameConfig* config = GameConfig::getInstance();
    // Only a change the config accepts is stored; the label is redrawn either way.
    if (!config->changeSkillNum(m_skillType, delta))
        log("SkillBase: the count of skill %d cannot change by %d", static_cast<int>(m_skillType), delta);
    else
        config->storeSkillNum();
    freshUI();
}

// Two actions of equal length run side by side: the sweep on the overlay and the delay on the
// skill, which alone makes it usable again. With 10 s the overlay stands at 50 after 5 s. Running
// ones are stopped by tag first, or an older delay would end the new cool-down early.
void SkillBase::startCoolDown() {
    m_canUse = false;
    stopActionByTag(kCoolDownTag);
    if (m_cdTimer) {
        m_cdTimer->stopActionByTag(kCoolDownTag);
        m_cdTimer->setPercentage(100);
        Action* sweep = ProgressFromTo::create(m_cdTime, 100, 0);
        sweep->setTag(kCoolDownTag);
        m_cdTimer->runAction(sweep);
    }
    Action* ready = Sequence::create(DelayTime::create(m_cdTime), CallFunc::create([this] { setCanUse(true); }));
    ready->setTag(kCoolDownTag);
    runAction(ready);
}

// The overlay is the button's child and runs its own action, so without this the sweep would run
// on while the skill's delay stands still.
void SkillBase::pause() {
    Node::pause();
    if (m_cdTimer) m_cdTimer->pause();
}

void SkillBase::resume() {
    Node::resume();
    if (m_cdTimer) m_cdTimer->resume();
}
