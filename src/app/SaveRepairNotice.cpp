/*
 * Tells the player once about a damaged save: showIfNeeded takes the pending repair, asks textFor
 * for the wording, and puts a panel and label under one node that fades in, waits, fades out and
 * removes itself.
 */
#include "app/SaveRepairNotice.h"

#include <cmath>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/DrawNode.h"
#include "engine/text/Label.h"
#include "services/GameText.h"

using namespace engine;

namespace {

constexpr float kCentreX = 360;
constexpr float kCentreY = 600;  // the open sky between the start button and the hills
constexpr float kTextWidth = 600;
constexpr float kPadding = 24;
constexpr float kCorner = 18;
constexpr float kShowSeconds = 6;

// A rounded rectangle centred on the origin, as one convex polygon.
void drawPanel(DrawNode* panel, float width, float height) {
    // Each corner gives seven points 15 degrees apart, 28 in all. For a width of 248, hw is 124 -
    // 18 = 106 and the first point lies at x = 106 + 18 = 124, the right edge. Width and height
    // must be at least twice kCorner, or the corner centres cross.
    std::vector<Vec2> points;
    const float hw = width / 2 - kCorner, hh = height / 2 - kCorner;
    // Counterclockwise from the top right, matching the 90 degrees added per corner; another order
    // would make the outline cross itself.
    const Vec2 centres[4] = {Vec2(hw, hh), Vec2(-hw, hh), Vec2(-hw, -hh), Vec2(hw, -hh)};
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= 6; ++step) {
            const float a = (corner * 90.f + step * 15.f) * 3.14159265f / 180.f;
            points.push_back(centres[corner] + Vec2(std::cos(a) * kCorner, std::sin(a) * kCorner));
        }
    }
    panel->drawPolygon(points.data(), static_cast<int>(points.size()), Color4F(0.12f, 0.08f, 0.2f, 0.82f), 2.f,
                       Color4F(1.f, 0.85f, 0.45f, 0.9f));
}

}  // namespace

std::string SaveRepairNotice::textFor(GameData::Repair repair) {
    const bool repaired = repair == GameData::Repair::Repaired;
    const int id = repaired ? kRepairedTextId : kRestartedTextId;
    std::string text = GameText::getInstance()->getText(id);
    if (text.empty()) {
        log("SaveRepairNotice: game text %d is missing", id);
        text = repaired ? "Your save was damaged and has been repaired." : "Your save could not be read; a new one was started.";
    }
    return text;
}

bool SaveRepairNotice::showIfNeeded(Node* parent) {
    // Tested before the repair is taken, so a call without a parent leaves the notice pending.
    if (!parent) return false;
    const GameData::Repair repair = GameData::takeRepairNotice();
    if (repair == GameData::Repair::None) return false;
    Label* label = Label::createWithSystemFont(textFor(repair), "", 30.f);
    if (!label) return false;
    // Set before the size is read below, so the panel is measured around the wrapped text.
    label->setMaxLineWidth(kTextWidth);
    label->setAlignment(TextHAlignment::Center);
    label->setColor(Color3B(255, 244, 214));

    Node* notice = Node::create();
    // Lets the fades on the parent node reach the panel and the label together.
    notice->setCascadeOpacityEnabled(true);
    notice->setPosition(kCentreX, kCentreY);
    const Size size = label->getContentSize();
    if (DrawNode* panel = DrawNode::create()) {
        // Short texts still get a panel 200 + 48 = 248 wide.
        drawPanel(panel, std::max(size.width, 200.f) + 2 * kPadding, size.height + 2 * kPadding);
        notice->addChild(panel);
    }
    label->setPosition(0, 0);
    notice->addChild(label);
    notice->setOpacity(0);
    parent->addChild(notice, 50, kTag);
    notice->runAction(Sequence::create(FadeIn::create(0.4f), DelayTime::create(kShowSeconds), FadeOut::create(0.6f),
                                       RemoveSelf::create()));
    return true;
}
