/*
 * Shows how long the video offer still cools down. The time of the last video is read once in
 * init, and each refresh works out the rest from the wall clock, so slow frames cannot make the
 * countdown drift. Reaching zero does not close the dialog; that is left to its buttons.
 */
#include "screens/main/WaitDialog.h"

#include "app/ButtonListenerAction.h"
#include "app/GameClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/main/FishFromVideo.h"
#include "screens/main/ModalBackdrop.h"
#include "screens/main/ResourceShow.h"
#include "screens/main/ScreenTexts.h"

using namespace engine;

namespace {
const char* const kClickSound = "music/button_click.mp3";
}

WaitDialog* WaitDialog::create() { return createAutoreleased<WaitDialog>(); }

bool WaitDialog::init() {
    if (!Layer::init()) return false;
    setName("WaitDialog");
    m_lastVideoTime = FishFromVideo::getInstance()->getLastPlayTime();
    // Placed below the layout, so the buttons are still reached before the backdrop takes the
    // touch.
    if (ModalBackdrop* backdrop = ModalBackdrop::create()) addChild(backdrop, -1);
    // the same plaque as the "coming soon" layer, with the countdown in it
    if (Node* root = ui::LayoutLoader::createNode("cbcsb/ComingSoonLayer.csb")) {
        root->setName("WaitDialogCsb");
        addChild(root);
        if (auto* title = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "soon_title"))
            title->setString(ScreenTexts::get(ScreenTexts::VideoTitle));
        m_countdown = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "soon_subtitle");
        if (auto* message = ui::LayoutLoader::seekNodeByName<ui::TextWidgetBase>(root, "soon_text"))
            message->setString(ScreenTexts::get(ScreenTexts::VideoWait));
        for (const char* name : {"btn_ok", "btn_close"}) {
            auto* button = ui::LayoutLoader::seekNodeByName<ui::Button>(root, name);
            if (!button) continue;
            if (std::string(name) == "btn_ok") button->setTitleText(ScreenTexts::get(ScreenTexts::Ok));
            ButtonListenerAction(button, [this] { close(); }, kClickSound);
        }
    }
    showLeft();
    scheduleUpdate();
    return true;
}

std::string WaitDialog::getCountdownText() const {
    const int64_t left = static_cast<int64_t>(m_lastVideoTime) + FishFromVideo::kCoolDown - GameClock::nowSeconds();
    // More than a full cool-down left means the clock now stands before the last video; that shows
    // "0:0", as a finished wait does. Ten seconds after the video, kCoolDown - 10 seconds are
    // left.
    if (left <= 0 || left > FishFromVideo::kCoolDown) return "0:0";
    return formatTime(0, static_cast<int>(left));
}

void WaitDialog::showLeft() {
    if (m_countdown) m_countdown->setString(getCountdownText());
}

void WaitDialog::update(float dt) {
    m_sinceShown += dt;
    if (m_sinceShown < 1.f) return;
    m_sinceShown = 0.f;
    showLeft();
}

void WaitDialog::close() {
    // A second tap must not remove the dialog twice. The extra reference keeps the object alive
    // while its parent lets go of it, until release.
    if (m_closing) return;
    m_closing = true;
    retain();
    removeFromParent();
    release();
}
