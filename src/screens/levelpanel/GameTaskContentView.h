// What the pre-battle panel shows. A normal level: the level number, the
// stars won, the clearing reward, the level's warning line, the extra tasks
// with their rewards and completion marks on a second tab, and the worn
// weapons. A gift level: a simpler panel without task lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/GameRecords.h"
#include "engine/ui/Layout.h"

namespace engine::ui {
class ImageView;
class ListView;
class TextWidgetBase;
}  // namespace engine::ui

class GameTaskContentView : public engine::ui::Layout {
public:
    using ClickHandler = std::function<void(engine::Ref*)>;

    virtual bool init(const TollgatePosition& position);
    // Wires the start and close buttons to the click handler.
    virtual void start() = 0;

    void setClickHandler(ClickHandler handler) { m_clickHandler = std::move(handler); }
    engine::Node* getLayoutRoot() const { return m_root; }

    // A localised picture (language/dir/file.png) on an image view, a
    // button or a sprite; nothing changes with the plain language.
    static void translateStatic(engine::Node* widget, const std::string& dir, const std::string& file);

    // How wide a task row's text runs on screen (its label is drawn scaled
    // down): clear of the reward's coin and of the wider DONE stamp that
    // takes its corner, on this panel, the pause layer and the win layer.
    static constexpr float kTaskTextWidth = 370.f;

    // A task row's text after its number, "2. Win within 39 seconds" or
    // "2、39秒内通关": no digit of the text runs into the number.
    static std::string numberedTask(int number, const std::string& text);

    // The level's warning or condition under the clearing reward ("Keep the
    // hostages safe: ..."), centred and wrapped to kAlertWidth on screen so
    // a long one stays inside the panel, here and on the win layer.
    static constexpr float kAlertWidth = 500.f;
    static void showAlert(engine::ui::TextWidgetBase* alert, const std::string& text);

protected:
    void wire(engine::Node* parent);

    ClickHandler m_clickHandler;
    engine::Node* m_root = nullptr;
    TollgatePosition m_position;
};

class GameTaskContentView_Normal : public GameTaskContentView {
public:
    static GameTaskContentView_Normal* create(const TollgatePosition& position);
    bool init(const TollgatePosition& position) override;
    void start() override;
    void onEnter() override;
    void onExit() override;

    void tabChanged(engine::Node* sender, engine::ui::Widget::TouchEventType type);
    void initTaskData();
    void initNormalList();
    void initListView();
    void initStar();
    void initWeapons();

    const std::vector<GameTaskDesc>& getTaskDescs() const { return m_descs; }
    bool isNormalPanelShown() const;

private:
    engine::ui::ImageView* m_bg = nullptr;
    engine::ui::Widget* m_normalPanel = nullptr;
    engine::ui::ListView* m_normalList = nullptr;
    engine::ui::Widget* m_extraPanel = nullptr;
    engine::ui::ListView* m_extraList = nullptr;
    std::vector<GameTaskDesc> m_descs;
};

class GameTaskContentView_Gift : public GameTaskContentView {
public:
    static GameTaskContentView_Gift* create(const TollgatePosition& position);
    bool init(const TollgatePosition& position) override;
    void start() override;

private:
    engine::ui::Widget* m_gift = nullptr;
};
