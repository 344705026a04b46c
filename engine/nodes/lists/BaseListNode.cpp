/*
 * Implements the shared list base. The constructor creates the element container. Each
 * applyTemplate picks the template parts by name. copyValuesFrom carries settings and item records
 * from another list, and routeToChildren lets events reach the parts and elements, which are not
 * regular children. Events that a part posts reach the hook methods through the event table; the
 * hooks here handle nothing, so a concrete list overrides them. Properties are written only where
 * they differ from the defaults and read only where present. Item records are raw pointers deleted
 * in removeItemsFrom, which the destructor calls from index 0.
 */
#include "engine/nodes/lists/BaseListNode.h"

#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

// The template parts, interned once.
struct ListPartNames
{
    NameId element{"Element"};
    NameId prevButton{"PrevButton"};
    NameId nextButton{"NextButton"};
    NameId slider{"Slider"};
};

const ListPartNames& partNames()
{
    // Built on the first call and shared by every list afterwards.
    static const ListPartNames names;
    return names;
}

// Offers event to part in phase when the part takes its category.
bool offerToPart(BaseNode* part, u32 phase, Event* event)
{
    // A null part, or one whose category mask shares no bit with the event's, is skipped without
    // dispatching.
    return part && (part->getCategoryMask() & event->getCategoryMask()) != 0 && part->dispatch(phase, event);
}

} // namespace

BaseListNode::BaseListNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : ControlNode(key, parent, sceneManager)
{
    // The container is made a child of the list and excluded from saving; the list also keeps it
    // through m_elementContainer.
    auto* container = new BaseNode(ContentKey(), this, sceneManager);
    container->setNotSaved(true);
    m_elementContainer = RefPtr<BaseNode>::adopt(container);
}

BaseListNode::~BaseListNode()
{
    // Parts are dropped first, then every item record is deleted.
    releaseParts();
    removeItemsFrom(0);
}

// ---- Class identity ----

const stringw& BaseListNode::getStaticClassName()
{
    static const stringw name("BaseListNode");
    return name;
}

const PropertyTable& BaseListNode::getPropertyTable() const
{
    static const PropertyTable table = makePropertyTable(
        ControlNode::getPropertyTable(),
        {
            propertyEntry<&BaseListNode::isCircular, &BaseListNode::setCircular>("Circular"),
            propertyEntry<&BaseListNode::getOrientation, &BaseListNode::setOrientation>("Orientation"),
            propertyEntry<&BaseListNode::getSelectWhileListing, &BaseListNode::setSelectWhileListing>(
                "IsSelectWhileListingOn"),
        });
    return table;
}

// ---- Values and items ----

void BaseListNode::setOrientation(s32 orientation)
{
    // The cast to unsigned turns negatives into huge values, so one comparison rejects both ends:
    // -1 becomes 0xFFFFFFFF, which is above RowsGrid (3), so the list falls back to Vertical.
    m_orientation = static_cast<u32>(orientation) <= static_cast<u32>(ListOrientation::RowsGrid)
                        ? orientation
                        : ListOrientation::Vertical;
    // Virtual: a concrete list lays out again for the new orientation; the base version does
    // nothing.
    rebuildElements();
}

ListItem* BaseListNode::getItem(s32 index) const
{
    return index >= 0 && static_cast<u32>(index) < m_items.size() ? m_items[static_cast<u32>(index)] : nullptr;
}

NameId BaseListNode::getItemTemplate(s32 index) const
{
    const ListItem* item = getItem(index);
    return item ? item->templateName : NameId();
}

bool BaseListNode::isItemChecked(s32 index) const
{
    const ListItem* item = getItem(index);
    return item && item->checked;
}

bool BaseListNode::isItemEnabled(s32 index) const
{
    const ListItem* item = getItem(index);
    return item && item->enabled;
}

ReferenceCounted* BaseListNode::getItemData(s32 index) const
{
    const ListItem* item = getItem(index);
    return item ? item->data.get() : nullptr;
}

void BaseListNode::appendItems(u32 count)
{
    // Reserves room first so the loop's pushes do not regrow the array.
    m_items.reallocate(m_items.size() + count);
    for (u32 i = 0; i < count; ++i)
        m_items.push_back(new ListItem());
}

void BaseListNode::removeItemsFrom(u32 index)
{
    // Deletes the records at index and after, then cuts the array to index. Size 5 with index 2
    // deletes 2, 3 and 4 and keeps 2 records; an index at or past the end does nothing.
    for (u32 i = index; i < m_items.size(); ++i)
        delete m_items[i];
    if (index < m_items.size())
        m_items.truncate(index);
}

// ---- Control operations ----

void BaseListNode::collectRenderItems(RenderQueue& queue)
{
    // A hidden list gives no render items, so its children and parts are not drawn either.
    if (!isVisible())
        return;
    ControlNode::collectRenderItems(queue);
}

void BaseListNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    ControlNode::copyValuesFrom(source, sceneManager);
    // By class, not by type id: other classes may answer the list's id.
    const auto* list = dynamic_cast<const BaseListNode*>(source);
    if (!list || list == this)
        return;
    m_selectedItem = list->m_selectedItem;
    m_circular = list->m_circular;
    m_orientation = list->m_orientation;
    m_selectWhileListing = list->m_selectWhileListing;
    // The copies are appended after any items this list already has; each copy holds its own
    // references to the strings, images, value and data.
    m_items.reallocate(m_items.size() + list->m_items.size());
    for (const ListItem* item : list->m_items)
        m_items.push_back(new ListItem(*item));
}

