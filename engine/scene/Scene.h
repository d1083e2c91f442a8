// The root of what is on screen, and the plain full-screen layer.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A node the size of the design area whose origin is its bottom left.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace engine
