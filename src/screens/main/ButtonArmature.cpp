/*
 * Loads armatures on demand and dresses menu buttons with them. ButtonArmature() gets its
 * animation from createScreenArmature(), which other screen code can call by itself, then lays a
 * ribbon and a label picture over it. A missing piece is left out and the rest is still added.
 */
#include "screens/main/ButtonArmature.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

using namespace engine;

Armature* createScreenArmature(const std::string& name) {
    auto* manager = ArmatureDataManager::getInstance();
    // Looking for registered data first means the export file is read once per name, not for each
    // button. When the file is absent too, create() is still called and its result goes to the
    // caller, who must test for null.
    if (!manager->getArmatureData(name)) {
        const std::string exportFile = "animation/" + name + "/" + name + ".ExportJson";
        if (FileUtils::getInstance()->isFileExist(exportFile)) manager->addArmatureFileInfo(exportFile);
    }
    return Armature::create(name);
}

void ButtonArmature(ui::Button* button, const std::string& text, const std::string& armatureName,
                    bool withBackground) {
    if (!button) return;
    // Positions below are in the button's own space, with the origin at its lower left corner, so
    // half the size is the centre.
    const Size size = button->getContentSize();
    if (Armature* armature = createScreenArmature(armatureName)) {
        armature->setPosition(size.width / 2, size.height / 2);
        armature->getAnimation()->play("Animation1");
        button->addChild(armature);
    }
    // An empty text ends the work here, so such a button gets its animation but neither ribbon nor
    // label.
    if (text.empty()) {
        log("ButtonArmature: no label for %s", button->getName().c_str());
        return;
    }
    const std::string labelFile = "res/btnText/" + text + ".png";
    if (withBackground) {
        if (Sprite* ribbon = Sprite::create("res/btnText/bg.png")) {
            ribbon->setAnchorPoint(Vec2(0.5f, 0.f));
            ribbon->setPosition(size.width / 2, 0);
            button->addChild(ribbon);
        }
        if (Sprite* label = Sprite::create(labelFile)) {
            label->setAnchorPoint(Vec2(0.5f, 0.f));
            // The label is added after the ribbon to be drawn over it, and sits 6% of the height
            // above the bottom edge: 6 units on a button 100 high. Without a ribbon it hangs the
            // same distance below the edge.
            label->setPosition(size.width / 2, 0.06f * size.height);
            label->setScale(1.1f);
            button->addChild(label);
        }
    } else if (Sprite* label = Sprite::create(labelFile)) {
        label->setAnchorPoint(Vec2(0.5f, 0.f));
        label->setPosition(size.width / 2, -0.06f * size.height);
        label->setScale(1.1f);
        button->addChild(label);
    }
}
