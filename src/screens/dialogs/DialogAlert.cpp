/*
 * Builds a modal question box and answers its two buttons. Creation dims the screen, blocks
 * touches below, then lays out icon, buttons and message relative to the background's size. A
 * press on either button ends in the dialog leaving its parent, with the stored callback run first
 * for OK. The child pointers are plain ones; the scene tree holds the nodes.
 */
#include "screens/dialogs/DialogAlert.h"

#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "screens/dialogs/DialogFont.h"
#include "screens/dialogs/ScreenUi.h"
#include "screens/dialogs/ToUtf8.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/GameText.h"

using namespace engine;

namespace {
const char* const kClick = GameSounds::kButtonClick;
constexpr float kButtonInset = 140.f;
constexpr float kButtonY = 80.f;
constexpr int kLineWidth = 430;

void click() {
    // The setting is read at each click, so a change made by the OK callback already counts for
    // that press.
    if (GameConfig::getInstance()->getSoundOn())
        GameMusicTools::getInstance()->playSoundEffect(kClick, 0, false, 0.1f);
}
}  // namespace

DialogAlert* DialogAlert::create(std::function<void()> onOk) {
    auto* dialog = new DialogAlert();
    if (dialog->init(std::move(onOk))) {
        dialog->autorelease();
        return dialog;
    }
    // A failed init gives back the reference that new created; the caller gets null.
    dialog->release();
    return nullptr;
}

bool DialogAlert::init(std::function<void()> onOk) {
    if (!Layer::init()) return false;
    m_onOk = std::move(onOk);

    addChild(BarrierLayer::create(), -1);  // dims what is under the dialog
    screenui::swallowTouches(this);

    const Size win = Director::getInstance()->getWinSize();
    m_background = Sprite::create(kBackground);
    if (!m_background) {
        log("DialogAlert: missing %s, the dialog has a bare frame", kBackground);
        // An empty sprite with a fixed size stands in, because everything below is placed from the
        // background's size. At 560 by 520 the icon sits at y 353.6, the message at y 187.2 and
        // the buttons at x 140 and 420.
        m_background = Sprite::create();
        m_background->setContentSize(Size(560, 520));
    }
    m_background->setPosition(win.width / 2, win.height / 2);
    addChild(m_background);
    const Size back = m_background->getContentSize();

    m_icon = Sprite::create();
    m_icon->setPosition(back.width / 2, 0.68f * back.height);
    m_background->addChild(m_icon);

    m_ok = ui::Button::create(kOkImage);
    m_ok->setName("dialog_ok");
    m_ok->setPosition(Vec2(kButtonInset, kButtonY));
    m_ok->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::BEGAN) onOkPressed();
    });
    m_background->addChild(m_ok);

    m_cancel = ui::Button::create(kCancelImage);
    m_cancel->setName("dialog_cancel");
    m_cancel->setPosition(Vec2(back.width - kButtonInset, kButtonY));
    m_cancel->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::BEGAN) onCancelPressed();
    });
    m_background->addChild(m_cancel);

    m_message = DialogFont::create("", TextHAlignment::Center, kLineWidth);
    m_message->setPosition(back.width / 2, 0.36f * back.height);
    m_background->addChild(m_message);

    // The defaults come last because both setters do nothing until their child exists.
    setIcon(kDefaultIcon);
    setText(GameText::getInstance()->getText(kMessageTextId));
    return true;
}

void DialogAlert::setText(const std::string& text) {
    if (m_message) m_message->setString(toUtf8(text.c_str()));
}

std::string DialogAlert::getText() const { return m_message ? m_message->getString() : std::string(); }

void DialogAlert::setIcon(const std::string& name) {
    if (!m_icon) return;
    m_icon->setTexture(name);
}

void DialogAlert::onOkPressed() {
    RefPtr<DialogAlert> hold(this);  // the callback may close the screen under us
    if (m_onOk) m_onOk();
    // The callback may already have taken the dialog off its parent, so the parent is checked
    // again before removal.
    if (getParent()) removeFromParent();
    click();
}

void DialogAlert::onCancelPressed() {
    // Removal may drop the last other reference, so this one keeps the object alive until the
    // method returns.
    RefPtr<DialogAlert> hold(this);
    click();
    if (getParent()) removeFromParent();
}
