// Pages side by side, one view wide each (or, with a vertical direction,
// stacked from the top down, one view high each); a drag turns to the next
// or the previous page when it goes far enough (a fifth of the page) or fast
// enough, otherwise the current page slides back. Turning is animated on
// the engine clock; TURNING is reported when a turn comes to rest on a new
// page. Panel pages are sized to the view.
#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class PageView : public ScrollView {
public:
    // Public for createAutoreleased and subclasses; use create().
    PageView();
    enum class EventType { TURNING };
    using PageCallback = std::function<void(Ref*, EventType)>;

    static constexpr float kTurnTime = 0.3f;

    static PageView* create();
    bool init() override;

    void addPage(Widget* page);
    // Index past the end appends.
    void insertPage(Widget* page, ssize_t index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    size_t getPageCount() const { return m_pages.size(); }
    // Null past the end.
    Widget* getPage(ssize_t index) const;
    std::vector<Widget*> getPages() const;

    // The page being shown, or being turned to.
    ssize_t getCurrentPageIndex() const { return m_current; }
    // At once, without an event.
    void setCurrentPageIndex(ssize_t index);
    // Animated over `time` seconds (default kTurnTime).
    void scrollToPage(ssize_t index, float time = kTurnTime);

    // HORIZONTAL (the default; page 0 at the left, dragging left turns
    // forward) or VERTICAL (page 0 at the top, dragging up turns forward);
    // other directions are logged and ignored. The shown page stays shown.
    void setDirection(Direction direction) override;

    // Turns on a drag of at least this fraction of the page width (height).
    void setTurnThreshold(float fraction) { m_threshold = fraction; }
    float getTurnThreshold() const { return m_threshold; }

    void addEventListener(PageCallback callback) { m_pageCallback = std::move(callback); }
    // Keeps the scroll events of the base too.
    using ScrollView::addEventListener;

    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    ~PageView() override;
    void handleReleaseLogic(Touch* touch) override;
    void onAutoScrollEnded() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;

private:
    void layoutPages();
    // where the inner container rests while page `index` is shown
    Vec2 restPosition(ssize_t index) const;
    void dropDetachedPages();

    std::vector<RefPtr<Widget>> m_pages;
    ssize_t m_current = 0;
    ssize_t m_reported = 0;  // the page of the last TURNING event
    float m_threshold = 0.2f;
    PageCallback m_pageCallback;
};

}  // namespace engine::ui
