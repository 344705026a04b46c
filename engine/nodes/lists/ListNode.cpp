/*
 * Implements the concrete list. It computes how many clones of the template's "Element" fit its
 * bounds and fills each clone from the item its position shows: the item is m_topItem plus the
 * position, wrapping past the end when the list is circular. Scrolling by the buttons, the slider
 * or the keys moves m_topItem through scrollTo. That call refills the elements, applies the
 * selection again and updates the slider. Selection changes go to the parent as
 * ListSelectionChangedEvent. The Text and Image children are found once per template in
 * collectParts, by child index, and the same indices are used in every clone, so clones must keep
 * the template's child order.
 */
#include "engine/nodes/lists/ListNode.h"

#include "engine/core/events/KeyCodes.h"
#include "engine/core/system/Logger.h"
#include "engine/nodes/controls/SliderNode.h"
#include "engine/nodes/lists/ListEvents.h"
#include "engine/nodes/sprite/SpriteNode.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyDataText.h"

#include <cmath>

namespace qe {

// The "Strings" property travels as a "stringwArray" value.
template <>
struct PropertyValueTraits<array<stringw>>
{
    static array<stringw> read(const PropertyDataRef& value) { return readStringWArrayProperty(value); }
    static PropertyDataRef make(const array<stringw>& value) { return makeStringWArrayProperty(value); }
};

namespace {

// The element parts and the look of the selected element, interned once.
struct ElementNames
{
    NameId text{"Text"};
    NameId image{"Image"};
    NameId checkBox{"CheckBox"};
    NameId focus{"Focus"};
};

const ElementNames& elementNames()
{
    static const ElementNames names;
    return names;
}

// Elements that fit into extent one after the other: none for an element
// without size (or a size or extent that is no number), at most the limit.
s32 fitCount(f32 extent, f32 size)
{
    // A negated comparison also catches NaN: a size that is NaN, zero or negative fits nothing.
    if (!(size > 0.0f))
        return 0;
    const f32 count = extent / size;
    // Fewer than one whole element, or a NaN ratio, gives 0.
    if (!(count >= 1.0f))
        return 0;
    // Capped before the cast so a huge ratio does not overflow s32; otherwise truncated, so 250 /
    // 100 = 2.5 fits 2.
    if (count >= static_cast<f32>(ListNode::kMaxElements))
        return ListNode::kMaxElements;
    return static_cast<s32>(count);
}

// The slider and the check box parts are driven through their properties
// by name, so that the list needs neither class.
void setFloatProperty(BaseNode* node, const char* name, f32 value)
{
    node->setProperty(string(name), PropertyValueTraits<f32>::make(value));
}

template <typename T>
T readProperty(const BaseNode* node, const char* name)
{
    PropertyDataRef value;
    // The value goes through the traits of T to become the result.
    node->getProperty(string(name), value);
    return PropertyValueTraits<T>::read(value);
}

} // namespace

ListNode::ListNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseListNode(key, parent, sceneManager)
{
}

ListNode::~ListNode() = default;

// ---- Class identity ----

const stringw& ListNode::getStaticClassName()
{
    static const stringw name("ListNode");
    return name;
}

const PropertyTable& ListNode::getPropertyTable() const
{
    // SelectedItem and TopItem are set through selectAndScroll and scrollTo. The separator
    // settings are plain fields and trigger no layout of their own.
    static const PropertyTable table =
        makePropertyTable(BaseListNode::getPropertyTable(),
                          {
                              propertyEntry<&ListNode::getSelectedItem, &ListNode::selectAndScroll>("SelectedItem"),
                              propertyEntry<&ListNode::getTopItem, &ListNode::scrollTo>("TopItem"),
                              propertyEntry<&ListNode::getItemsCount, &ListNode::setItemsCount>("ItemsCount"),
                              propertyEntry<&ListNode::getStrings, &ListNode::setStrings>("Strings"),
                              fieldPropertyEntry<&ListNode::m_separationItemIndex>("SeparationItemIndex"),
                              fieldPropertyEntry<&ListNode::m_separatorWidth>("SeparatorWidth"),
                          });
    return table;
}

// ---- Index arithmetic ----

s32 ListNode::getItemsPerLine() const
{
    // Items in one scroll line: a column of a ColumnsGrid holds m_rows items, a row of a RowsGrid
    // holds m_columns; one-row or one-column layouts scroll by single items.
    switch (m_orientation) {
    case ListOrientation::ColumnsGrid:
        return m_rows;
    case ListOrientation::RowsGrid:
        return m_columns;
    default:
        return 1;
    }
}

s32 ListNode::getVisibleLines() const
{
    // Horizontal lists and column grids show as many lines as they have columns; the others show
    // as many as they have rows.
    switch (m_orientation) {
    case ListOrientation::Horizontal:
    case ListOrientation::ColumnsGrid:
        return m_columns;
    default:
        return m_rows;
    }
}

s32 ListNode::getScrollLines() const
{
    const s32 perLine = getItemsPerLine();
    if (perLine <= 0)
        return 0;
    // Rounds up: 10 items at 3 per line make 4 lines. With no grid, perLine is 0 and the result is
    // 0.
    return (getItemsCount() + perLine - 1) / perLine;
}

s32 ListNode::wrapIndex(s32 index) const
{
    const s32 count = getItemsCount();
    // An empty list maps every index to 0.
    if (count <= 0)
        return 0;
    if (index >= 0 && index < count)
        return index;
    // Past the end, a circular list wraps (7 with 5 items gives 2) and any other list stops at the
    // last item.
    if (index >= count)
        return m_circular ? index % count : count - 1;
    // Below zero, the extra + count corrects C++'s negative remainder: -1 with 5 items gives ((-1
    // % 5) + 5) % 5 = 4. A list that does not wrap stops at 0.
    return m_circular ? ((index % count) + count) % count : 0;
}

s32 ListNode::clampTopItem(s32 index) const
{
    // A circular list may start its view at any item.
    if (m_circular)
        return wrapIndex(index);
    if (getItemsCount() <= 0 || m_rows * m_columns <= 0 || index < 0)
        return 0;
    // The last top that still fills the view. With 10 items in a vertical list of 4 rows there are
    // 10 lines, so lastTop = (10 - 4) * 1 = 6. In a RowsGrid of 3 columns and 2 rows there are 4
    // lines, so lastTop = (4 - 2) * 3 = 6.
    const s32 lastTop = (getScrollLines() - getVisibleLines()) * getItemsPerLine();
    // A negative lastTop, with fewer lines than fit, gives 0.
    return index < lastTop ? index : (lastTop > 0 ? lastTop : 0);
}

s32 ListNode::visiblePosition(s32 item) const
{
    const s32 count = getItemsCount();
    if (count == 0)
        return -1;
    const s32 elements = getElementCount();
    // Without wrapping, the result may be negative or beyond the elements; callers check the range
    // themselves.
    if (m_topItem + elements < count)
        return item - m_topItem;
    // The elements run past the last item and on from the first.
    const s32 wrapped = (m_topItem + elements) % count;
    if (item >= m_topItem && item < count)
        return item - m_topItem;
    if (item >= 0 && item < wrapped)
        return elements - wrapped + item;
    return -1;
}

s32 ListNode::itemAtPosition(s32 position) const
{
    // Wraps for a circular list; otherwise positions past the end give the last item.
    return wrapIndex(m_topItem + position);
}

// ---- Items ----

void ListNode::setItemsCount(s32 count)
{
    // A negative count becomes 0, and a count above kMaxItems is cut to it with a warning.
    if (count < 0)
        count = 0;
    if (count > kMaxItems) {
        getLogger()->log("Too many list items; the list keeps the first 100000.", LogLevel::WRN);
        count = kMaxItems;
    }
    const u32 wanted = static_cast<u32>(count);
    if (wanted > m_items.size())
        appendItems(wanted - m_items.size());
    else
        removeItemsFrom(wanted);
    // The top is clamped again for the new count and goes to 0 when every item fits.
    m_topItem = clampTopItem(m_topItem);
    if (getElementCount() >= getItemsCount())
        m_topItem = 0;
    updateElements();
    // Brings the selection into the new range: a selection of 9 in a list that does not wrap and
    // shrank to 5 items becomes 4. The change is posted to the parent.
    setSelectedItem(m_selectedItem, false);
    updateSlider();
}

void ListNode::setItemString(s32 item, s32 sub, const stringw& text)
{
    // Goes through the non-const overload, which adds strings as needed.
    getItemString(item, sub) = text;
}

stringw& ListNode::getItemString(s32 item, s32 sub)
{
    ListItem* record = getItem(item);
    // Out of range, the caller gets a member scratch string, so a write through it reaches no
    // item.
    if (!record || sub < 0) {
        m_scratchString = stringw();
        return m_scratchString;
    }
    // Pads with empty strings up to sub: asking for sub 2 of an item with one string adds two and
    // returns the last.
    while (record->strings.size() <= static_cast<u32>(sub))
        record->strings.push_back(stringw());
    return record->strings[static_cast<u32>(sub)];
}

const stringw& ListNode::getItemString(s32 item, s32 sub) const
{
    // The const overload never grows the item; anything missing reads as one shared empty string.
    static const stringw empty;
    const ListItem* record = getItem(item);
    if (!record || sub < 0 || static_cast<u32>(sub) >= record->strings.size())
        return empty;
    return record->strings[static_cast<u32>(sub)];
}

void ListNode::setStrings(const array<stringw>& strings)
{
    // The count follows the array, cut to kMaxItems, so the loop below never indexes past strings.
    setItemsCount(strings.size() > static_cast<u32>(kMaxItems) ? kMaxItems : static_cast<s32>(strings.size()));
    for (u32 i = 0; i < m_items.size(); ++i) {
        array<stringw>& texts = m_items[i]->strings;
        // Only the first string of each item is replaced; further strings stay.
        if (texts.empty())
            texts.push_back(strings[i]);
        else
            texts[0] = strings[i];
    }
    // setItemsCount filled the elements before the strings were set, so they are filled again.
    updateElements();
}

array<stringw> ListNode::getStrings() const
{
    array<stringw> strings;
    strings.reallocate(m_items.size());
    for (const ListItem* item : m_items)
        strings.push_back(item->strings.empty() ? stringw() : item->strings[0]);
    return strings;
}

// ---- Selection and scrolling ----

void ListNode::setSelectedItem(s32 index, bool scrollIntoView)
{
    const s32 previous = m_selectedItem;
    // Wrapped or clamped into range first, so any index is accepted.
    m_selectedItem = wrapIndex(index);
    const s32 position = visiblePosition(m_selectedItem);
    // When the selected item has no element in view, the focused child lets go of the focus, and
    // the view scrolls only if asked.
    if (position < 0 || position >= getElementCount()) {
        ControlNode* focused = getFocusedChild();
        if (focused && focused->isFocused())
            focused->setFocused(false);
        if (scrollIntoView)
            scrollTo(m_selectedItem);
    } else if (isFocused()) {
        ControlNode* element = asControlNode(getElementNode(position));
        if (element && !element->isFocused())
            element->setFocused(true);
    }
    // Only an actual change is reported; re-applying the same selection is silent.
    if (m_selectedItem != previous)
        postToParent<ListSelectionChangedEvent>(this, m_selectedItem);
}

void ListNode::scrollTo(s32 index)
{
    // When every item fits, the view always starts at item 0, whatever index was asked for.
    m_topItem = clampTopItem(index);
    if (getElementCount() >= getItemsCount())
        m_topItem = 0;
    updateElements();
    // Selection and slider follow the new top: the focus moves to the selected element or leaves
    // the elements.
    setSelectedItem(m_selectedItem, false);
    updateSlider();
}

void ListNode::scrollByButton(s32 delta)
{
    // The same clamped target is used for the scroll and for the selection, so with selecting
    // while listing the new first item becomes the selected one.
    const s32 target = clampTopItem(m_topItem + delta);
    scrollTo(target);
    if (m_selectWhileListing)
        setSelectedItem(target, false);
}

// ---- Elements ----

BaseNode* ListNode::getElementNode(s32 position) const
{
    // Null for any position outside the container's children.
    const array<BaseNode*>& elements = getElementContainer()->getChildren();
    return position >= 0 && static_cast<u32>(position) < elements.size() ? elements[static_cast<u32>(position)]
                                                                         : nullptr;
}

s32 ListNode::elementPosition(const BaseNode* element) const
{
    // Only direct children of the container count, so a part inside an element gives -1.
    if (!element || element->getParent() != getElementContainer())
        return -1;
    const array<BaseNode*>& elements = getElementContainer()->getChildren();
    for (u32 i = 0; i < elements.size(); ++i) {
        if (elements[i] == element)
            return static_cast<s32>(i);
    }
    return -1;
}

vector2d ListNode::getElementSize() const
{
    if (!m_elementTemplate)
        return vector2d();
    // The template's bounds give the size of every element; no template gives 0 by 0.
    const vector3d bounds = m_elementTemplate->getBounds();
    return vector2d(bounds.x, bounds.y);
}

void ListNode::collectParts()
{
    // Cleared first so that a template without an element, or with other parts, leaves no stale
    // indices.
    m_imageParts.clear();
    m_textParts.clear();
    if (!m_elementTemplate)
        return;
    const ElementNames& names = elementNames();
    const array<BaseNode*>& children = m_elementTemplate->getChildren();
    // Indices are those of the template's children. The k-th matching "Text" part shows string k
    // of an item and the k-th "Image" part shows image k. A child with the right name but another
    // class is skipped.
    for (u32 j = 0; j < children.size(); ++j) {
        BaseNode* child = children[j];
        if (child->getName() == names.text && dynamic_cast<TextNode*>(child))
            m_textParts.push_back(static_cast<s32>(j));
        else if (child->getName() == names.image && dynamic_cast<SpriteNode*>(child))
            m_imageParts.push_back(static_cast<s32>(j));
    }
}

void ListNode::computeGrid()
{
    // Reset first, so a missing template or an element without size leaves a 0 by 0 grid.
    m_columns = 0;
    m_rows = 0;
    if (!m_elementTemplate)
        return;
    const vector2d size = getElementSize();
    // An element without size fits nowhere: no grid at all.
    if (!(size.x > 0.0f) || !(size.y > 0.0f))
        return;
    const vector3d bounds = getBounds();
    m_columns = fitCount(bounds.x, size.x);
    m_rows = fitCount(bounds.y, size.y);
    // One-line layouts keep a single column or row whatever else would fit.
    if (m_orientation == ListOrientation::Vertical)
        m_columns = 1;
    else if (m_orientation == ListOrientation::Horizontal)
        m_rows = 1;
    // Rows are cut so that rows times columns stays within kMaxElements, by integer division.
    if (m_columns > 0 && m_rows * m_columns > kMaxElements)
        m_rows = kMaxElements / m_columns;
}

void ListNode::rebuildElements()
{
    computeGrid();
    BaseNode* container = getElementContainer();
    // The old elements go even when no template is left, so nothing stale stays on screen.
    container->removeAllChildren();
    if (!m_elementTemplate)
        return;
    const s32 count = m_rows * m_columns;
    for (s32 i = 0; i < count; ++i) {
        // The clone's parent is the container, so it becomes the container's next child and takes
        // the next position.
        BaseNode* element = m_elementTemplate->clone(container, nullptr);
        string name("Element");
        // Clones are named Element0, Element1 and so on.
        name.appendNumber(i);
        element->setName(NameId(name));
        // The template itself is hidden and unhittable (set in applyTemplate), so each clone is
        // made visible and hittable again.
        element->setVisible(true);
        element->setCanBeHit(true);
    }
    placeElements();
}

void ListNode::placeElements()
{
    const array<BaseNode*>& elements = getElementContainer()->getChildren();
    const s32 places = m_rows * m_columns;
    // Placing waits until there is an element for every place of the grid.
    if (places <= 0 || elements.size() < static_cast<u32>(places))
        return;
    const vector2d size = getElementSize();
    switch (m_orientation) {
    case ListOrientation::Vertical:
    case ListOrientation::Horizontal: {
        // The extra space counts element positions, not items.
        const bool vertical = m_orientation == ListOrientation::Vertical;
        const f32 step = vertical ? size.y : size.x;
        f32 offset = 0.0f;
        for (s32 i = 0; i < places; ++i) {
            elements[static_cast<u32>(i)]->setPosition(vertical ? vector3d(0, offset, 0) : vector3d(offset, 0, 0));
            offset += step;
            // The gap follows position m_separationItemIndex and is m_separatorWidth steps wide.
            // With step 40, width 0.5 and index 2, the elements sit at 0, 40, 80, 140 and 180.
            if (i == m_separationItemIndex)
                offset += m_separatorWidth * step;
        }
        break;
    }
    case ListOrientation::ColumnsGrid:
        // Element row + column * m_rows, so consecutive elements run down a column: with 2 rows,
        // element 3 is column 1, row 1.
        for (s32 column = 0; column < m_columns; ++column) {
            for (s32 row = 0; row < m_rows; ++row)
                elements[static_cast<u32>(row + column * m_rows)]->setPosition(
                    vector3d(static_cast<f32>(column) * size.x, static_cast<f32>(row) * size.y, 0));
        }
        break;
    default:
        // Element column + row * m_columns, so consecutive elements run across a row.
        for (s32 row = 0; row < m_rows; ++row) {
            for (s32 column = 0; column < m_columns; ++column)
                elements[static_cast<u32>(column + row * m_columns)]->setPosition(
                    vector3d(static_cast<f32>(column) * size.x, static_cast<f32>(row) * size.y, 0));
        }
        break;
    }
}

void ListNode::updateElements()
{
    const ElementNames& names = elementNames();
    const s32 count = getItemsCount();
    const s32 elements = getElementCount();
    const s32 selectedPosition = visiblePosition(m_selectedItem);
    for (s32 i = 0; i < elements; ++i) {
        BaseNode* element = getElementNode(i);
        if (!element)
            break;
        s32 index = m_topItem + i;
        // Only a circular list with more items than elements shows wrapped items. Otherwise
        // surplus elements are hidden: 3 items in 5 elements show items 0 to 2 and hide the last 2
        // elements, even in a circular list.
        if (index >= count && m_circular && elements < count)
            index %= count;
        const bool shown = index >= 0 && index < count;
        element->setVisible(shown);
        if (!shown)
            continue;
        const ListItem& item = *m_items[static_cast<u32>(index)];
        ControlNode* control = asControlNode(element);
        // Each item may give its element its own template.
        if (control)
            control->setTemplateName(item.templateName);

        const array<BaseNode*>& parts = element->getChildren();
        for (u32 j = 0; j < m_textParts.size(); ++j) {
            const u32 at = static_cast<u32>(m_textParts[j]);
            auto* text = at < parts.size() ? dynamic_cast<TextNode*>(parts[at]) : nullptr;
            if (!text)
                continue;
            // Text parts beyond the item's strings are cleared, so an element shows nothing left
            // over from the item it showed before.
            text->setText(j < item.strings.size() ? item.strings[j] : stringw());
            // Lays the text out afresh in the element's current size.
            text->setWordWrap(text->getWordWrap());
        }
        for (u32 j = 0; j < m_imageParts.size(); ++j) {
            const u32 at = static_cast<u32>(m_imageParts[j]);
            auto* sprite = at < parts.size() ? dynamic_cast<SpriteNode*>(parts[at]) : nullptr;
            if (sprite)
                sprite->setAtlasTexture(j < item.images.size() ? item.images[j].get() : nullptr);
        }
        if (control)
            control->setEnabled(item.enabled);
        // Only the element at the selection's position has its children set to the Focus state
        // here.
        if (i == selectedPosition)
            element->setStateOnChildren(names.focus, &ControlNode::getFallbackState, 1);
        BaseNode* checkBox = element->findChild(names.checkBox, 1);
        // The check box is set through its "IsChecked" property, and only when the child is a
        // check box node.
        if (checkBox && checkBox->isKindOf(NodeTypeId::CheckBox))
            checkBox->setProperty(string("IsChecked"), PropertyValueTraits<bool>::make(item.checked));
    }
    placeElements();
    updateSlider();
    updateButtons();
}

void ListNode::updateSlider()
{
    BaseNode* slider = m_slider.get();
    if (!slider)
        return;
    const s32 visible = getVisibleLines();
    const s32 perLine = getItemsPerLine();
    const s32 lines = getScrollLines();
    // No grid or no items leaves the slider as it was.
    if (visible == 0 || perLine == 0 || lines == 0)
        return;
    const f32 top = static_cast<f32>(m_topItem / perLine);
    if (auto* bar = dynamic_cast<SliderNode*>(slider)) {
        bar->setMinValue(0.0f);
        bar->setMaxValue(static_cast<f32>(lines));
        bar->setValue(top);
        bar->setPageSize(static_cast<f32>(visible));
        return;
    }
    // Another kind of slider part still gets the range through its
    // properties; it has no page size.
    setFloatProperty(slider, "MinValue", 0.0f);
    setFloatProperty(slider, "MaxValue", static_cast<f32>(lines));
    setFloatProperty(slider, "Value", top);
}

void ListNode::updateButtons()
{
    // In a circular list the buttons always scroll, so they are left as they are.
    if (m_circular)
        return;
    if (ControlNode* prev = asControlNode(m_prevButton.get()))
        prev->setEnabled(m_topItem != 0);
    // Next is disabled once one more step clamps back to the same top: with lastTop 6 and top 6,
    // clampTopItem(7) is 6.
    if (ControlNode* next = asControlNode(m_nextButton.get()))
        next->setEnabled(clampTopItem(m_topItem + 1) != m_topItem);
}

// ---- Control operations ----

void ListNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseListNode::copyValuesFrom(source, sceneManager);
    const auto* list = dynamic_cast<const ListNode*>(source);
    if (!list || list == this)
        return;
    // Only values are copied; the elements are refilled when a template is applied.
    m_topItem = list->m_topItem;
    m_separationItemIndex = list->m_separationItemIndex;
    m_separatorWidth = list->m_separatorWidth;
}

