#pragma once

// The engine's list control. As many copies of the template's "Element" as
// fit into Bounds are made once, as a column, a row or a grid (see
// ListOrientation); scrolling only changes which items they show. Inside an
// element, "Text" children show the item's strings, "Image" children its
// images and a "CheckBox" child its check mark. The list keeps a selection
// and a first shown item, scrolls by its buttons, slider, arrow keys and
// selection, wraps around when circular, and tells its parent what the user
// did (ListEvents.h, and ValueChangedEvent when a click or a scroll moved
// the selection or the first item). Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/nodes/lists/BaseListNode.h"

#include <utility>

namespace qe {

class ListNode : public BaseListNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::List;
    // Items a list holds at most; a larger count is cut to it.
    static constexpr s32 kMaxItems = 100000;
    // Elements a list makes at most, however many would fit.
    static constexpr s32 kMaxElements = 1024;

    ListNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~ListNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<ListNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "ListNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseListNode::isKindOf(typeId); }

    // ---- Control operations ----

    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // BaseListNode's, then the parts of the element, the elements and what
    // they show.
    void applyTemplate() override;
    // The list took the focus while no element holds it: the selected item's
    // element takes it, scrolled into view first.
    void focusDefaultChild() override;
    // Arrow keys move the selection by the layout's steps; at the end of a
    // list that does not wrap, and for other keys, ControlNode's navigation.
    bool onKeyDown(KeyEvent* event) override;

    void rebuildElements() override;
    bool handleClick(ControlTargetEvent* event) override;
    bool handleClicked(ControlTargetEvent* event) override;
    bool handleHoverStart(ControlEvent* event) override;
    bool handleHoverEnd(ControlEvent* event) override;
    bool handleValueChanged(ValueChangedEvent* event) override;

    // Enables the buttons as far as a list that does not wrap can scroll.
    virtual void updateButtons();

    // ---- Property-access part ----

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Selection and scrolling ----

    // Selects wrapIndex(index). An item outside the elements takes the focus
    // from the element holding it and, with scrollIntoView, is scrolled to;
    // one inside gets the focus while the list has it. A change tells the
    // parent (ListSelectionChangedEvent).
    void setSelectedItem(s32 index, bool scrollIntoView);
    // Makes clampTopItem(index) the first item shown (0 when every item
    // fits) and refreshes the elements and the slider.
    void scrollTo(s32 index);
    s32 getTopItem() const { return m_topItem; }

    // ---- Items ----

    // Adds fresh items or drops them from the end (a negative count drops
    // all; at most kMaxItems remain), then clamps the first item and
    // refreshes.
    void setItemsCount(s32 count);
    // Sets string sub of item, growing its strings as needed; nothing for an
    // item or sub outside the range. The elements are not refreshed.
    void setItemString(s32 item, s32 sub, const stringw& text);
    // The string, or a shared empty one when either index is out of range.
    const stringw& getItemString(s32 item, s32 sub) const;
    // The same to assign to: the item's strings grow as setItemString grows
    // them. For an item out of range (or a negative sub) the result is a
    // scratch string of the list, and what is assigned to it is lost.
    stringw& getItemString(s32 item, s32 sub);
    // One item per string, each string the item's first; then refreshes.
    void setStrings(const array<stringw>& strings);
    // The first string of every item (empty for an item without any).
    array<stringw> getStrings() const;

    s32 getSeparationItemIndex() const { return m_separationItemIndex; }
    void setSeparationItemIndex(s32 position) { m_separationItemIndex = position; }
    f32 getSeparatorWidth() const { return m_separatorWidth; }
    void setSeparatorWidth(f32 width) { m_separatorWidth = width; }

    // ---- Elements ----

    s32 getElementCount() const { return static_cast<s32>(getElementContainer()->getChildren().size()); }
    // The element at position; null out of range.
    BaseNode* getElementNode(s32 position) const;
    // Width and height of the element template; zero without one.
    vector2d getElementSize() const;

    // Shows the items from the first one on in the elements, places them,
    // and brings the slider and the buttons up to date.
    void updateElements();
    // Range, value and page of the slider part from the scroll position.
    void updateSlider();

    // ---- Index arithmetic ----

    // The item an index stands for: wrapped round when circular, else
    // clamped to the ends; 0 without items.
    s32 wrapIndex(s32 index) const;
    // The first item index may be: wrapIndex when circular, else no further
    // than the last full page.
    s32 clampTopItem(s32 index) const;
    // The position of the element showing item (may lie outside the
    // elements when no element shows it); -1 without items.
    s32 visiblePosition(s32 item) const;

    // The scroll arithmetic of the orientation: items on one line, lines
    // shown at once, lines in all.
    s32 getItemsPerLine() const;
    s32 getVisibleLines() const;
    s32 getScrollLines() const;

private:
    // Counts the element template's "Text" and "Image" children.
    void collectParts();
    // Columns and rows that fit into Bounds.
    void computeGrid();
    // Moves the elements to their places.
    void placeElements();
    // A click of the previous or next button: scroll (and select) by delta,
    // a line of items.
    void scrollByButton(s32 delta);
    // The item shown at position, with the list's wrapping.
    s32 itemAtPosition(s32 position) const;
    // The position of element among the elements; -1 when it is none.
    s32 elementPosition(const BaseNode* element) const;
    // The property setter of "SelectedItem": selects and scrolls.
    void selectAndScroll(s32 index) { setSelectedItem(index, true); }
    // Reports a pointer entering or leaving element (E); false when it is
    // no element.
    template <typename E>
    bool reportHover(const BaseNode* element);

    // Posts a new E to the parent, bubbling on from there.
    template <typename E, typename... Args>
    void postToParent(Args&&... args)
    {
        if (BaseNode* parent = getParent())
            postNewEvent<E>(parent, EventRoute::Bubble, std::forward<Args>(args)...);
    }

    s32 m_topItem = 0;
    s32 m_separationItemIndex = -1;
    f32 m_separatorWidth = 0.0f;
    array<s32> m_imageParts;
    array<s32> m_textParts;
    stringw m_scratchString;
};

} // namespace qe
