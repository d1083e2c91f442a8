/*
 * Presents three pets as a sliding row of cards, with a panel and one button for the pet in the
 * middle. A drag shifts the cards directly; on release onMoveOver works out the distance to a
 * resting place, update slides it off frame by frame, and only then is m_current chosen and the
 * panel refilled. m_remaining changes meaning on the way: during a drag it is the shift already
 * applied, after release the shift still to go. m_moving keeps new touches out until the slide
 * ends.
 */
#include "screens/pets/PetLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "data/PetManage.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "screens/guide/GameGuideLayer.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/store/PromptLayer.h"
#include "screens/weapons/WeaponLayer.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;
using namespace screenui;

namespace {
const char* const kLayout = "cbcsb/PetLayer.csb";
const char* const kClick = GameSounds::kButtonClick;
const char* const kFont = "fnts/fnt.fnt";

void click() {
    if (GameConfig::getInstance()->getSoundOn()) GameMusicTools::getInstance()->playSoundEffect(kClick, 0, false, 0.1f);
}
}  // namespace

PetLayer* PetLayer::create() { return createAutoreleased<PetLayer>(); }

bool PetLayer::init() {
    if (!Layer::init()) return false;
    setName("PetLayer");
    if (BarrierLayer* barrier = BarrierLayer::create()) addChild(barrier, -1);

    m_root = loadLayout("PetLayer", kLayout, "PetLayerCsb", "; the screen shows nothing but its backdrop");
    addChild(m_root, 2);

    setText(seek<ui::TextWidgetBase>(m_root, "bf_mz"), text(100));
    m_back = seek<ui::Button>(m_root, "b_fh");
    if (m_back)
        m_back->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            // Only the release of a tap counts. m_closing also makes the action button ignore taps
            // while the dialog closes.
            if (type != ui::Widget::TouchEventType::ENDED || m_closing) return;
            click();
            m_closing = true;
            DialogAction::closeDialog(this);
        });
    m_gold = seek<ui::TextWidgetBase>(m_root, "bf_jb");
    m_fish = seek<ui::TextWidgetBase>(m_root, "bf_yb");
    m_action = seek<ui::Button>(m_root, "b_0");
    if (m_action)
        m_action->addTouchEventListener(
            [this](Ref*, ui::Widget::TouchEventType type) { onGetButton(m_action, type); });
    m_petImage = seek<ui::ImageView>(m_root, "i_mz");
    m_goldIcon = seek<ui::ImageView>(m_root, "s_jb");
    m_fishIcon = seek<ui::ImageView>(m_root, "s_yb");
    m_price = seek<ui::TextWidgetBase>(m_root, "bf_jq");
    m_needLevel = seek<ui::TextWidgetBase>(m_root, "bf_dj");

    // the description wraps inside its panel
    Node* descPanel = seek<Node>(m_root, "p_ms");
    // drawn at 0.7: the lines are as wide as the panel once scaled
    const float descWidth = descPanel ? descPanel->getContentSize().width : 520.f;
    // Without the panel, 520 / 0.7 gives a wrap width of 742, which is drawn about 519 wide.
    m_desc = Label::createWithBMFont(kFont, "", TextHAlignment::Center, static_cast<int>(descWidth / 0.7f));
    if (m_desc) {
        m_desc->setScale(0.7f);
        m_desc->setName("desc_label");
        m_desc->setAnchorPoint(Vec2(0.5f, 0.5f));
        if (descPanel) {
            // The label hangs on m_root, so a panel nested deeper has its position taken through
            // world space; directly under m_root the two share one space.
            const Vec2 at = descPanel->getParent() && descPanel->getParent() != m_root
                                ? m_root->convertToNodeSpace(descPanel->getParent()->convertToWorldSpace(
                                      descPanel->getPosition()))
                                : descPanel->getPosition();
            m_desc->setPosition(at);
        }
        m_root->addChild(m_desc, 5);
    }

    setText(seek<ui::TextWidgetBase>(m_root, "bm_sd"), text(8));
    setText(seek<ui::TextWidgetBase>(m_root, "bm_sh"), text(7));
    m_speedValue = seek<ui::TextWidgetBase>(m_root, "bm_sd_num");
    m_atkValue = seek<ui::TextWidgetBase>(m_root, "bm_sh_num");
    // Hidden but still filled by updateUi, so showing them again needs no other change.
    show(m_speedValue, false);
    show(m_atkValue, false);
    m_atkBar = seek<ui::LoadingBar>(seek<Node>(m_root, "lb_0"), "lb_00");
    m_speedBar = seek<ui::LoadingBar>(seek<Node>(m_root, "lb_1"), "lb_10");

    // the bars are scaled to a little more than the strongest and fastest pet
    PetManage* pets = PetManage::getInstance();
    for (int k = 0; k < PetManage::kPets; ++k)
        if (Pet* pet = pets->getPet(k)) {
            m_maxAtk = std::max(m_maxAtk, pet->getAtk());
            m_maxSpeed = std::max(m_maxSpeed, pet->getSpeed());
        }
    // The result is cut to a whole number: a strongest attack of 45 gives 49, and that pet's bar
    // stands at 4500 / 49 = 91 percent. The fastest pet's bar ends near 87 percent.
    m_maxAtk = static_cast<int>(m_maxAtk * 1.1);
    m_maxSpeed = m_maxSpeed * 1.15f;

    for (int k = 0; k < 3; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "star_%d", k);
        m_stars[k] = seek<Node>(m_root, name);
        std::snprintf(name, sizeof name, "i_cwbj%d", k);
        m_cards[k] = seek<Node>(m_root, name);
    }

    // the carousel's touches: under the layout, nothing swallowed, so the
    // layout's buttons still work
    Layer* touches = Layer::create();
    touches->setName("PetTouchLayer");
    addChild(touches, 1);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    // A cancelled touch ends like a lifted finger, so the cards do not stay stranded between two
    // places.
    listener->onTouchCancelled = [this](Touch* t) { onTouchEnded(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, touches);

    // The order matters: this sets m_centerX, which updateScale measures from.
    setOriginalPosition();
    updateScale();
    updateUi();
    updateResText();
    scheduleUpdate();
    DialogAction::openDialog(this);
    return true;
}

