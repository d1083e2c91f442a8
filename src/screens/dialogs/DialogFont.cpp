/*
 * Makes a dialog label from the bitmap font, or from the system font if that fails.
 */
#include "screens/dialogs/DialogFont.h"

#include "engine/base/Log.h"

using namespace engine;

Label* DialogFont::create(const std::string& text, TextHAlignment align, int lineWidth) {
    if (Label* label = Label::createWithBMFont(kFile, text, align, lineWidth)) return label;
    static bool reported = false;
    if (!reported) {
        log("DialogFont: %s is missing, dialog texts use the fallback font", kFile);
        reported = true;
    }
    // This call takes no width or alignment, so both are set afterwards to keep the same wrapping.
    Label* label = Label::createWithSystemFont(text, "", 30.f);
    if (label) {
        label->setMaxLineWidth(static_cast<float>(lineWidth));
        label->setAlignment(align);
    }
    return label;
}
