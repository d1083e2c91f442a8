/*
 * Tells the player about newly gained skin fragments in a chain of pop-ups that share a static
 * queue, parent and callback. show fills the queue and starts it; _show puts up the front pop-up;
 * its button removes it, and the resulting onExit calls _show again. When the queue is empty, the
 * parent is let go and the callback runs once. A second call of show replaces the parent and
 * callback but adds to whatever is still queued.
 */
#include "screens/skins/CatFragmentAddDialog.h"

#include <vector>

#include "battle/bonus/BarrierLayer.h"
#include "data/GameConfig.h"
#include "data/GameTemData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/DialogAction.h"
#include "services/GameText.h"

using namespace engine;

std::deque<RefPtr<CatFragmentAddDialog>> CatFragmentAddDialog::s_queue;
RefPtr<Node> CatFragmentAddDialog::s_parent;
std::function<void()> CatFragmentAddDialog::s_callback;

namespace {
const char* const kLayout = "cbcsb/CatFragmentAddDialog.csb";

// Returns the text unchanged when the part looked for is not in it.
std::string replaceFirst(const std::string& s, const std::string& what, const std::string& with) {
    const size_t at = s.find(what);
    if (at == std::string::npos) return s;
    return s.substr(0, at) + with + s.substr(at + what.size());
}

// A bitmap-font label in the place of a layout label, which is hidden.
Label* replaceLabel(Node* root, const std::string& name, const std::string& text, int width) {
    Node* old = ui::LayoutLoader::seekNodeByName(root, name);
    Label* label = Label::createWithBMFont("fnts/fnt.fnt", text, TextHAlignment::Center, width);
    if (!label) return nullptr;
    // The new label gets its own name, so a search for the old name still finds the hidden layout
    // label.
    label->setName(name + "_text");
    if (old) {
        label->setPosition(old->getPosition());
        label->setScale(old->getScale());
        label->setAnchorPoint(old->getAnchorPoint());
        old->setVisible(false);
        (old->getParent() ? old->getParent() : root)->addChild(label, old->getLocalZOrder());
    } else {
        root->addChild(label);
    }
    return label;
}
}  // namespace

// Fits the texts into the 140 units between kTextTop and kTextBottom and centres the block there.
// A missing text is left out, and so is its gap.
void CatFragmentAddDialog::stackTexts(Node* gain, Node* hint) {
    // the gain over the hint, as many lines as the words take, between the
    // fragment picture and the button; both shrink alike when they need more
    std::vector<Node*> texts;
    for (Node* n : {gain, hint})
        if (n) texts.push_back(n);
    if (texts.empty()) return;
    auto height = [](Node* n) { return n->getContentSize().height * n->getScale(); };
    float total = kTextGap * static_cast<float>(texts.size() - 1);
    for (Node* n : texts) total += height(n);
    const float room = kTextTop - kTextBottom;
    if (total > room) {
        // Only the texts shrink, the gaps keep their size. Heights of 100 and 80 with a gap of 8
        // make 188, over the room of 140, so the factor is (140 - 8) / (188 - 8), about 0.73.
        const float shrink = (room - kTextGap * static_cast<float>(texts.size() - 1)) /
                             (total - kTextGap * static_cast<float>(texts.size() - 1));
        for (Node* n : texts) n->setScale(n->getScale() * shrink);
        total = room;
    }
    // The top edge of the block: the middle is at -48, so a block 78 high starts at -9 and ends at
    // -87.
    float top = (kTextTop + kTextBottom) / 2.f + total / 2.f;
    for (Node* n : texts) {
        const float h = height(n);
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(Vec2(0.f, top - h / 2.f));
        top -= h + kTextGap;
    }
}

// Builds the pop-ups before resetting the fragment snapshot, because init reads the gain as the
// difference from the old one. If nothing was gained, the callback runs before this returns.
void CatFragmentAddDialog::show(Node* parent, std::function<void()> callback) {
    for (int sid : {2, 3}) {
        RefPtr<CatFragmentAddDialog> dialog(new CatFragmentAddDialog());
        dialog->release();  // the RefPtr holds the only reference
        if (dialog->init(sid)) s_queue.push_back(dialog);
    }
    GameTemData::getInstance()->resetCatFragment();
    s_parent = parent;
    s_callback = std::move(callback);
    _show();
}

