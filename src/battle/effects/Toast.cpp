#include "battle/effects/Toast.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "services/LocaleManager.h"

using namespace engine;

namespace {

// The combo's word is in the picture: the language's own one when it has it
// (en_US/...: COMBO), else the plain one (连击).
std::string comboIconPicture() {
    LocaleManager* locale = LocaleManager::getInstance();
    if (locale->getCurrentLanguage().empty()) return Toast::kComboIcon;
    const std::string localised = locale->localisedFile(Toast::kComboIcon);
    return FileUtils::getInstance()->isFileExist(localised) ? localised : Toast::kComboIcon;
}

// Fade in over a fifth, hold, fade out over the last half, then leave.
FiniteTimeAction* fadeAndLeave(float d) {
    const float a = d / 5;
    return Sequence::create(FadeIn::create(a), DelayTime::create(1.5f * a), FadeOut::create(2.5f * a),
                            RemoveSelf::create());
}

// The combo's part: a dip, a rise and a bounce in size while it fades.
void animateComboPart(Node* part, float d) {
    const float a = d / 5;
    part->setOpacity(0);
    part->runAction(Spawn::create(
        fadeAndLeave(d),
        Sequence::create(EaseSineIn::create(MoveBy::create(d / 10, Vec2(0, -30))), DelayTime::create(d / 5),
                         EaseSineOut::create(MoveBy::create(d / 3, Vec2(0, 50)))),
        Sequence::create(ScaleTo::create(a, 0.8f), DelayTime::create(d / 10), ScaleTo::create(a, 1.1f),
                         ScaleTo::create(d / 10, 1.0f))));
}

}  // namespace

void Toast::makeText(Node* parent, const std::string& text, const float& duration, const Vec2& position) {
    if (!parent) return;
    const float d = duration;
    Label* label = Label::createWithBMFont(kFont, text);
    if (!label) return;
    label->setColor(Color3B(255, 135, 228));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(position);
    label->setOpacity(0);
    parent->addChild(label, 1001);
    label->runAction(Spawn::create(
        fadeAndLeave(d),
        Sequence::create(DelayTime::create(2 * d / 5), EaseSineOut::create(MoveBy::create(d / 3, Vec2(0, 30))))));
}

void Toast::showCombo(Node* parent, const Vec2& position, float duration) {
    ++comboCount;
    if (comboCount < showComboLimit) return;
    log("combo show times:%d", comboCount);
    if (!parent) return;

    Node* combo = Node::create();
    combo->setAnchorPoint(Vec2(0.5f, 0.5f));
    combo->setPosition(position);
    parent->addChild(combo, 1000);
    combo->runAction(Sequence::create(DelayTime::create(duration), RemoveSelf::create()));

    Sprite* icon = Sprite::create(comboIconPicture());
    icon->setPosition(Vec2(-20, 0));
    combo->addChild(icon, 1);
    animateComboPart(icon, duration);

    Label* count = Label::createWithCharMap(kComboDigits, 32, 46, '.');
    if (!count) return;
    count->setString(std::to_string(comboCount));
    count->setAnchorPoint(Vec2(0.5f, 0.5f));
    count->setPosition(Vec2(icon->getContentSize().width / 2 + 20, 0));
    combo->addChild(count, 2);
    animateComboPart(count, duration);
}

void Toast::clearCombo() {
    comboCount = 0;
    log("clear comb times:%d", comboCount);
}
