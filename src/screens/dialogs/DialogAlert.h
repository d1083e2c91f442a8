// A confirmation dialog: an icon, a message, OK and Cancel. It takes every
// touch while it is open. OK runs the callback given at creation and closes
// the dialog; Cancel only closes it. Both act on the press.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
namespace ui {
class Button;
}
}  // namespace engine

class DialogAlert : public engine::Layer {
public:
    static DialogAlert* create(std::function<void()> onOk);
    bool init(std::function<void()> onOk);

    // The message (converted to UTF-8 where it is not already).
    void setText(const std::string& text);
    // The picture above the message.
    void setIcon(const std::string& name);

    std::string getText() const;
    engine::ui::Button* getOkButton() const { return m_ok; }
    engine::ui::Button* getCancelButton() const { return m_cancel; }
    engine::Sprite* getBackground() const { return m_background; }

    static constexpr const char* kBackground = "dialog/dialogBack.png";
    static constexpr const char* kOkImage = "dialog/buttonOk.png";
    static constexpr const char* kCancelImage = "dialog/buttonCancle.png";
    static constexpr const char* kDefaultIcon = "dialog/iconCat.png";
    static constexpr int kMessageTextId = 1008;

    using engine::Layer::init;

private:
    void onOkPressed();
    void onCancelPressed();

    std::function<void()> m_onOk;
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_icon = nullptr;
    engine::Label* m_message = nullptr;
    engine::ui::Button* m_ok = nullptr;
    engine::ui::Button* m_cancel = nullptr;
};