void PetLayer::onEnter() {
    Layer::onEnter();
    // the tutorial's steps here, once the screen has popped in
    GameGuideLayer::addToScreen(m_root, "PetLayer", DialogAction::kTime + 0.1f);
}

void PetLayer::onExit() {
    // Reported on leaving the stage rather than in the back button's handler, so a screen taken
    // down another way reports too.
    tellClosed(m_closeFun, "PetLayer");
    Layer::onExit();
}

void PetLayer::setOriginalPosition() {
    if (!m_cards[0]) return;
    // The first card's place in the layout is the centre of the row. It must be read before any
    // card is shifted, so running this again after a slide would take a wrong centre. With
    // m_current at 1 the cards stand one spacing left, at the centre and one spacing right.
    m_centerX = m_cards[0]->getPositionX();
    for (int k = 0; k < 3; ++k)
        if (m_cards[k])
            m_cards[k]->setPositionX(m_centerX - static_cast<float>(m_current) * kSpacing + static_cast<float>(k) * kSpacing);
}

void PetLayer::updateScale() {
    for (Node* card : m_cards) {
        if (!card) continue;
        // Full size at the centre, half size at half of kFalloff, and nothing from kFalloff
        // outwards; the clamp below keeps a far card from being drawn mirrored by a negative
        // scale.
        const float s = (kFalloff - std::fabs(m_centerX - card->getPositionX())) / kFalloff;
        card->setScale(s > 0.f ? s : 0.f);
    }
}

void PetLayer::exeMove(float dx) {
    for (Node* card : m_cards)
        if (card) card->setPositionX(card->getPositionX() + dx);
}