void BaseListNode::releaseParts()
{
    m_elementTemplate.reset();
    m_prevButton.reset();
    m_nextButton.reset();
    m_slider.reset();
}

void BaseListNode::applyTemplate()
{
    // Without a scene manager even the old parts stay as they are.
    if (!getSceneManager())
        return;
    ControlNode::applyTemplate();
    // Parts are dropped before the lookup so that a part the new template lacks does not linger
    // from the old one.
    releaseParts();
    ControlNode* root = getTemplateRoot();
    if (!root)
        return;
    const ListPartNames& names = partNames();
    // Searched with a depth of 1 under the template root.
    if (BaseNode* element = root->findChild(names.element, 1)) {
        // Only copied, never shown or hit itself.
        element->setVisible(false);
        element->setCanBeHit(false);
        m_elementTemplate.assign(element);
    }
    m_prevButton.assign(root->findChild(names.prevButton, 1));
    m_nextButton.assign(root->findChild(names.nextButton, 1));
    BaseNode* slider = root->findChild(names.slider, 1);
    // A "Slider" child of another kind is ignored, leaving m_slider empty.
    if (slider && slider->isKindOf(NodeTypeId::Slider))
        m_slider.assign(slider);
}

void BaseListNode::rebuildElements()
{
}

bool BaseListNode::handleClick(ControlTargetEvent*)
{
    return false;
}

bool BaseListNode::handleClicked(ControlTargetEvent*)
{
    return false;
}

bool BaseListNode::handleHoverStart(ControlEvent*)
{
    return false;
}

bool BaseListNode::handleHoverEnd(ControlEvent*)
{
    return false;
}

bool BaseListNode::handleValueChanged(ValueChangedEvent*)
{
    return false;
}

// ---- Events ----

const MessageMap& BaseListNode::getEventTable()
{
    // Extends ControlNode's table. The handlers point at virtual members, so the overrides of a
    // concrete list are the ones called.
    static const MessageMap table = makeEventTable(
        ControlNode::getEventTable(), {
                                          {ControlClickedEvent::kTypeId, eventHandler<&BaseListNode::handleClick>},
                                          {ControlActivatedEvent::kTypeId, eventHandler<&BaseListNode::handleClicked>},
                                          {ControlHoveredEvent::kTypeId, eventHandler<&BaseListNode::handleHoverStart>},
                                          {ControlUnhoveredEvent::kTypeId, eventHandler<&BaseListNode::handleHoverEnd>},
                                          {ValueChangedEvent::kTypeId, eventHandler<&BaseListNode::handleValueChanged>},
                                      });
    return table;
}

bool BaseListNode::routeToChildren(u32 phase, Event* event)
{
    // Regular children first; the parts are offered the event only if none of them handled it.
    if (ControlNode::routeToChildren(phase, event))
        return true;
    const bool input = event->isKindOf(EventKind::Input);
    // Only input events are held back; other events still reach the parts of a hidden or disabled
    // list.
    if (input && (!isVisible() || !getCanBeHit() || !isEnabled()))
        return false;
    // A handler may rebuild the parts or the elements: hold what is offered.
    const RefPtr<BaseNode> prev = m_prevButton;
    const RefPtr<BaseNode> next = m_nextButton;
    const RefPtr<BaseNode> slider = m_slider;
    if (offerToPart(prev.get(), phase, event) || offerToPart(next.get(), phase, event))
        return true;
    // Key events never reach the slider, so arrow keys stay with the list.
    if (!event->isKindOf(EventKind::Keyboard) && offerToPart(slider.get(), phase, event))
        return true;
    const RefPtr<BaseNode> container = m_elementContainer;
    // Each element is held by its own reference in turn while it is offered the event; the first
    // part or element that handles it ends the search.
    const array<BaseNode*>& elements = container->getChildren();
    for (u32 i = 0; i < elements.size(); ++i) {
        const RefPtr<BaseNode> element(elements[i]);
        if (offerToPart(element.get(), phase, event))
            return true;
    }
    return false;
}

// ---- Properties ----

void BaseListNode::writeProperties(Properties& set) const
{
    ControlNode::writeProperties(set);
    // The selection is written here though the property belongs to the
    // concrete list, so that it comes first.
    if (m_selectedItem != 0)
        set.setInt("SelectedItem", m_selectedItem);
    if (!m_circular)
        set.setBool("Circular", false);
    if (m_orientation != ListOrientation::Vertical)
        set.setInt("Orientation", m_orientation);
    if (m_selectWhileListing)
        set.setBool("IsSelectWhileListingOn", true);
}

void BaseListNode::readProperties(Properties& set)
{
    ControlNode::readProperties(set);
    readPresent(set, "Circular", m_circular);
    // Read through the setter so that an out-of-range value becomes Vertical and the elements are
    // rebuilt.
    readPresent(set, "Orientation", this, &BaseListNode::setOrientation);
    readPresent(set, "IsSelectWhileListingOn", m_selectWhileListing);
}

} // namespace qe
