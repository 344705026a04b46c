#pragma once

// The common base of lists: a control that owns its item records and shows
// them through element nodes cloned from the "Element" part of its template,
// scrolled by the template's "PrevButton", "NextButton" and "Slider" parts.
// It keeps the settings every list shares and hands the parts' clicks,
// hovers and value changes to hooks that a concrete list fills in; on its
// own it lays nothing out. The list owns its items and holds a reference to
// each part; the elements live under a helper child of the list (the element
// container) that is never saved or copied. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/events/ControlEvents.h"
#include "engine/scene/nodes/ControlNode.h"
#include "engine/video/content/textures/AtlasImage.h"

namespace qe {

// How a list lays out its elements (its "Orientation" property).
namespace ListOrientation {
inline constexpr s32 Vertical = 0;    // one column, scrolled by items
inline constexpr s32 Horizontal = 1;  // one row, scrolled by items
inline constexpr s32 ColumnsGrid = 2; // grid filled column by column, scrolled by columns
inline constexpr s32 RowsGrid = 3;    // grid filled row by row, scrolled by rows
} // namespace ListOrientation

// One entry of a list. String j and image j go to the j-th "Text" and
// "Image" part of the element that shows the item. Game code fills the
// records directly; the list releases what they hold when it drops them.
struct ListItem
{
    array<stringw> strings;
    array<RefPtr<AtlasImage>> images;
    NameId templateName; // applied to the showing element; empty for none
    bool checked = false;
    bool enabled = true;
    RefPtr<ReferenceCounted> value;
    RefPtr<ReferenceCounted> data;
};

class BaseListNode : public ControlNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::BaseList;

    BaseListNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    // Deletes the items and lets go of the parts.
    ~BaseListNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<BaseListNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "BaseListNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || ControlNode::isKindOf(typeId); }

    // ---- Control operations ----

    // Nothing at all while the list is hidden.
    void collectRenderItems(RenderQueue& queue) override;
    // ControlNode's copy; from another list also its settings and a copy of
    // each item, holding references of its own.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // Rebuilds the template root, then takes its direct children "Element"
    // (hidden and unhittable: it is only copied), "PrevButton", "NextButton"
    // and "Slider" (only a slider node). Nothing without a scene manager.
    void applyTemplate() override;

    // Hooks of a concrete list; here they do nothing and handle nothing.
    virtual void rebuildElements();
    virtual bool handleClick(ControlTargetEvent* event);       // ControlClickedEvent of a part
    virtual bool handleClicked(ControlTargetEvent* event);     // ControlActivatedEvent of a part
    virtual bool handleHoverStart(ControlEvent* event);        // ControlHoveredEvent
    virtual bool handleHoverEnd(ControlEvent* event);          // ControlUnhoveredEvent
    virtual bool handleValueChanged(ValueChangedEvent* event); // of a part, such as the slider

    // ---- Listener part ----

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    // ControlNode's routing, then, unhandled, the buttons, the slider (never
    // with keys) and the elements in turn, which sit outside the listed
    // children or below the container. Input stays away from them while the
    // list is hidden, unhittable or disabled, as from its children.
    bool routeToChildren(u32 phase, Event* event) override;

    // ---- Property-access part ----

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Values ----

    // A ListOrientation value; anything else becomes Vertical. Rebuilds the
    // elements.
    void setOrientation(s32 orientation);
    s32 getOrientation() const { return m_orientation; }
    bool isCircular() const { return m_circular; }
    void setCircular(bool circular) { m_circular = circular; }
    // Whether scrolling by the buttons or the slider also selects the new
    // first item ("IsSelectWhileListingOn").
    bool getSelectWhileListing() const { return m_selectWhileListing; }
    void setSelectWhileListing(bool select) { m_selectWhileListing = select; }
    s32 getSelectedItem() const { return m_selectedItem; }

    // ---- Items ----

    s32 getItemsCount() const { return static_cast<s32>(m_items.size()); }
    // The record at index; null out of range.
    ListItem* getItem(s32 index) const;
    // Out of range: an empty name, false, false, null.
    NameId getItemTemplate(s32 index) const;
    bool isItemChecked(s32 index) const;
    bool isItemEnabled(s32 index) const;
    ReferenceCounted* getItemData(s32 index) const;

    // ---- Layout and parts ----

    s32 getColumns() const { return m_columns; }
    s32 getRows() const { return m_rows; }
    BaseNode* getElementContainer() const { return m_elementContainer.get(); }
    BaseNode* getElementTemplate() const { return m_elementTemplate.get(); }
    BaseNode* getPrevButton() const { return m_prevButton.get(); }
    BaseNode* getNextButton() const { return m_nextButton.get(); }
    BaseNode* getSlider() const { return m_slider.get(); }

protected:
    // Appends count new items as a fresh list has them.
    void appendItems(u32 count);
    // Deletes the items from index to the end.
    void removeItemsFrom(u32 index);

    array<ListItem*> m_items; // owned
    s32 m_orientation = ListOrientation::Vertical;
    bool m_circular = true;
    s32 m_selectedItem = 0;
    bool m_selectWhileListing = false;
    RefPtr<BaseNode> m_elementContainer;
    s32 m_columns = 0;
    s32 m_rows = 0;
    RefPtr<BaseNode> m_elementTemplate;
    RefPtr<BaseNode> m_prevButton;
    RefPtr<BaseNode> m_nextButton;
    RefPtr<BaseNode> m_slider;

private:
    void releaseParts();
};

} // namespace qe