void CatFragmentAddDialog::_show() {
    // a parent on its way off the screen shows nothing more (one not on the
    // screen yet gets its first pop-up with it)
    const bool leaving = !s_parent || (!s_parent->isRunning() && s_parent->getParent());
    if (!s_queue.empty() && leaving) s_queue.clear();
    if (s_queue.empty()) {
        s_parent = nullptr;
        if (s_callback) {
            // The callback is moved out and the static cleared before the call, so it cannot run
            // twice and may itself call show.
            auto callback = std::move(s_callback);
            s_callback = nullptr;
            callback();
        }
        return;
    }
    // This reference keeps the dialog alive between leaving the queue and being added to the
    // parent.
    RefPtr<CatFragmentAddDialog> dialog = s_queue.front();
    s_queue.pop_front();
    s_parent->addChild(dialog.get(), 10);
    // With cascading opacity on every node, fading the dialog fades its contents too. The fade and
    // the growth start from the opacity 0 and scale 0.3 that init sets.
    DialogAction::allNodeAction(dialog.get(), [](Node* n) { n->setCascadeOpacityEnabled(true); });
    dialog->runAction(Spawn::create(FadeIn::create(kShowTime), ScaleTo::create(kShowTime, 1.f)));
}

void CatFragmentAddDialog::clearQueue() {
    s_queue.clear();
    s_parent = nullptr;
    s_callback = nullptr;
}

CatFragmentAddDialog* CatFragmentAddDialog::create(int sid) { return createAutoreleased<CatFragmentAddDialog>(sid); }

bool CatFragmentAddDialog::init(int sid) {
    if (!Layer::init()) return false;
    m_sid = sid;
    setName("CatFragmentAddDialog");
    m_gained = GameTemData::getInstance()->getDiffFragment(sid);
    // No gain means no pop-up: the failed init keeps this skin out of the queue.
    if (m_gained == 0) return false;
    if (BarrierLayer* barrier = BarrierLayer::create()) {
        barrier->setScale(100.f);
        addChild(barrier, -1);
    }
    Node* root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        log("CatFragmentAddDialog: no layout \"%s\"", kLayout);
        return false;
    }
    root->setName("CatFragmentAddDialogCsb");
    root->setPosition(Vec2(360, 640));
    addChild(root);
    GameText* texts = GameText::getInstance();
    // replaceLabel copies the layout label's scale, so the wrapping width is enlarged to match:
    // 440 / 0.8 is 550, which covers 440 again at a scale of 0.8.
    Label* hint = replaceLabel(root, "bf_2", texts->getText(1009), static_cast<int>(kTextWidth / 0.8f));
    setScale(0.3f);
    setOpacity(0);
    CatSkin* skin = GameConfig::getInstance()->getCatSkinBySid(sid);
    const std::string name = skin ? texts->getText(skin->getName()) : "";
    Label* gain = replaceLabel(
        root, "bf_1", replaceFirst(replaceFirst(texts->getText(300), "%d", std::to_string(m_gained)), "%2d", name),
        static_cast<int>(kTextWidth));
    stackTexts(gain, hint);
    for (const char* image : {"i_2", "i_3"})
        if (Node* n = ui::LayoutLoader::seekNodeByName(root, image)) n->setVisible(false);
    if (Node* mine = ui::LayoutLoader::seekNodeByName(root, sid == 2 ? "i_2" : "i_3")) mine->setVisible(true);
    if (auto* ok = ui::LayoutLoader::seekNodeByName<ui::Button>(root, "b_1"))
        ok->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            // Removing the dialog triggers onExit, which brings the next pop-up; nothing else is
            // needed here.
            if (type == ui::Widget::TouchEventType::ENDED) removeFromParent();
        });
    return true;
}

void CatFragmentAddDialog::onExit() {
    // the next pop-up, or the callback (the dialog is still alive here)
    RefPtr<CatFragmentAddDialog> hold(this);
    _show();
    Layer::onExit();
}
