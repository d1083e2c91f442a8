// The bitmap font of dialog texts ("fnts/fnt.fnt"). When the font file is
// missing the text still shows, in the engine's fallback font at a similar
// size, and the gap is logged once.
#pragma once

#include <string>

#include "engine/text/Label.h"

class DialogFont {
public:
    static constexpr const char* kFile = "fnts/fnt.fnt";
    static engine::Label* create(const std::string& text, engine::TextHAlignment align, int lineWidth);
};