bool PetLayer::onTouchBegan(Touch*) {
    // A touch during the slide is refused, because the reset below would wipe out the distance
    // still to go.
    if (m_moving) return false;
    m_remaining = 0.f;
    m_accumulated = 0.f;
    return true;
}

void PetLayer::onTouchMoved(Touch* touch) {
    m_accumulated += touch->getDelta().x;
    // Less than half a point of net sideways travel is treated as a tap; onMoveOver uses the same
    // limit.
    if (std::fabs(m_accumulated) < 0.5f) return;
    // the cards follow the finger up to 75 points beyond the first or the
    // last card, and stop there
    const float d = touch->getLocation().x - touch->getStartLocation().x;
    // With the first card centred, the row may go right by kOvershoot only, but left by two
    // spacings and kOvershoot.
    const float hi = kSpacing * static_cast<float>(m_current) + kOvershoot;
    const float lo = -kSpacing * static_cast<float>(2 - m_current) - kOvershoot;
    const float target = std::clamp(d, lo, hi);
    // The target is measured from where the touch began, so only the part not yet applied is
    // moved: at 40 points with 30 applied, the cards move 10 more.
    const float dx = target - m_remaining;
    if (dx == 0.f) return;
    m_remaining += dx;
    exeMove(dx);
    updateScale();
}

void PetLayer::onTouchEnded(Touch*) { onMoveOver(); }

void PetLayer::onMoveOver() {
    if (std::fabs(m_accumulated) < 0.5f) return;
    m_moving = true;
    // r is how far the drag went past the last whole spacing. A pull beyond either end leaves at
    // most kOvershoot, under the limit of kOvershoot + 10, so it springs back and never turns to a
    // card that does not exist. Keep that margin when changing either number.
    const float r = std::fabs(std::fmod(m_remaining, kSpacing));
    const float sign = m_remaining > 0.f ? 1.f : -1.f;
    if (r > kOvershoot + 10.f)
        m_remaining = sign * (kSpacing - r);  // finish the turn
    else
        m_remaining = -sign * r;  // spring back
}

void PetLayer::update(float dt) {
    if (!m_moving) return;
    // The slide speeds up as it runs: a value of 2 with a dt of 0.1 becomes 2 * 1.2 = 2.4. The
    // step takes its direction from m_remaining.
    m_acceleration = m_acceleration * (m_acceleration * dt + 1.f);
    const float step = std::copysign(dt * kSnapSpeed * (m_acceleration + 1.f), m_remaining);
    if (std::fabs(step) < std::fabs(m_remaining)) {
        exeMove(step);
        updateScale();
        m_remaining -= step;
        return;
    }
    // A step that would reach or pass the target is replaced by the exact rest, so rounding and
    // long frames do not build up an offset.
    exeMove(m_remaining);
    updateScale();
    m_remaining = 0.f;
    m_moving = false;
    m_previous = m_current;
    if (m_cards[2]) {
        // At rest on card c the third card is at m_centerX + (2 - c) spacings. With m_centerX at
        // half a spacing and c = 1, that is 1.5 + 0.2 = 1.7, cut to 1, and 2 - 1 = 1. This works
        // while m_centerX lies between 0 and less than 0.8 of a spacing, which a layout change
        // must respect.
        const int centred = 2 - static_cast<int>((m_cards[2]->getPositionX() + 0.2f * kSpacing) / kSpacing);
        m_current = std::clamp(centred, 0, 2);
    }
    // Put back so that the next slide starts as slowly as this one did.
    m_acceleration = kBaseAcceleration;
    updateUi();
}

