// Keeps a one-line caption inside the room its picture leaves: the text is
// drawn at its layout scale, or smaller when the words would run past
// `maxWidth` design points (a long English caption on a banner made for two
// Chinese characters).
#pragma once

namespace engine {
class Node;
}

// Sets the scale to `scale`, or to less so that the node's width fits.
void fitTextWidth(engine::Node* text, float maxWidth, float scale);
