/*
 * Stacks widgets in a row or column inside a scroll view's inner container and sizes that
 * container to fit them. m_items holds the order and a reference to each item, while the container
 * holds the same widgets as children, so the two must be kept in step. Changes to items, gravity,
 * margin, direction or size end in refreshView, which first drops entries that have left the
 * container and then places the rest.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine::ui {

ListView::ListView() = default;
ListView::~ListView() = default;

ListView* ListView::create() { return createAutoreleased<ListView>(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

// Values other than HORIZONTAL, such as BOTH, become VERTICAL. A real change of direction resets
// the gravity to centred on the new cross axis, so set a custom gravity after the direction, not
// before.
void ListView::setDirection(Direction direction) {
    const Direction d = direction == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL;
    if (d != m_direction) {
        ScrollView::setDirection(d);
        m_gravity = d == Direction::HORIZONTAL ? Gravity::CENTER_VERTICAL : Gravity::CENTER_HORIZONTAL;
    }
    refreshView();
}

// --- items -------------------------------------------------------------------

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, ssize_t(m_items.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) {
        log("ListView: cannot add a null item");
        return;
    }
    if (item->getParent()) {
        log("ListView: item '%s' already has a parent", item->getName().c_str());
        return;
    }
    // Must come before the insert: a widget that was detached and is now added again may still
    // have its old entry, which would count as live once it has a parent and list it twice. The
    // clamp then works on live items: with 3 of them, index 10 becomes 3 and -2 becomes 0.
    dropDetachedItems();
    index = std::clamp<ssize_t>(index, 0, ssize_t(m_items.size()));
    m_items.insert(m_items.begin() + index, RefPtr<Widget>(item));
    // The base version is called directly because the list's own addChild would adopt the item a
    // second time, at the end.
    ScrollView::addChild(item, item->getLocalZOrder());
    refreshView();
}

void ListView::removeItem(ssize_t index) {
    dropDetachedItems();
    if (index < 0 || index >= ssize_t(m_items.size())) {
        log("ListView: no item %zd to remove", index);
        return;
    }
    // Keeps the item alive after its entry is erased, until the container has let go of it too.
    RefPtr<Widget> item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    ScrollView::removeChild(item, true);
    refreshView();
}

void ListView::removeLastItem() {
    // Needed before the size is read: with 3 entries, one of them detached, the index would be 2,
    // but removeItem would drop to 2 entries and reject it.
    dropDetachedItems();
    if (!m_items.empty()) removeItem(ssize_t(m_items.size()) - 1);
}

void ListView::removeAllItems() {
    std::vector<RefPtr<Widget>> items;
    // Emptying m_items first means a layout run during the removals finds no items. Entries whose
    // parent is no longer the container are only released, and children that are not items stay.
    items.swap(m_items);
    for (auto& item : items)
        if (item->getParent() == m_inner.get()) ScrollView::removeChild(item, true);
    refreshView();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= ssize_t(m_items.size())) {
        log("ListView: no item %zd (the list has %zu)", index, m_items.size());
        return nullptr;
    }
    return m_items[size_t(index)].get();
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> out;
    out.reserve(m_items.size());
    for (auto& item : m_items) out.push_back(item.get());
    return out;
}

// Gives -1 for a widget that is not listed; insertCustomItem would clamp that to the front, so
// check it first.
ssize_t ListView::getIndex(Widget* item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) return ssize_t(i);
    return -1;
}

void ListView::setItemModel(Widget* model) { m_model = model; }

void ListView::pushBackDefaultItem() { insertDefaultItem(ssize_t(m_items.size())); }

void ListView::insertDefaultItem(ssize_t index) {
    if (!m_model) {
        log("ListView: no item model set");
        return;
    }
    // The list gets a clone, so the model itself stays out of it and can serve again. A null clone
    // adds nothing.
    if (Widget* copy = m_model->clone()) insertCustomItem(copy, index);
}

void ListView::dropDetachedItems() {
    // an item removed from the container behind the list's back is no item
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [this](const RefPtr<Widget>& w) { return w->getParent() != m_inner.get(); }),
                  m_items.end());
}

// --- children ----------------------------------------------------------------

void ListView::adopt(Node* child) {
    if (auto* w = dynamic_cast<Widget*>(child)) {
        // The parent check confirms that the base call really put the widget in the container.
        // Children that are not widgets are still added but take no part in the layout.
        if (child->getParent() == m_inner.get()) {
            m_items.emplace_back(w);
            refreshView();
        }
    }
}

// The base call comes first in each overload, since adopt looks at the parent it sets.
void ListView::addChild(Node* child, int localZOrder) {
    ScrollView::addChild(child, localZOrder);
    adopt(child);
}
void ListView::addChild(Node* child, int localZOrder, int tag) {
    ScrollView::addChild(child, localZOrder, tag);
    adopt(child);
}
void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    ScrollView::addChild(child, localZOrder, name);
    adopt(child);
}

void ListView::removeChild(Node* child, bool cleanup) {
    // refreshView drops the list's entry for the child, so this reference keeps it alive until the
    // method returns.
    RefPtr<Node> keep(child);
    ScrollView::removeChild(child, cleanup);
    refreshView();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    m_items.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    refreshView();
}

// --- layout ------------------------------------------------------------------

void ListView::setGravity(Gravity gravity) {
    m_gravity = gravity;
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    m_margin = margin;
    refreshView();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    refreshView();
}

void ListView::doLayout() { refreshView(); }

void ListView::refreshView() {
    // The flag stops recursion when resizing the container or moving an item leads back here
    // through doLayout or onSizeChanged.
    if (!m_inner || m_inLayout) return;
    m_inLayout = true;
    dropDetachedItems();
    const Size view = getContentSize();
    const bool vertical = m_direction != Direction::HORIZONTAL;
    float total = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Size s = m_items[i]->getContentSize();
        // The margin goes between items only: three items 40 high with margin 10 give 40 + 50 + 50
        // = 140.
        total += (vertical ? s.height : s.width) + (i ? m_margin : 0.f);
    }
    if (vertical)
        setInnerContainerSize(Size(view.width, total));
    else
        setInnerContainerSize(Size(total, view.height));
    // Read back rather than taken from total, so placement follows the size the container really
    // has.
    const Size inner = m_inner->getContentSize();
    // y grows upwards, so a column starts at the top edge and works down. In a container 200 high,
    // with items 40 high and margin 10, the bottoms lie at 160, 110 and 60.
    float cursor = vertical ? inner.height : 0.f;
    for (auto& item : m_items) {
        const Size s = item->getContentSize();
        const Vec2 a = item->getAnchorPoint();
        if (vertical) {
            float x = 0;
            if (m_gravity == Gravity::RIGHT) x = inner.width - s.width;
            else if (m_gravity == Gravity::CENTER_HORIZONTAL) x = (inner.width - s.width) * 0.5f;
            const float bottom = cursor - s.height;
            // setPosition places the anchor point, not the corner, hence the added share of the
            // size: a bottom of 160, height 40 and anchor 0.5 give y = 180.
            item->setPosition(x + a.x * s.width, bottom + a.y * s.height);
            cursor = bottom - m_margin;
        } else {
            float y = inner.height - s.height;  // TOP
            if (m_gravity == Gravity::BOTTOM) y = 0;
            else if (m_gravity == Gravity::CENTER_VERTICAL) y = (inner.height - s.height) * 0.5f;
            item->setPosition(cursor + a.x * s.width, y + a.y * s.height);
            cursor += s.width + m_margin;
        }
    }
    m_inLayout = false;
}

// --- copies ------------------------------------------------------------------

Widget* ListView::createCloneInstance() const { return ListView::create(); }

void ListView::copySpecialProperties(const Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* v = dynamic_cast<const ListView*>(model);
    if (!v) return;
    // The fields are set without a layout pass; copyClonedWidgetChildren triggers one with each
    // item it adds. The item model is shared with the source list, not cloned.
    m_gravity = v->m_gravity;
    m_margin = v->m_margin;
    m_model = v->m_model;
}

void ListView::copyClonedWidgetChildren(const Widget* model) {
    auto* v = dynamic_cast<const ListView*>(model);
    if (!v) return;
    // Only listed items are cloned, in order. Going through pushBackCustomItem puts each copy in
    // both m_items and the container.
    for (auto& item : v->m_items)
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
}

}  // namespace engine::ui