void ListNode::applyTemplate()
{
    if (!getSceneManager())
        return;
    BaseListNode::applyTemplate();
    // The part indices must be known before the elements are rebuilt and filled.
    collectParts();
    // Also without an element: the old elements must not stay behind.
    rebuildElements();
    if (m_elementTemplate)
        updateElements();
}

void ListNode::focusDefaultChild()
{
    // An element taking the focus brought the list along: it keeps it.
    for (BaseNode* element : getElementContainer()->getChildren()) {
        const ControlNode* control = asControlNode(element);
        if (control && control->isFocused())
            return;
    }
    // Otherwise the selected item's element takes the focus, scrolling it into view first.
    setSelectedItem(m_selectedItem, true);
}

bool ListNode::onKeyDown(KeyEvent* event)
{
    s32 step = 0;
    const u32 key = event->keyCode;
    switch (m_orientation) {
    case ListOrientation::Vertical:
        step = key == KeyCode::Up ? -1 : (key == KeyCode::Down ? 1 : 0);
        break;
    case ListOrientation::Horizontal:
        step = key == KeyCode::Left ? -1 : (key == KeyCode::Right ? 1 : 0);
        break;
    case ListOrientation::ColumnsGrid:
        // In a column grid, Left and Right jump a whole column of m_rows items.
        if (key == KeyCode::Left || key == KeyCode::Right)
            step = key == KeyCode::Left ? -m_rows : m_rows;
        else
            step = key == KeyCode::Up ? -1 : (key == KeyCode::Down ? 1 : 0);
        break;
    default:
        // In a row grid, Up and Down jump a whole row: with 3 columns, Up from item 4 selects item
        // 1.
        if (key == KeyCode::Up || key == KeyCode::Down)
            step = key == KeyCode::Up ? -m_columns : m_columns;
        else
            step = key == KeyCode::Left ? -1 : (key == KeyCode::Right ? 1 : 0);
        break;
    }
    if (step != 0) {
        // A list that does not wrap clamps the target. At its end the target equals the selection,
        // so the key goes to ControlNode: Down on item 4 of 5 items.
        const s32 target = wrapIndex(m_selectedItem + step);
        if (target != m_selectedItem) {
            setSelectedItem(target, true);
            return true;
        }
    }
    // The end of a list that does not wrap: the focus moves on.
    return ControlNode::onKeyDown(event);
}

