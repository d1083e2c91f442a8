// One row of the friends' list: "csb/rankitem_1.csb" as the child
// "ranknode", and the widgets the list fills (RankCellWidgets, the cell's
// user data, found once per cell).
#pragma once

#include <memory>

#include "engine/ui/TableView.h"

namespace engine {
class Sprite;
namespace ui {
class TextBMFont;
}
}  // namespace engine

struct RankCellWidgets {
    engine::ui::TextBMFont* nameLabel = nullptr;   // "BitmapFontLabel_name"
    engine::ui::TextBMFont* scoreLabel = nullptr;  // "BitmapFontLabel_score"
    engine::ui::TextBMFont* rankLabel = nullptr;   // "BitmapFontLabel_rankno"
    engine::Sprite* medal = nullptr;               // "rank_label_no"
    engine::Sprite* background = nullptr;          // "rank_invite_item_bg_1"
    engine::Sprite* iconFrame = nullptr;           // "rank_user_icon_bg"
};

class MyTableViewCell : public engine::ui::TableViewCell {
public:
    static MyTableViewCell* create();
    bool init() override;
    ~MyTableViewCell() override;

    // The row's widgets; made on first use (members are null when the
    // layout lacks them).
    RankCellWidgets* getWidgets();
    engine::Node* getRankNode() const { return getChildByName("ranknode"); }

private:
    std::unique_ptr<RankCellWidgets> m_widgets;
};
