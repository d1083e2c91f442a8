#include "engine/ui/LayoutSpecialNodes.h"

#include "engine/base/Log.h"

namespace engine::ui::detail {

// Stand-ins until the armature and particle nodes can be built here: a plain
// node keeps the name, position and children so lookups still work.
Node* createArmatureNode(const nlohmann::json& desc, const std::string& source) {
    log("LayoutLoader: %s: armature nodes are not available yet; using a plain Node", source.c_str());
    return Node::create();
}

Node* createParticleNode(const nlohmann::json& desc, const std::string& source) {
    log("LayoutLoader: %s: particle nodes are not available yet; using a plain Node", source.c_str());
    return Node::create();
}

}  // namespace engine::ui::detail
