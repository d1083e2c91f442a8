// The layout reader on any text: a node tree or null with a log line, never
// a crash, a hang or a leak; the tree it builds can be searched and laid out.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/ui/LayoutLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::Node* root = engine::ui::LayoutLoader::createNodeFromString(text, "csb/fuzz.csb")) {
        engine::ui::LayoutLoader::seekNodeByName(root, "Panel_1");
        engine::ui::LayoutLoader::seekNodeByTag(root, 1);
        root->getBoundingBox();
    }
    fuzzsupport::drain();
    return 0;
}