void PetLayer::updateUi() {
    Pet* pet = PetManage::getInstance()->getPet(m_current);
    if (!pet) {
        log("err     ========== PetLayer::updateUi()  data is null! ");
        return;
    }
    if (m_speedBar) m_speedBar->setPercent(m_maxSpeed > 0.f ? pet->getSpeed() * 100.f / m_maxSpeed : 0.f);
    // Multiplied before the whole-number division: 30 of 49 gives 3000 / 49 = 61, where dividing
    // first would give 0.
    if (m_atkBar) m_atkBar->setPercent(m_maxAtk > 0 ? static_cast<float>(pet->getAtk() * 100 / m_maxAtk) : 0.f);
    setText(m_speedValue, std::to_string(static_cast<int>(pet->getSpeed() * 100.f)));
    setText(m_atkValue, std::to_string(pet->getAtk()));

    if (m_petImage) m_petImage->loadTexture("res/pet/" + pet->getStyleIcon());
    if (m_desc) m_desc->setString(GameText::getInstance()->getText(pet->getDesc()));
    // A pet with two stars lights the first two nodes; three is the most the row can show.
    for (int k = 0; k < 3; ++k) show(m_stars[k], k < pet->getStar());

    PetManage* pets = PetManage::getInstance();
    // An owned pet has no price or level to show, so this branch hides them and returns. The
    // button picture tells what a tap will do: stop or start following.
    if (pets->isUnlock(m_current)) {
        if (m_action) {
            m_action->loadTextureNormal(pets->isFollow(m_current) ? "res/pet/stay.png" : "res/pet/set.png");
            m_action->setTouchEnabled(true);
            m_action->setBright(true);
        }
        show(m_price, false);
        show(m_goldIcon, false);
        show(m_fishIcon, false);
        show(m_needLevel, false);
        return;
    }
    if (m_action) {
        m_action->loadTextureNormal("res/pet/get.png");
        // The button stays live even when the pet cannot be bought yet, since the tap is what
        // brings up the reason.
        m_action->setTouchEnabled(true);
        m_action->setBright(true);
    }
    setText(m_price, std::to_string(static_cast<int>(pet->getPrice())));
    show(m_price, true);
    if (pet->getPriceType() == GameItems::Gold) {
        show(m_goldIcon, true);
        show(m_fishIcon, false);
    } else if (pet->getPriceType() == GameItems::Fish) {
        show(m_fishIcon, true);
        show(m_goldIcon, false);
    }
    // a pet above the player's level says from which level it can be bought
    if (m_needLevel) {
        setText(m_needLevel, replaceFirstNumber(text(6), pet->getNeedLv()));
        show(m_needLevel, !pet->isLevelEnough());
    }
}

void PetLayer::updateResText() { showPurse(m_gold, m_fish); }

void PetLayer::exeMsg(MsgType type, int, Node*) {
    if (type == ResourceChanged) updateResText();
}

void PetLayer::onGetButton(Node*, ui::Widget::TouchEventType type) {
    if (type != ui::Widget::TouchEventType::ENDED || m_closing) return;
    click();
    PetManage* pets = PetManage::getInstance();
    Pet* pet = pets->getPet(m_current);
    if (!pet) return;
    if (pets->isUnlock(m_current)) {
        if (pets->isFollow(m_current))
            pets->setUnFollow();
        else
            pets->setFollow(m_current);
    } else {
        // The first check that fails picks the prompt: fish, then gold, then level. A player short
        // of both gold and level is told about the gold first.
        PromptLayer* prompt = nullptr;
        if (!pet->isFishEnough())
            prompt = PromptLayer::create(PromptLayer::Fish, text(1001));
        else if (!pet->isGoldEnough())
            prompt = PromptLayer::create(PromptLayer::Gold, text(1000));
        else if (!pet->isLevelEnough())
            prompt = PromptLayer::create(PromptLayer::Notice, replaceFirstNumber(text(1002), pet->getNeedLv()));
        if (prompt) {
            addChild(prompt, kPromptZ);
            return;
        }
        pets->setUnlock(m_current);
    }
    // Refills the button and price for the new state; the purse labels are not touched here, but
    // by updateResText on ResourceChanged.
    updateUi();
    NodeMsg::sendMsg("", ResourceChanged, 0, nullptr);
}