bool ListNode::handleClick(ControlTargetEvent* event)
{
    const BaseNode* sender = event->node;
    // Button clicks are left unhandled here; the buttons act on activation in handleClicked.
    if (!sender || sender == m_prevButton.get() || sender == m_nextButton.get())
        return false;
    // A click of an element stops here; the list reports it once done.
    return elementPosition(sender) >= 0;
}

bool ListNode::handleClicked(ControlTargetEvent* event)
{
    BaseNode* sender = event->node;
    if (!sender)
        return false;
    const s32 selected = m_selectedItem;
    const s32 top = m_topItem;
    // Each button scrolls by one line of items.
    if (sender == m_prevButton.get()) {
        scrollByButton(-getItemsPerLine());
    } else if (sender == m_nextButton.get()) {
        scrollByButton(getItemsPerLine());
    } else {
        // The sender is an element or a direct child of one; anything deeper is not handled.
        s32 position = elementPosition(sender);
        const bool isElement = position >= 0;
        if (!isElement)
            position = elementPosition(sender->getParent());
        if (position < 0)
            return false;
        const s32 item = itemAtPosition(position);
        // A check box inside an element stores its new state in the item and reports it, without
        // changing the selection.
        if (!isElement && sender->getName() == elementNames().checkBox && sender->isKindOf(NodeTypeId::CheckBox)) {
            if (ListItem* record = getItem(item)) {
                record->checked = readProperty<bool>(sender, "IsChecked");
                postToParent<ListItemCheckChangedEvent>(this, item, record->checked);
            }
        } else if (item < getItemsCount()) {
            // Written directly, without setSelectedItem; the parent hears of it through the
            // ListItemClickedEvent and the ValueChangedEvent below.
            m_selectedItem = item;
            postToParent<ListItemClickedEvent>(this, item, sender->getName());
        }
    }
    // One ValueChangedEvent covers a changed selection or scroll from any of the senders above.
    if (m_selectedItem != selected || m_topItem != top)
        postToParent<ValueChangedEvent>(this);
    return true;
}

