// Builds node trees from layout files: readable JSON text (the files keep
// the ".csb" names the screens use). docs/layout-format.md describes the
// format. A file that cannot be read or is no layout gives null and the log
// line "LayoutLoader: cannot load <file>: <reason>"; smaller faults (a field
// of the wrong kind, an unknown node type, a missing picture) are logged and
// given their default, so the rest of the screen still loads.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine::ui {

class LayoutLoader {
public:
    // The file is an asset path resolved through FileUtils. Autoreleased.
    static Node* createNode(const std::string& file);
    // The same from text; `source` names it in log lines.
    static Node* createNodeFromString(const std::string& text, const std::string& source = "<text>");

    // Depth first, the root included; null when nothing matches.
    static Node* seekNodeByName(Node* root, const std::string& name);
    static Node* seekNodeByTag(Node* root, int tag);
    template <class T>
    static T* seekNodeByName(Node* root, const std::string& name) {
        return dynamic_cast<T*>(seekNodeByName(root, name));
    }
    template <class T>
    static T* seekNodeByTag(Node* root, int tag) {
        return dynamic_cast<T*>(seekNodeByTag(root, tag));
    }
};

}  // namespace engine::ui
