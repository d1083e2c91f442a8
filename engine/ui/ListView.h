// A scroll view whose items stand in a column (top down) or a row (left to
// right), itemsMargin apart, aligned across by the gravity. The container
// grows to hold them all.
#pragma once

#include <sys/types.h>

#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    // Public for createAutoreleased and subclasses; use create().
    ListView();
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;

    // Only VERTICAL and HORIZONTAL make sense; others count as VERTICAL. A
    // change of direction resets the gravity to centred across.
    void setDirection(Direction direction) override;

    void pushBackCustomItem(Widget* item);
    // Index past the end appends.
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    // Null (and a log line) past the end.
    Widget* getItem(ssize_t index) const;
    std::vector<Widget*> getItems() const;
    // -1 when the item is not in the list.
    ssize_t getIndex(Widget* item) const;

    // A widget copied by pushBackDefaultItem / insertDefaultItem.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return m_model.get(); }
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return m_gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_margin; }

    // Lays the items out again (after an item changed size).
    void refreshView();
    void doLayout() override;

    // Items added with addChild count as items too.
    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    ~ListView() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;

private:
    void adopt(Node* child);
    void dropDetachedItems();

    std::vector<RefPtr<Widget>> m_items;
    RefPtr<Widget> m_model;
    Gravity m_gravity = Gravity::CENTER_HORIZONTAL;
    float m_margin = 0;
    bool m_inLayout = false;
};

}  // namespace engine::ui
