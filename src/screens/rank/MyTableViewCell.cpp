/*
 * Builds a list row from its layout and hands out the widgets inside it. init hangs the row node
 * under the name "ranknode"; getWidgets later finds it by that name and caches what it finds, so
 * the row node must not be swapped afterwards.
 */
#include "screens/rank/MyTableViewCell.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

MyTableViewCell* MyTableViewCell::create() { return createAutoreleased<MyTableViewCell>(); }

// Clears the user data here because m_widgets is destroyed right after this body, and the raw
// pointer would otherwise outlive it.
MyTableViewCell::~MyTableViewCell() { setUserData(nullptr); }

bool MyTableViewCell::init() {
    if (!TableViewCell::init()) return false;
    Node* row = ui::LayoutLoader::createNode("csb/rankitem_1.csb");
    if (!row) {
        log("MyTableViewCell: no csb/rankitem_1.csb; the row is empty");
        // An empty node stands in, so init still succeeds and the widget lookups simply yield
        // null.
        row = Node::create();
    }
    row->setAnchorPoint(Vec2(0, 0));
    row->setName("ranknode");
    addChild(row, 1);
    return true;
}

RankCellWidgets* MyTableViewCell::getWidgets() {
    if (!m_widgets) {
        m_widgets = std::make_unique<RankCellWidgets>();
        Node* row = getRankNode();
        auto find = [row](const char* name) { return row ? ui::LayoutLoader::seekNodeByName(row, name) : nullptr; };
        m_widgets->nameLabel = dynamic_cast<ui::TextBMFont*>(find("BitmapFontLabel_name"));
        m_widgets->scoreLabel = dynamic_cast<ui::TextBMFont*>(find("BitmapFontLabel_score"));
        m_widgets->rankLabel = dynamic_cast<ui::TextBMFont*>(find("BitmapFontLabel_rankno"));
        m_widgets->medal = dynamic_cast<Sprite*>(find("rank_label_no"));
        m_widgets->background = dynamic_cast<Sprite*>(find("rank_invite_item_bg_1"));
        m_widgets->iconFrame = dynamic_cast<Sprite*>(find("rank_user_icon_bg"));
        setUserData(m_widgets.get());
    }
    return m_widgets.get();
}
