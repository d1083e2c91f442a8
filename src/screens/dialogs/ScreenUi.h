// The set-up the meta screens (weapons, pets, the cat home and their
// dialogs) share: the screen's layout loaded or, without its file, an empty
// node in its place; lookups and captions in it; and the listener that keeps
// every touch from what lies under the screen.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/LayoutLoader.h"

namespace engine {
class Node;
namespace ui {
class TextWidgetBase;
}
}  // namespace engine

namespace screenui {

// The node of that name and type under `root`; null without a root.
template <class T = engine::Node>
T* seek(engine::Node* root, const std::string& name) {
    return root ? engine::ui::LayoutLoader::seekNodeByName<T>(root, name) : nullptr;
}

// The game text of that id.
std::string text(int id);
// The label's string, when the label is there.
void setText(engine::ui::TextWidgetBase* label, const std::string& s);
void show(engine::Node* node, bool on);
// The purse: the player's gold and fish, written as the hub's bar writes them.
void showPurse(engine::ui::TextWidgetBase* gold, engine::ui::TextWidgetBase* fish);

// The layout of `screen` read from `file` and named `name` (not yet added).
// Without the file: the log line `screen: no layout "file"` followed by
// `consequence`, and an empty node.
engine::Node* loadLayout(const std::string& screen, const std::string& file, const std::string& name,
                         const std::string& consequence);

// Every touch on the screen is taken: nothing under it reacts.
void swallowTouches(engine::Node* screen);

// Tells the closing callback, once, that the screen `name` is gone.
void tellClosed(std::function<void(const std::string&)>& closeFun, const std::string& name);

}  // namespace screenui
