// Builds node trees from layout files: readable JSON text (the files keep
// the ".csb" names the screens use). docs/layout-format.md describes the
// format. A file that cannot be read or is no layout gives null and the log
// line "LayoutLoader: cannot load <file>: <reason>"; smaller faults (a field
// of the wrong kind, an unknown node type, a missing picture) are logged and
// given their default, so the rest of the screen still loads.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine::ui {

// One asset a layout names, as the loader reads it.
struct LayoutAsset {
    enum class Kind {
        Picture,     // a picture file
        Frame,       // a frame of the sprite-frame cache ("#name" in the file)
        Font,        // a TrueType font file of a text or a button title
        BitmapFont,  // a bitmap font (".fnt")
        CharMap,     // the picture of a character-map text
        Layout,      // another layout file, built in place of the node
        Armature,    // an armature export; `armature` is the armature's name
        Particle,    // a particle system
    };
    Kind kind = Kind::Picture;
    std::string name;      // the asset path, or the frame's name without "#"
    std::string layout;    // the file that names it (an included file names its own)
    std::string node;      // the naming node's name ("" when it has none)
    std::string field;     // the field, e.g. "normal", "backgroundImage", "charMap"
    std::string armature;  // Armature: the armature's name in the export
};

class LayoutLoader {
public:
    // The file is an asset path resolved through FileUtils. Autoreleased.
    static Node* createNode(const std::string& file);
    // The same from text; `source` names it in log lines.
    static Node* createNodeFromString(const std::string& text, const std::string& source = "<text>");

    // Every asset the file and the files it includes name, in reading
    // order, read as createNode reads them (the nodes are built, then let
    // go). False, with the reason in `error`, when the file itself cannot be
    // read; what its included files lack is in the list, for the caller to
    // look up.
    static bool listAssets(const std::string& file, std::vector<LayoutAsset>& out, std::string* error = nullptr);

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
