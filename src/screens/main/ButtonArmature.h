// The decoration of the hub's small menu buttons: an animated armature over
// the button and its label picture ("res/btnText/<text>.png") on a ribbon.
#pragma once

#include <string>

namespace engine {
class Armature;
}
namespace engine::ui {
class Button;
}

// The armature of that name, its export ("animation/<name>/<name>.ExportJson")
// loaded first when needed; null (logged) when there is none.
engine::Armature* createScreenArmature(const std::string& name);

void ButtonArmature(engine::ui::Button* button, const std::string& text, const std::string& armature,
                    bool withBackground);
