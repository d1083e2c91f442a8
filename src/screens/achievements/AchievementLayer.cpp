/*
 * Builds the achievement screen and keeps its list in order. init loads the layout, creates the
 * rows and opens the dialog. From then on the rows drive the list: after a claim a row sends a
 * message with itself as the object, and exeMsg moves or removes it.
 */
#include "screens/achievements/AchievementLayer.h"

#include "app/TextFit.h"
#include "battle/bonus/BarrierLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "screens/achievements/AchievementBar.h"
#include "screens/dialogs/DialogAction.h"
#include "services/GameMusicTools.h"
#include "services/GameSounds.h"
#include "services/LocaleManager.h"

using namespace engine;

AchievementLayer* AchievementLayer::create() { return createAutoreleased<AchievementLayer>(); }

bool AchievementLayer::init() {
    if (!Layer::init()) return false;
    // The same name that the rows give as the target of their messages.
    setName("AchievementLayer");
    if (BarrierLayer* barrier = BarrierLayer::create()) {
        barrier->setScale(10.f);
        addChild(barrier);
    }
    Node* root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        log("AchievementLayer: %s cannot be loaded", kLayout);
        return false;
    }
    addChild(root);
    LocaleManager::getInstance()->translateUIContent("AchievementLayer", root, nullptr);
    // the caption stays between the banner's two stars
    if (Node* title = ui::LayoutLoader::seekNodeByName<Node>(root, "title_text"))
        fitTextWidth(title, kTitleWidth, title->getScale());
    m_list = ui::LayoutLoader::seekNodeByName<ui::ListView>(root, "l_0");
    if (auto* close = ui::LayoutLoader::seekNodeByName<ui::Button>(root, "b_gb"))
        close->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType t) {
            if (t != ui::Widget::TouchEventType::ENDED) return;
            GameMusicTools::getInstance()->playSoundEffect(GameSounds::kButtonClick, 0, false, 0.1f);
            DialogAction::closeDialog(this);
        });
    if (!m_list) log("AchievementLayer: no list \"l_0\" in %s", kLayout);
    // create returns null for a finished ladder, so the list can start with fewer than three rows.
    for (int t = 0; t < 3 && m_list; ++t)
        if (AchievementBar* bar = AchievementBar::create(static_cast<Achievement::TYPE>(t)))
            m_list->pushBackCustomItem(bar);
    DialogAction::openDialog(this);
    return true;
}

void AchievementLayer::exeMsg(MsgType type, int, Node* object) {
    // A null object or one that is not a widget gives null here, and the message is ignored.
    auto* row = dynamic_cast<ui::Widget*>(object);
    if (!m_list || !row) return;
    const ssize_t index = m_list->getIndex(row);
    // A negative index means the widget is not in this list.
    if (index < 0) return;
    switch (type) {
        case AchievementRemoved:
            // During a claim the row has retained itself, so this does not destroy it while its
            // button is still handling the touch.
            m_list->removeItem(index);
            break;
        case AchievementToEnd: {
            // removeItem gives up the list's reference; without this one the row could be
            // destroyed before it is added again.
            RefPtr<ui::Widget> hold(row);
            m_list->removeItem(index);
            m_list->pushBackCustomItem(row);
            const float scale = row->getScale();
            // The row starts at 80% of its scale and grows back in half a second, so 1.0 drops to
            // 0.8 and returns to 1.0.
            row->setScale(scale * 0.8f);
            row->runAction(ScaleTo::create(0.5f, scale));
            break;
        }
        default:
            break;
    }
}
