/*
 * Keeps a list of pages beside the scroll container's children and moves the container so that one
 * page fills the view. Changes to the list go through layoutPages(), which places the pages and
 * jumps to the current one, while releases and scrollToPage() animate through the base class's
 * auto scroll. Two indices drive the event: m_current is the page shown or headed for, m_reported
 * the last one settled on. When a scroll ends and they differ, the listener is called; silent
 * changes move both together.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine::ui {

namespace {
// a flick this fast (points per second) turns the page whatever its length
constexpr float kFlickSpeed = 600.f;
}  // namespace

PageView::PageView() = default;
PageView::~PageView() = default;

PageView* PageView::create() { return createAutoreleased<PageView>(); }

bool PageView::init() {
    if (!ScrollView::init()) return false;
    ScrollView::setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    setBounceEnabled(true);
    return true;
}

// --- pages -------------------------------------------------------------------

void PageView::addPage(Widget* page) { insertPage(page, ssize_t(m_pages.size())); }

void PageView::insertPage(Widget* page, ssize_t index) {
    if (!page) {
        log("PageView: cannot add a null page");
        return;
    }
    if (page->getParent()) {
        log("PageView: page '%s' already has a parent", page->getName().c_str());
        return;
    }
    // A page can leave the container without passing through this class's page methods, so stale
    // entries are purged before the index is interpreted.
    dropDetachedPages();
    index = std::clamp<ssize_t>(index, 0, ssize_t(m_pages.size()));
    m_pages.insert(m_pages.begin() + index, RefPtr<Widget>(page));
    // The qualified call matters: this class's own addChild() would see a widget without a parent
    // and come back here without end.
    ScrollView::addChild(page, page->getLocalZOrder());
    // a page inserted before the shown one keeps the shown one in view
    if (m_pages.size() > 1 && index <= m_current) ++m_current, ++m_reported;
    layoutPages();
}

void PageView::removePage(Widget* page) {
    dropDetachedPages();
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == page) {
            // The second purge inside finds nothing left to drop, so i still names the same page.
            removePageAtIndex(ssize_t(i));
            return;
        }
    log("PageView: no such page to remove");
}

void PageView::removePageAtIndex(ssize_t index) {
    dropDetachedPages();
    if (index < 0 || index >= ssize_t(m_pages.size())) {
        log("PageView: no page %zd to remove", index);
        return;
    }
    // Holds the page until the container has let go of it.
    RefPtr<Widget> page = m_pages[size_t(index)];
    m_pages.erase(m_pages.begin() + index);
    ScrollView::removeChild(page, true);
    // With page 3 shown, removing page 1 makes it page 2. Removing the shown page itself shows its
    // successor, or the new last page if there is none.
    if (index < m_current) --m_current;
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs its bounds in
    // order.
    m_current = std::clamp<ssize_t>(m_current, 0, std::max<ssize_t>(0, ssize_t(m_pages.size()) - 1));
    m_reported = m_current;
    layoutPages();
}

void PageView::removeAllPages() {
    std::vector<RefPtr<Widget>> pages;
    // The list is emptied before the pages leave the container. Children of the container that are
    // not pages stay, unlike in removeAllChildrenWithCleanup().
    pages.swap(m_pages);
    for (auto& p : pages)
        if (p->getParent() == m_inner.get()) ScrollView::removeChild(p, true);
    m_current = m_reported = 0;
    layoutPages();
}

Widget* PageView::getPage(ssize_t index) const {
    if (index < 0 || index >= ssize_t(m_pages.size())) return nullptr;
    return m_pages[size_t(index)].get();
}

std::vector<Widget*> PageView::getPages() const {
    std::vector<Widget*> out;
    for (auto& p : m_pages) out.push_back(p.get());
    return out;
}

void PageView::dropDetachedPages() {
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(),
                                 [this](const RefPtr<Widget>& w) { return w->getParent() != m_inner.get(); }),
                  m_pages.end());
}

// A widget without a parent becomes the last page; anything else goes into the container as a
// plain child that layoutPages() does not place.
void PageView::addChild(Node* child, int localZOrder) {
    if (auto* w = dynamic_cast<Widget*>(child); w && !w->getParent()) {
        // insertPage() reads the order back from the page when it adds it.
        w->setLocalZOrder(localZOrder);
        addPage(w);
    } else {
        ScrollView::addChild(child, localZOrder);
    }
}
void PageView::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}
void PageView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}
void PageView::removeAllChildrenWithCleanup(bool cleanup) {
    m_pages.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    m_current = m_reported = 0;
    layoutPages();
}

// --- layout and turning ------------------------------------------------------

void PageView::setDirection(Direction direction) {
    if (direction != Direction::HORIZONTAL && direction != Direction::VERTICAL) {
        log("PageView: pages turn only horizontally or vertically; direction kept");
        return;
    }
    if (direction == m_direction) return;
    // The rest positions depend on the direction, so it has to be stored before the pages are laid
    // out again.
    ScrollView::setDirection(direction);
    layoutPages();
}

// For three pages in a 300 x 400 view, page 2 rests at x = -600 when horizontal. When vertical,
// page 0 rests at y = -800 and page 2 at 0, because y grows upwards.
Vec2 PageView::restPosition(ssize_t index) const {
    const Size view = getContentSize();
    if (m_direction == Direction::VERTICAL) {
        // page 0 at the top of the container
        const ssize_t below = std::max<ssize_t>(0, ssize_t(m_pages.size()) - 1 - index);
        return Vec2(0, -view.height * float(below));
    }
    return Vec2(-view.width * float(index), 0);
}

void PageView::layoutPages() {
    // A size change can arrive before ScrollView::init() has made the container.
    if (!m_inner) return;
    const Size view = getContentSize();
    const bool vertical = m_direction == Direction::VERTICAL;
    const float count = float(std::max<size_t>(1, m_pages.size()));
    setInnerContainerSize(vertical ? Size(view.width, view.height * count) : Size(view.width * count, view.height));
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Widget* page = m_pages[i].get();
        if (dynamic_cast<Layout*>(page)) page->setContentSize(view);
        const Size s = page->getContentSize();
        const Vec2 a = page->getAnchorPoint();
        const Vec2 origin = vertical ? Vec2(0, view.height * float(m_pages.size() - 1 - i)) : Vec2(view.width * float(i), 0);
        // Positions refer to the anchor point: a page 300 wide, anchored at 0.5 and starting at x
        // = 300, is placed at 450.
        page->setPosition(origin.x + a.x * s.width, origin.y + a.y * s.height);
    }
    stopAutoScroll();
    // Set directly rather than through moveInnerTo(), so a new layout sends no SCROLLING or edge
    // events.
    m_inner->setPosition(restPosition(m_current));
}

void PageView::onSizeChanged() {
    ScrollView::onSizeChanged();
    layoutPages();
}

void PageView::setCurrentPageIndex(ssize_t index) {
    if (m_pages.empty()) return;
    m_current = m_reported = std::clamp<ssize_t>(index, 0, ssize_t(m_pages.size()) - 1);
    layoutPages();
}

void PageView::scrollToPage(ssize_t index, float time) {
    if (m_pages.empty()) return;
    // m_reported is left behind on purpose of the comparison in onAutoScrollEnded(). Scrolling to
    // the page already reported therefore ends without a TURNING event.
    m_current = std::clamp<ssize_t>(index, 0, ssize_t(m_pages.size()) - 1);
    startAutoScrollToPosition(restPosition(m_current), time, true);
}

// Replaces the base handling: a release always heads for a page and does not coast. Tracking must
// be cleared first, because update() does not advance an auto scroll while a finger is tracked.
void PageView::handleReleaseLogic(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) return;
    const bool wasScrolling = m_scrolling;
    m_tracking = false;
    m_touchId = -1;
    m_scrolling = false;
    if (m_pages.empty()) return;
    const bool vertical = m_direction == Direction::VERTICAL;
    const float extent = vertical ? getContentSize().height : getContentSize().width;
    // how far the shown page has been pulled toward the next one
    const Vec2 rest = restPosition(m_current);
    // With a 300 wide view and page 1 shown, rest.x is -300; a container dragged to -370 is pulled
    // by 70, more than the default threshold of 60, so page 2 is next.
    const float pulled = vertical ? m_inner->getPositionY() - rest.y : rest.x - m_inner->getPositionX();
    // the finger's speed toward the next page
    const float speed = vertical ? m_velocity.y : -m_velocity.x;
    ssize_t target = m_current;
    if (wasScrolling && extent > 0) {
        if (pulled > extent * m_threshold || speed > kFlickSpeed)
            target = m_current + 1;
        else if (pulled < -extent * m_threshold || speed < -kFlickSpeed)
            target = m_current - 1;
    }
    // Runs after a mere tap as well, since the press halted any turn under way and this resumes
    // it. A target before the first or past the last page is clamped, which slides the container
    // back.
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    if (m_current == m_reported) return;
    // Updated before the callback, so a listener that starts another turn is compared against the
    // new page.
    m_reported = m_current;
    if (m_pageCallback) {
        // The copy stays valid if the listener installs another callback while it runs.
        PageCallback callback = m_pageCallback;
        callback(this, EventType::TURNING);
    }
}

// --- copies ------------------------------------------------------------------

Widget* PageView::createCloneInstance() const { return PageView::create(); }

void PageView::copySpecialProperties(const Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* v = dynamic_cast<const PageView*>(model);
    if (!v) return;
    m_threshold = v->m_threshold;
    m_pageCallback = v->m_pageCallback;
}

// Copies only the listed pages; other children of the container are left out. Each copy is
// appended, so the current index is not shifted.
void PageView::copyClonedWidgetChildren(const Widget* model) {
    auto* v = dynamic_cast<const PageView*>(model);
    if (!v) return;
    for (auto& p : v->m_pages)
        if (Widget* copy = p->clone()) addPage(copy);
}

}  // namespace engine::ui
