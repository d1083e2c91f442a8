/*
 * Gives the screens small helpers that tolerate absent parts: label and visibility setters skip
 * null nodes, and a layout that fails to load becomes an empty named node, so callers can go on
 * adding and searching it.
 */
#include "screens/dialogs/ScreenUi.h"

#include "data/GameConfig.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"
#include "screens/main/ResourceShow.h"
#include "services/GameText.h"

using namespace engine;

namespace screenui {

std::string text(int id) { return GameText::getInstance()->getText(id); }

void setText(ui::TextWidgetBase* label, const std::string& s) {
    if (label) label->setString(s);
}

void show(Node* node, bool on) {
    if (node) node->setVisible(on);
}

void showPurse(ui::TextWidgetBase* gold, ui::TextWidgetBase* fish) {
    GameConfig* config = GameConfig::getInstance();
    setText(gold, moneyToString(config->getCurrentGold()));
    setText(fish, moneyToString(config->getCurrentFish()));
}

Node* loadLayout(const std::string& screen, const std::string& file, const std::string& name,
                 const std::string& consequence) {
    Node* root = ui::LayoutLoader::createNode(file);
    if (!root) {
        log("%s: no layout \"%s\"%s", screen.c_str(), file.c_str(), consequence.c_str());
        root = Node::create();
    }
    root->setName(name);
    return root;
}

void swallowTouches(Node* screen) {
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch, which the swallow flag then keeps from listeners further
    // down.
    swallow->onTouchBegan = [](Touch*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, screen);
}

void tellClosed(std::function<void(const std::string&)>& closeFun, const std::string& name) {
    if (!closeFun) return;
    // The callback is copied and the original cleared before the call, so a nested call finds it
    // empty and tells nobody twice. The copy also survives if the callback destroys the screen
    // that owned the original.
    auto fn = closeFun;
    closeFun = nullptr;
    fn(name);
}

}  // namespace screenui