template <typename E>
bool ListNode::reportHover(const BaseNode* element)
{
    const s32 position = elementPosition(element);
    if (position < 0)
        return false;
    // Hovering an element of an empty list is still handled, but nothing is reported.
    if (!m_items.empty())
        postToParent<E>(this, itemAtPosition(position));
    return true;
}

bool ListNode::handleHoverStart(ControlEvent* event)
{
    return reportHover<ListItemHoveredEvent>(event->node);
}

bool ListNode::handleHoverEnd(ControlEvent* event)
{
    // The element the pointer left comes in the event's prev field.
    return reportHover<ListItemUnhoveredEvent>(event->prev);
}

bool ListNode::handleValueChanged(ValueChangedEvent* event)
{
    BaseNode* slider = m_slider.get();
    if (!slider || event->node != slider)
        return false;
    // The slider's range is the list's lines; anything else is cut to it.
    const f32 value = readProperty<f32>(slider, "Value");
    const f32 line = value >= 0.0f ? std::trunc(value < static_cast<f32>(kMaxItems) ? value : kMaxItems) : 0.0f;
    const s32 first = static_cast<s32>(line) * getItemsPerLine();
    scrollTo(first);
    if (m_selectWhileListing)
        setSelectedItem(first, false);
    return true;
}

// ---- Properties ----

