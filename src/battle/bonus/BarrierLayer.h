// The modal backdrop: a dimming colour layer over the whole window and a
// touch listener that takes every touch, so nothing drawn under it can be
// reached while it exists. Every modal screen adds one below its content.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
}  // namespace engine

class BarrierLayer : public engine::Layer {
public:
    static BarrierLayer* create();
    bool init() override;

    static constexpr unsigned char kDimGrey = 25;
    static constexpr unsigned char kDimOpacity = 125;

    engine::LayerColor* getDimLayer() const { return m_dim; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return m_listener; }

private:
    engine::LayerColor* m_dim = nullptr;                     // child
    engine::EventListenerTouchOneByOne* m_listener = nullptr;  // held by the dispatcher
};
