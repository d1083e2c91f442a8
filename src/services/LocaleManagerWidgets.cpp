// The parts of the language service that change widgets (they need the
// engine's widget library, which the data library does not link).
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "services/LocaleManager.h"

using namespace engine;

// The first matching kind decides the call. With the plain files the function returns before a
// path is built, so the widget keeps its own picture.
void LocaleManager::translateStatic(Node* widget, const std::string& dir, const std::string& file) const {
    if (!widget || m_language.empty()) return;
    const std::string path = generatePath(dir, file);
    if (auto* image = dynamic_cast<ui::ImageView*>(widget)) {
        image->loadTexture(path);
    } else if (auto* button = dynamic_cast<ui::Button*>(widget)) {
        button->loadTextureNormal(path);
    } else if (auto* sprite = dynamic_cast<Sprite*>(widget)) {
        sprite->setTexture(path);
    }
}

void LocaleManager::translateUIContent(const std::string& screenName, Node* root,
                                       const std::map<std::string, std::string>* replacements) const {
    if (!root || m_language.empty()) return;
    for (const UILocaleInfo& row : m_uiRows) {
        if (row.name != screenName || row.type != "TextBMFont") continue;
        Node* node = findChildNode(root, row.path);
        // The cast gives null for a null node as well as for a node that is not a text widget, so
        // one test covers both.
        auto* text = dynamic_cast<ui::TextWidgetBase*>(node);
        if (!text) continue;  // a missing widget is skipped
        if (auto* bm = dynamic_cast<ui::TextBMFont*>(text)) {
            if (Label* label = bm->getVirtualRenderer()) {
                label->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
                label->setMaxLineWidth(400);
            }
        }
        std::string value = row.value;
        if (replacements) {
            for (const auto& [key, arg] : *replacements) {
                // A key matches anywhere in the path and the map is sorted: with keys "lv" and
                // "lvMax", the path "panel/lvMax" takes the argument of "lv". Without a match the
                // text is set as written, and a "%%" stays doubled because formatOne did not run.
                if (row.path.find(key) == std::string::npos) continue;
                value = formatOne(row.value, arg);
                break;
            }
        }
        text->setString(value);
    }
}