void ListNode::writeProperties(Properties& set) const
{
    // The base writes the selection and the shared settings first.
    BaseListNode::writeProperties(set);
    // Only non-default values are written; ItemsCount and Strings only when there are items.
    if (m_topItem != 0)
        set.setInt("TopItem", m_topItem);
    if (!m_items.empty()) {
        set.setInt("ItemsCount", getItemsCount());
        set.setStringWArray("Strings", getStrings());
    }
    if (m_separationItemIndex >= 0)
        set.setInt("SeparationItemIndex", m_separationItemIndex);
    // A separator width within 1e-6 of zero counts as none and is not written.
    if (std::fabs(m_separatorWidth) > 1e-6f)
        set.setFloat("SeparatorWidth", m_separatorWidth);
}

void ListNode::readProperties(Properties& set)
{
    BaseListNode::readProperties(set);
    // The count first, so that the selection finds its item.
    readPresent(set, "ItemsCount", this, &ListNode::setItemsCount);
    readPresent(set, "SelectedItem", this, &ListNode::selectAndScroll);
    // Read after SelectedItem, so a stored top replaces whatever scroll the selection caused.
    readPresent(set, "TopItem", this, &ListNode::scrollTo);
    // setStrings sets the count to the array's size, so when both are stored the strings decide
    // the number of items.
    readPresent(set, "Strings", this, &ListNode::setStrings);
    readPresent(set, "SeparationItemIndex", m_separationItemIndex);
    readPresent(set, "SeparatorWidth", m_separatorWidth);
}

} // namespace qe
