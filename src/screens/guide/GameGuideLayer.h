// The tutorial on top of a screen. A screen that takes part adds one of these
// over itself, named after the screen; the layer reads the saved step and, by
// the step's kind, darkens the screen around a lit hole and points the cat
// claw at a widget the player must tap (touches anywhere else are refused),
// asks for a roll of the weapon carousel, or shows a dialog whose lines type
// themselves out. Done steps move the saved step on at once; the layer goes
// on with the next step in place until a step for another screen, or the
// end, removes it.
#pragma once

#include <functional>
#include <string>

#include "data/GameGuideInfo.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class ClippingNode;
class DrawNode;
class EventListenerTouchOneByOne;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class GameGuideLayer : public engine::Layer {
public:
    static constexpr const char* kName = "GameGuideLayer";

    // A layer for the screen `sceneName`; it removes itself at once when the
    // saved step has nothing for that screen.
    static GameGuideLayer* create(const std::string& sceneName);
    // A layer for `sceneName` added to `parent` at z 100 after `delay`
    // seconds (a screen that pops in first), unless parent has one by then.
    static void addToScreen(engine::Node* parent, const std::string& sceneName, float delay);
    bool init(const std::string& sceneName);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Called with the screen name when the layer leaves (the battle resumes
    // its monsters this way).
    void setEndCallback(std::function<void(const std::string&)> callback) { m_endCallback = std::move(callback); }
    const std::string& getSceneName() const { return m_sceneName; }

    // Handles the saved step.
    void checkGuideSidEvent();
    // Step + 1, saved at once.
    static void setNextGuideSid();
    // The saved step (decoded).
    static int currentGuideSid();
    static void saveGuideSid(int sid);

    // Whether a layer created now for the screen `sceneName` would have a
    // step to show (false: it would remove itself at once).
    static bool hasStepFor(const std::string& sceneName);
    // Where a tutorial broken off on another screen (the game closed there)
    // goes on when the hub opens: a step of a screen the hub opens (weapons,
    // upgrade, pets) goes back to the hub's step that leads there; a step of
    // a won level's win screen goes on to the step after it; a step of the
    // map or a level panel goes back to the hub's step that leads there, or,
    // on the map's way home, on to the hub's next step. Other steps stay.
    static int resumeStepOnHub(int sid);
    // A won level whose battle left some of its tutorial steps unmet (no
    // monster shot, no bullet shot down in time) goes on to its win screen's
    // steps: star 1, levels 1-3.
    static void passUnreachedBattleSteps(int star, int level);

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    // "a|b|-1|c" from `from`: each piece a child of that name, "-1" the parent.
    static engine::Node* findNode(engine::Node* from, const std::string& path);
    bool isTouchInsideClaw(engine::Touch* touch) const;
    void dialogShowOver(bool show);
    void startChatFont();
    void whileCharFont(engine::Node* label);
    void moveChatPic(const std::string& pic);
    void releaseAvgPos();

    // For tests and drivers: what the layer shows now.
    engine::Node* getFinger() const { return m_finger.get(); }
    engine::Node* getDialogLayer() const { return m_dialogLayer; }
    engine::ClippingNode* getMask() const { return m_mask; }
    engine::DrawNode* getLightSpot() const { return m_spot; }
    engine::Node* getTarget() const { return m_target.get(); }
    int getDialogId() const { return m_dialogId; }
    engine::Label* getLineLabel() const { return m_lineLabel; }
    bool isBusy() const { return m_busy; }
    // The world point the claw points at (the centre of the lit hole); false
    // when no finger is shown.
    bool getPointedSpot(engine::Vec2& out) const;

    static engine::Node* createFingerSprite(const engine::Vec2& offset);

protected:
    ~GameGuideLayer() override;

private:
    void buildMask();
    void buildDialogLayer();
    void removeSelfLater();
    void endLayer(bool advance);
    void dropTargetListener();
    void restoreTargetZ();
    // A tap or swipe step is done: its target goes back as it was, and the
    // guide moves on to the next step.
    void finishTargetStep();
    // True while the step waits for its hidden widget to show (checked again
    // shortly, for a few seconds at most).
    bool waitUntilShown(engine::Node* target);
    void handleTapTarget(const GameGuideInfo& step);
    void handleTapSpot(const GameGuideInfo& step);
    void handleSwipe(const GameGuideInfo& step);
    void handleDialog(const GameGuideInfo& step);
    void placeSpot(const engine::Vec2& world, float radius);
    // The hole on the target a tap step waits on, sized to show all of it.
    void placeSpot(engine::Node* target);
    void pinToDesignArea();
    void tapTargetEnded(engine::Touch* touch);
    void swipeEnded(engine::Touch* touch);
    void runSwipeHint(bool leftward);
    engine::Rect targetWorldRect() const;
    void showLine(const std::string& text, size_t bytes);

    std::string m_sceneName;
    std::function<void(const std::string&)> m_endCallback;
    engine::ClippingNode* m_mask = nullptr;
    engine::DrawNode* m_spot = nullptr;
    engine::Node* m_dialogLayer = nullptr;
    engine::RefPtr<engine::Node> m_finger;
    int m_dialogId = 0;
    bool m_busy = false;
    bool m_removing = false;
    engine::Label* m_lineLabel = nullptr;
    engine::Label* m_nameLabel = nullptr;
    engine::Label* m_tipLabel = nullptr;
    engine::ClippingNode* m_showOver = nullptr;
    engine::Sprite* m_claw = nullptr;
    engine::Vec2 m_swipeStart;
    size_t m_typed = 0;  // bytes of the line shown so far
    float m_hiddenWait = 0.f;  // how long the step has waited for its widget to show
    std::string m_line;
    // the widget a tap or swipe step waits on, and its listener
    engine::RefPtr<engine::Node> m_target;
    int m_targetZ = 0;
    bool m_targetRaised = false;
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_targetListener;
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_listener;
};
