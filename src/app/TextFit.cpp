/*
 * Shrinks a node that would be too wide: width 300 at scale 1 with room for 150 gets 0.5.
 */
#include "app/TextFit.h"

#include <algorithm>

#include "engine/scene/Node.h"

void fitTextWidth(engine::Node* text, float maxWidth, float scale) {
    if (!text) return;
    const float width = text->getContentSize().width;
    if (width > 0.f && maxWidth > 0.f && width * scale > maxWidth) scale = maxWidth / width;
    text->setScale(std::max(scale, 0.f));
}
