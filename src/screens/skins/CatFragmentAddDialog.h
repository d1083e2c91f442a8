// The pop-ups the cat home opens with: one per skin (2, then 3) whose
// fragments grew since the last look, saying how many were gained. They are
// shown one after the other, each closed by its button; then the callback
// runs.
#pragma once

#include <deque>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

class CatFragmentAddDialog : public engine::Layer {
public:
    // Queues a pop-up for every skin with new fragments, takes a new
    // fragment snapshot and shows the first pop-up on the parent.
    static void show(engine::Node* parent, std::function<void()> callback);
    // The next pop-up, or the callback once none is left.
    static void _show();
    static CatFragmentAddDialog* create(int sid);
    bool init(int sid);
    void onExit() override;

    int getSid() const { return m_sid; }
    int getGained() const { return m_gained; }
    // Pop-ups still waiting behind the one on screen.
    static size_t queued() { return s_queue.size(); }
    // Drops what is waiting (tests).
    static void clearQueue();

    static constexpr float kShowTime = 0.5f;
    // the room of the two texts, round the pop-up's centre: as wide as the
    // panel less its rim, from under the fragment picture to over the button
    static constexpr float kTextWidth = 440.f;
    static constexpr float kTextTop = 22.f;
    static constexpr float kTextBottom = -118.f;
    static constexpr float kTextGap = 8.f;
    // Lays the gain and the hint out one over the other inside that room.
    static void stackTexts(engine::Node* gain, engine::Node* hint);

private:
    int m_sid = 0;
    int m_gained = 0;
    static std::deque<engine::RefPtr<CatFragmentAddDialog>> s_queue;
    static engine::RefPtr<engine::Node> s_parent;
    static std::function<void()> s_callback;
};
