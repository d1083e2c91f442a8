/*
 * Turns uses and granted charges into changes of a skill's count, and keeps the skills built from
 * GameConfig's table as child nodes. initFromParent has to run before a charge can be used, since
 * useItemByID and freshUI work on the list it fills. A use checks the count, then the cool-down,
 * takes the charge, reports it to the tasks and last fires the skill, which starts its own
 * cool-down.
 */
#include "battle/skills/ItemManager.h"

#include "battle/BattleWorld.h"
#include "battle/skills/SkillBase.h"
#include "battle/skills/SkillFactory.h"
#include "battle/tasks/GameTaskManager.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"

using namespace engine;

ItemManager::ItemManager() = default;
ItemManager::~ItemManager() = default;

ItemManager* ItemManager::create(const std::vector<ui::ImageView*>& skillImages) {
    return createAutoreleased<ItemManager>(skillImages);
}

bool ItemManager::init(const std::vector<ui::ImageView*>& skillImages) {
    if (!Node::init()) return false;
    setName(kName);
    for (ui::ImageView* image : skillImages) m_skillImages.emplace_back(image);
    return true;
}

void ItemManager::initFromParent() {
    for (RefPtr<SkillBase>& skill : m_skills) skill->removeFromParent();
    m_skills.clear();
    GameConfig* config = GameConfig::getInstance();
    size_t k = 0;
    for (SkillInfo info : config->getAllSkill()) {
        info.externalData = config->getSkillData(info.id, config->getCurrentLevel());
        // Counts table entries, not skills made, so an entry the factory refuses still uses up its
        // button: if the second of three gives null, the third is bound to index 2 as before.
        const size_t button = k++;
        SkillBase* skill = SkillFactory::getInstance()->createSkill(info);
        if (!skill) continue;
        skill->initBase(button < m_skillImages.size() ? m_skillImages[button].get() : nullptr);
        addChild(skill);
        m_skills.emplace_back(skill);
    }
}

SkillBase* ItemManager::getSkill(SkillInfo::SkillType type) const {
    for (const RefPtr<SkillBase>& skill : m_skills)
        if (skill->getSkillType() == type) return skill.get();
    return nullptr;
}

void ItemManager::useItemByID(SkillInfo::SkillType type, int delta) {
    SkillBase* skill = getSkill(type);
    if (!getParent() || !skill) return;
    // Count 0 with delta -1 gives -1 and opens the offer, even during a cool-down, because this
    // test comes before getCanUse. The wider type keeps the sum from overflowing int.
    if (static_cast<long long>(skill->getCurrentNum()) + delta < 0) {
        log("skill not enough,buy buy buy..........");
        if (auto* battle = dynamic_cast<BattleWorld*>(getParent())) {
            battle->setBuySkillType(type);
            battle->changeState(GameState::SkillOffer);
        }
        return;
    }
    if (!skill->getCanUse()) return;
    skill->changeSkillNum(delta);
    if (delta < 0) {
        const int args[] = {static_cast<int>(type)};
        if (BattleWorld* world = BattleWorld::current()) {
            world->reportTask(TaskUseSkillLimit, args, 1);
            world->reportTask(TaskUseSkill, args, 1);
        }
        skill->useSkill();
    }
}

Vec2 ItemManager::getSkillImagePosition(SkillInfo::SkillType type) const {
    const int index = static_cast<int>(type);
    // Types count from 1 and buttons from 0, so type 3 reads index 2.
    if (index < 1 || index > static_cast<int>(m_skillImages.size())) return Vec2();
    ui::ImageView* image = m_skillImages[static_cast<size_t>(index - 1)].get();
    if (!image) return Vec2();
    Node* parent = image->getParent();
    return parent ? parent->convertToWorldSpace(image->getPosition()) : image->getPosition();
}

void ItemManager::freshUI() {
    for (RefPtr<SkillBase>& skill : m_skills) skill->freshUI();
}
