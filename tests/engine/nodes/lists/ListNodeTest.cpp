// The list node: index arithmetic, layout and scrolling, selection by
// pointer and keys with the events it sends, its buttons and slider, and
// its properties.

#include "engine/nodes/lists/ListNode.h"

#include "engine/core/events/KeyCodes.h"
#include "engine/nodes/controls/SliderNode.h"
#include "engine/scene/properties/Properties.h"
#include "tests/engine/nodes/lists/ListScreen.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::ListScreen;
using Lines = std::vector<std::string>;

// Centre of element position i of a vertical list at (0, 100).
f32 rowY(s32 i)
{
    // Elements are 40 high and the list's top edge is at y 100, so element i spans 100 + 40i to
    // 140 + 40i and its centre is 120 + 40i; row 2, for example, is hit at y 200.
    return 120.0f + 40.0f * static_cast<f32>(i);
}

TEST(ListNodeIndices, WrapAndClampTheTopItem)
{
    struct Case
    {
        bool circular;
        s32 index;
        s32 wrapped;
        s32 top; // clampTopItem with 5 items in 3 rows
    };
    // Circular lists wrap modulo 5 (-1 gives 4, 12 gives 2, -7 gives 3), and the top item follows
    // the wrap. Other lists clamp the index into 0..4 and the top into 0..2, the last start that
    // still fills 3 rows (7 gives item 4 but top 2).
    const Case cases[] = {
        {true, -1, 4, 4},  {true, 5, 0, 0},  {true, -5, 0, 0}, {true, 12, 2, 2}, {true, -7, 3, 3},
        {false, -1, 0, 0}, {false, 7, 4, 2}, {false, 3, 3, 2}, {false, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.circular ? " circular" : " not circular"));
        ListScreen screen;
        ListNode* list = screen.addList(5, 100, 120, ListOrientation::Vertical, c.circular);
        // 120 high bounds over 40 high elements make 3 rows, which the clampTopItem column of the
        // table assumes.
        ASSERT_EQ(list->getElementCount(), 3);
        EXPECT_EQ(list->wrapIndex(c.index), c.wrapped);
        EXPECT_EQ(list->clampTopItem(c.index), c.top);
        // The selected item is expected to take the same wrapped or clamped value as wrapIndex.
        list->setSelectedItem(c.index, false);
        EXPECT_EQ(list->getSelectedItem(), c.wrapped);
    }
}

TEST(ListNodeIndices, AnEmptyListSelectsTheFirstItemAndShowsNothing)
{
    ListScreen screen;
    ListNode* list = screen.addList(0);
    list->setSelectedItem(7, true);
    EXPECT_EQ(list->getSelectedItem(), 0);
    EXPECT_EQ(list->visiblePosition(0), -1);
    // The 120 high list still builds its 3 elements, but hides them all.
    EXPECT_EQ(ListScreen::shown(*list), "- - -");
    EXPECT_TRUE(screen.take().empty());
}

TEST(ListNodeLayout, ACircularListWrapsItsElementsPastTheLastItem)
{
    struct Case
    {
        f32 height;
        s32 top;
        const char* shown;
    };
    // 120 high bounds give 3 elements and 320 high give 8. With 8 elements for 5 items, the list
    // ignores the top of 4 and shows item0 first, hiding the last 3 elements.
    const Case cases[] = {
        {120, 4, "item4 item0 item1"},
        {120, 2, "item2 item3 item4"},
        // More elements than items: from the first item, the rest hidden.
        {320, 4, "item0 item1 item2 item3 item4 - - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ListScreen screen;
        ListNode* list = screen.addList(5, 100, c.height);
        list->scrollTo(c.top);
        EXPECT_EQ(ListScreen::shown(*list), c.shown);
    }
    ListScreen screen;
    ListNode* list = screen.addList(5);
    list->scrollTo(4);
    // With top 4 of 5 in a circular list, item 4 sits at position 0, item 1 wraps to position 2,
    // and item 2 is off screen (-1).
    EXPECT_EQ(list->visiblePosition(4), 0);
    EXPECT_EQ(list->visiblePosition(1), 2);
    EXPECT_EQ(list->visiblePosition(2), -1);
}

TEST(ListNodeLayout, ElementsArePlacedByOrientationWithTheSeparator)
{
    struct Case
    {
        s32 orientation;
        vector2d bounds;
        s32 separator;
        const char* places; // "x,y" of each element
    };
    // The separator adds half an element after its item: 20 in height after item 1 (0, 40, then
    // 100), or 50 in width after item 0 (0, 150, 250). ColumnsGrid fills each column top to bottom
    // first, and RowsGrid fills each row left to right first.
    const Case cases[] = {
        {ListOrientation::Vertical, vector2d(100, 160), 1, "0,0 0,40 0,100 0,140"},
        {ListOrientation::Horizontal, vector2d(300, 40), 0, "0,0 150,0 250,0"},
        {ListOrientation::ColumnsGrid, vector2d(200, 120), -1, "0,0 0,40 0,80 100,0 100,40 100,80"},
        {ListOrientation::RowsGrid, vector2d(200, 120), -1, "0,0 100,0 0,40 100,40 0,80 100,80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        ListScreen screen;
        ListNode* list = screen.addList(20, c.bounds.x, c.bounds.y, c.orientation);
        list->setSeparationItemIndex(c.separator);
        list->setSeparatorWidth(0.5f);
        // Changing the separator does not move the elements until updateElements lays them out
        // again.
        list->updateElements();
        std::string places;
        for (s32 i = 0; i < list->getElementCount(); ++i) {
            const vector3d& p = list->getElementNode(i)->getPosition();
            if (i > 0)
                places += ' ';
            places += std::to_string(static_cast<int>(p.x));
            places += ',';
            places += std::to_string(static_cast<int>(p.y));
        }
        EXPECT_EQ(places, c.places);
    }
}

TEST(ListNodeLayout, ElementsWithoutSizeOrTooManyMakeNoOrABoundedGrid)
{
    struct Case
    {
        const char* what;
        vector2d elementSize;
        vector2d bounds;
        s32 orientation;
        s32 elements;
    };
    // An element of zero height or width, or bounds smaller than one element (39 < 40), leaves no
    // elements. 1 x 1 elements over huge bounds are capped at kMaxElements, in total for the grid
    // and along one axis for the column.
    const Case cases[] = {
        {"no height", vector2d(100, 0), vector2d(100, 120), ListOrientation::Vertical, 0},
        {"no width", vector2d(0, 40), vector2d(300, 40), ListOrientation::Horizontal, 0},
        {"no width in a grid", vector2d(0, 40), vector2d(300, 120), ListOrientation::RowsGrid, 0},
        {"list too small", vector2d(100, 40), vector2d(100, 39), ListOrientation::Vertical, 0},
        {"huge list", vector2d(1, 1), vector2d(1e30f, 1e30f), ListOrientation::RowsGrid, ListNode::kMaxElements},
        {"huge column", vector2d(1, 1), vector2d(1, 1e9f), ListOrientation::Vertical, ListNode::kMaxElements},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListScreen screen(test::makeListLook(c.elementSize));
        ListNode* list = screen.addList(5, c.bounds.x, c.bounds.y, c.orientation);
        EXPECT_EQ(list->getElementCount(), c.elements);
        EXPECT_LE(list->getRows() * list->getColumns(), ListNode::kMaxElements);
        // Scrolling and keys still work on what there is.
        list->scrollTo(3);
        screen.key(KeyCode::Down);
        // With no elements, or the capped number, a scroll and a key press must still leave a top
        // item that is not negative.
        EXPECT_GE(list->getTopItem(), 0);
    }
}

TEST(ListNodeLayout, ItemsShowTheirStringsImagesChecksAndEnabling)
{
    ListScreen screen;
    ListNode* list = screen.addList(3);
    // Column 1 is the element's second text. Item 9 does not exist among 3 items, so the next call
    // changes nothing.
    list->setItemString(1, 1, stringw(u"second line"));
    list->setItemString(9, 0, stringw(u"nothing"));
    list->getItem(1)->checked = true;
    list->getItem(2)->enabled = false;
    list->updateElements();
    BaseNode* element = list->getElementNode(1);
    // The children keep the look's order: [0] first text, [1] image, [2] second text and [3] check
    // box.
    EXPECT_EQ(static_cast<TextNode*>(element->getChildren()[0])->getText(), stringw(u"item1"));
    EXPECT_EQ(static_cast<TextNode*>(element->getChildren()[2])->getText(), stringw(u"second line"));
    // No image was given to the item, so the sprite has no atlas texture.
    EXPECT_EQ(static_cast<SpriteNode*>(element->getChildren()[1])->getAtlasTexture(), nullptr);
    EXPECT_TRUE(static_cast<test::FakeCheckBox*>(element->getChildren()[3])->checked);
    EXPECT_TRUE(asControlNode(element)->isEnabled());
    // A disabled item disables the element that shows it, while item 1's element stays enabled.
    EXPECT_FALSE(asControlNode(list->getElementNode(2))->isEnabled());
    const ListNode& view = *list;
    EXPECT_EQ(view.getItemString(1, 1), stringw(u"second line"));
    // Reads through the const view return an empty string for a missing column or a negative item.
    EXPECT_TRUE(view.getItemString(1, 5).empty());
    EXPECT_TRUE(view.getItemString(-1, 0).empty());
}

TEST(ListNodeItems, StringsCanBeAssignedInPlaceButNotOutsideTheItems)
{
    ListScreen screen;
    ListNode* list = screen.addList(2);
    list->getItemString(1, 2) = stringw(u"third");
    // Writes outside the items land where no item keeps them: item 0 still holds exactly one
    // string afterwards.
    list->getItemString(5, 0) = stringw(u"lost");
    list->getItemString(0, -1) = stringw(u"lost too");
    const ListNode& view = *list;
    EXPECT_EQ(view.getItemString(1, 0), stringw(u"item1"));
    EXPECT_TRUE(view.getItemString(1, 1).empty());
    EXPECT_EQ(view.getItemString(1, 2), stringw(u"third"));
    EXPECT_TRUE(view.getItemString(5, 0).empty());
    EXPECT_TRUE(view.getItemString(0, -1).empty());
    EXPECT_EQ(list->getItem(0)->strings.size(), 1u);
}

TEST(ListNodeItems, CountsFromOutsideAreBounded)
{
    struct Case
    {
        s32 count;
        s32 kept;
    };
    // A negative count keeps no items, and counts above kMaxItems, up to the largest s32, are cut
    // to kMaxItems.
    const Case cases[] = {
        {-3, 0}, {7, 7}, {ListNode::kMaxItems + 1, ListNode::kMaxItems}, {0x7FFFFFFF, ListNode::kMaxItems}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        test::LogCapture log;
        ListScreen screen;
        ListNode* list = screen.addList(2);
        list->setItemsCount(c.count);
        EXPECT_EQ(list->getItemsCount(), c.kept);
    }
}

TEST(ListNodeSelection, ClickingAnElementSelectsItsItemAndTellsTheParent)
{
    ListScreen screen;
    ListNode* list = screen.addList(20);
    // After scrolling to 10, element 2 shows item 12.
    list->scrollTo(10);
    screen.take();
    screen.click(50, rowY(2));
    EXPECT_EQ(list->getSelectedItem(), 12);
    // The click is reported as item clicked (70), with the item and the element's name. The new
    // selection follows as a bare 68, which note() writes only for a ValueChanged from a list.
    EXPECT_EQ(screen.take(), (Lines{"70 12 Element2", "68"}));

    // The same item again: no change, so no value event.
    screen.click(50, rowY(2));
    EXPECT_EQ(screen.take(), (Lines{"70 12 Element2"}));
}

TEST(ListNodeSelection, TogglingAnElementsCheckBoxReportsItAndKeepsTheSelection)
{
    ListScreen screen;
    ListNode* list = screen.addList(5);
    screen.take();
    // The check box covers x 80..100 and the element's top 20 units. Element 1 spans y 140..180,
    // so (90, 150) falls on its check box and not on the element's body.
    screen.click(90, rowY(1) - 10);
    EXPECT_TRUE(list->isItemChecked(1));
    EXPECT_EQ(list->getSelectedItem(), 0);
    // Only the check change (71) is noted, and the selection stays at 0.
    EXPECT_EQ(screen.take(), (Lines{"71 1 on"}));
    screen.click(90, rowY(1) - 10);
    EXPECT_FALSE(list->isItemChecked(1));
    EXPECT_EQ(screen.take(), (Lines{"71 1 off"}));
}

TEST(ListNodeSelection, HoveringAnElementReportsItsItem)
{
    ListScreen screen;
    ListNode* list = screen.addList(5);
    // With top 2, element 1 shows item 3 and element 2 shows item 4.
    list->scrollTo(2);
    screen.take();
    screen.move(50, rowY(1));
    screen.move(50, rowY(2));
    screen.move(500, 500);
    // Each entry into an element is reported as 72 and each exit as 73, so moving from element 1
    // to element 2 sends 73 for item 3 and then 72 for item 4.
    EXPECT_EQ(screen.take(), (Lines{"72 3", "73 3", "72 4", "73 4"}));
}

TEST(ListNodeSelection, ArrowKeysStepByTheLayout)
{
    struct Case
    {
        s32 orientation;
        u32 key;
        s32 from;
        s32 to;
    };
    // 2 x 3 grids over 20 items.
    const Case cases[] = {
        {ListOrientation::Vertical, KeyCode::Down, 0, 1},     {ListOrientation::Vertical, KeyCode::Up, 0, 19},
        {ListOrientation::Vertical, KeyCode::Right, 0, 0},    {ListOrientation::Horizontal, KeyCode::Right, 3, 4},
        {ListOrientation::Horizontal, KeyCode::Left, 3, 2},   {ListOrientation::Horizontal, KeyCode::Down, 3, 3},
        {ListOrientation::ColumnsGrid, KeyCode::Right, 1, 4}, {ListOrientation::ColumnsGrid, KeyCode::Left, 4, 1},
        {ListOrientation::ColumnsGrid, KeyCode::Down, 1, 2},  {ListOrientation::ColumnsGrid, KeyCode::Up, 2, 1},
        {ListOrientation::RowsGrid, KeyCode::Down, 1, 3},     {ListOrientation::RowsGrid, KeyCode::Up, 3, 1},
        {ListOrientation::RowsGrid, KeyCode::Right, 1, 2},    {ListOrientation::RowsGrid, KeyCode::Left, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + " key " + std::to_string(c.key) + " from " +
                     std::to_string(c.from));
        ListScreen screen;
        // 300 x 40 fits 3 elements side by side. The other layouts use the 2 x 3 grid size.
        const vector2d bounds = c.orientation == ListOrientation::Horizontal ? vector2d(300, 40) : vector2d(200, 120);
        ListNode* list = screen.addList(20, bounds.x, bounds.y, c.orientation);
        list->setSelectedItem(c.from, true);
        list->setFocused(true);
        screen.settle();
        screen.take();
        screen.key(c.key);
        EXPECT_EQ(list->getSelectedItem(), c.to);
        // A moved selection is noted only as 69 with the new item. A key that moves nothing sends
        // nothing.
        if (c.to != c.from)
            EXPECT_EQ(screen.take(), (Lines{"69 " + std::to_string(c.to)}));
        else
            EXPECT_TRUE(screen.take().empty());
    }
}

TEST(ListNodeSelection, KeysScrollTheSelectionIntoViewAndFocusItsElement)
{
    ListScreen screen;
    ListNode* list = screen.addList(10, 100, 120, ListOrientation::Vertical, false);
    list->setFocused(true);
    screen.settle();
    // Focusing the list hands the focus to the element of the selected item.
    EXPECT_TRUE(asControlNode(list->getElementNode(0))->isFocused());
    for (int i = 0; i < 3; ++i)
        screen.key(KeyCode::Down);
    EXPECT_EQ(list->getSelectedItem(), 3);
    // The selection leaves the 3 rows at item 3, and the view then starts at item 3, not at 1. The
    // next Down to item 4 does not scroll, so the focus moves to element 1.
    EXPECT_EQ(list->getTopItem(), 3);
    EXPECT_EQ(ListScreen::shown(*list), "item3 item4 item5");
    screen.key(KeyCode::Down);
    EXPECT_TRUE(asControlNode(list->getElementNode(1))->isFocused());
}

TEST(ListNodeSelection, AKeyPastTheEndOfAListThatDoesNotWrapMovesTheFocusOn)
{
    ListScreen screen;
    ListNode* list = screen.addList(5, 100, 120, ListOrientation::Vertical, false);
    list->setNavDownName(NameId("Ok"));
    auto* ok = test::addNode<test::HitButton>(screen.scene.get(), "Ok", 0, 400);
    // 5 items in 3 rows allow a top of 2 at most.
    EXPECT_EQ(list->clampTopItem(10), 2);
    list->setSelectedItem(4, true);
    list->setFocused(true);
    screen.settle();
    screen.take();
    // Down on the last item of a list that does not wrap leaves the selection alone. The focus
    // goes to the node named as the list's down neighbour, and no event is sent.
    screen.key(KeyCode::Down);
    EXPECT_EQ(list->getSelectedItem(), 4);
    EXPECT_TRUE(ok->isFocused());
    EXPECT_FALSE(list->isFocused());
    EXPECT_TRUE(screen.take().empty());
}

TEST(ListNodeScrolling, ButtonsStepByRowsOrColumnsAndEnableAsFarAsTheListGoes)
{
    struct Case
    {
        s32 orientation;
        vector2d bounds;
        bool circular;
        bool selectWhileListing;
        const char* clicks; // 'n' next, 'p' previous
        s32 top;
        s32 selected;
    };
    // The buttons sit 30 above the list, at y 70..100, with Prev at x 0..30 and Next at x 70..100.
    // Each click steps one row in a vertical list, 3 items (a column) in ColumnsGrid and 2 items
    // (a row) in RowsGrid. Thirteen Nexts stop at 7 = 10 - 3. A circular Prev from 0 wraps to 9.
    // selectWhileListing makes the selection follow the top.
    const Case cases[] = {
        {ListOrientation::Vertical, vector2d(100, 120), false, false, "nn", 2, 0},
        {ListOrientation::Vertical, vector2d(100, 120), false, true, "nnnnnnnnnnnnn", 7, 7},
        {ListOrientation::Vertical, vector2d(100, 120), true, false, "p", 9, 0},
        {ListOrientation::ColumnsGrid, vector2d(200, 120), false, false, "n", 3, 0},
        {ListOrientation::RowsGrid, vector2d(200, 120), false, true, "nnp", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + " " + c.clicks);
        ListScreen screen;
        ListNode* list = screen.addList(10, c.bounds.x, c.bounds.y, c.orientation, c.circular);
        list->setSelectWhileListing(c.selectWhileListing);
        for (const char* click = c.clicks; *click; ++click)
            screen.click(*click == 'n' ? 85 : 15, 85);
        EXPECT_EQ(list->getTopItem(), c.top);
        EXPECT_EQ(list->getSelectedItem(), c.selected);
        if (!c.circular) {
            EXPECT_EQ(asControlNode(list->getPrevButton())->isEnabled(), c.top != 0);
            // Next stays enabled only while one more step would still move the clamped top.
            EXPECT_EQ(asControlNode(list->getNextButton())->isEnabled(), list->clampTopItem(c.top + 1) != c.top);
        }
    }
}

TEST(ListNodeScrolling, TheNextButtonSelectsWhileListingAndReportsTheChange)
{
    ListScreen screen;
    ListNode* list = screen.addList(10);
    list->setSelectWhileListing(true);
    screen.take();
    screen.click(85, 85);
    EXPECT_EQ(list->getTopItem(), 1);
    EXPECT_EQ(list->getSelectedItem(), 1);
    // Scrolling with selectWhileListing sends the selection event (69 1) before the value event
    // (68).
    EXPECT_EQ(screen.take(), (Lines{"69 1", "68"}));
}

TEST(ListNodeScrolling, TheSliderFollowsTheListAndScrollsIt)
{
    ListScreen screen;
    ListNode* list = screen.addList(20, 200, 120, ListOrientation::ColumnsGrid);
    auto* slider = static_cast<test::FakeSlider*>(list->getSlider());
    ASSERT_TRUE(slider);
    list->scrollTo(6);
    EXPECT_EQ(slider->minValue, 0.0f);
    // 20 items at 3 per column give 7 columns. scrollTo(6) is column 2, hence a value of 2.
    EXPECT_EQ(slider->maxValue, 7.0f) << "ceil(20 / 3) columns";
    EXPECT_EQ(slider->value, 2.0f);

    slider->setValue(4.7f);
    screen.take();
    {
        const auto moved = makeRef<ValueChangedEvent>(slider);
        // A ValueChanged from the list's own slider is handled and scrolls the list. The same
        // event from another part is not handled.
        EXPECT_TRUE(list->onEvent(moved.get()));
        const auto other = makeRef<ValueChangedEvent>(list->getPrevButton());
        EXPECT_FALSE(list->onEvent(other.get()));
    }
    // The value 4.7 lands on column 4, so the top is 12. Scrolling by the slider does not select.
    EXPECT_EQ(list->getTopItem(), 12);
    EXPECT_EQ(list->getSelectedItem(), 0);
}

TEST(ListNodeScrolling, AStandardSliderAlsoGetsThePageSize)
{
    RefPtr<TemplateCollectionNode> look = test::makeListLook();
    BaseNode* parts = look->findTemplate(NameId("ListLook"));
    parts->removeChild(parts->findChild(NameId("Slider"), 1));
    // A real SliderNode replaces the fake one, under the same name, so that the page size can be
    // checked.
    test::addNode<SliderNode>(parts, "Slider", 110, 0, 10, 120);
    ListScreen screen(look);
    ListNode* list = screen.addList(20, 200, 120, ListOrientation::ColumnsGrid);
    auto* slider = dynamic_cast<SliderNode*>(list->getSlider());
    ASSERT_TRUE(slider);
    list->scrollTo(6);
    EXPECT_EQ(slider->getMinValue(), 0.0f);
    EXPECT_EQ(slider->getMaxValue(), static_cast<f32>(list->getScrollLines()));
    EXPECT_EQ(slider->getValue(), 2.0f);
    ASSERT_GT(list->getVisibleLines(), 0);
    // The page size equals the number of visible lines.
    EXPECT_EQ(slider->getPageSize(), static_cast<f32>(list->getVisibleLines()));
}

TEST(ListNodeScrolling, KeysNeverReachTheSliderButThePointerDoes)
{
    // Takes keys when they are offered, unlike the list's own parts.
    class CountingSlider : public test::FakeSlider
    {
    public:
        CountingSlider(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
            : FakeSlider(key, parent, sceneManager)
        {
            // Without the keyboard category the slider might never be offered keys, and a zero
            // count would prove nothing.
            setCategoryMask(getCategoryMask() | EventCategory::Keyboard);
        }
        BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
        {
            // The list gets its slider as a copy of this template part, so the copy must stay a
            // CountingSlider for the cast below to hold.
            return cloneAs<CountingSlider>(parent, sceneManager);
        }
        bool onEvent(Event* event) override
        {
            if (event->isKindOf(EventKind::Keyboard))
                ++keys;
            if (event->isKindOf(EventKind::Mouse))
                ++pointer;
            return FakeSlider::onEvent(event);
        }
        int keys = 0;
        int pointer = 0;
    };
    RefPtr<TemplateCollectionNode> look = test::makeListLook();
    BaseNode* parts = look->findTemplate(NameId("ListLook"));
    parts->removeChild(parts->findChild(NameId("Slider"), 1));
    test::addNode<CountingSlider>(parts, "Slider", 110, 0, 10, 120);
    ListScreen screen(look);
    ListNode* list = screen.addList(5);
    auto* slider = static_cast<CountingSlider*>(list->getSlider());
    ASSERT_TRUE(slider);
    list->setFocused(true);
    // Home goes to the focused list, and the slider must not see it. The pointer move below is
    // broadcast through the scene and does reach it.
    screen.key(KeyCode::Home);
    screen.move(500, 500);
    EXPECT_EQ(slider->keys, 0);
    EXPECT_GT(slider->pointer, 0);
}

TEST(ListNodeProperties, TableDefaultsAndWriteConditions)
{
    // The list has neither parent nor scene manager, so only its properties are in play.
    const RefPtr<ListNode> list = makeRef<ListNode>(ContentKey(), nullptr, nullptr);
    const PropertyTable& table = list->getPropertyTable();
    const s32 circular = findProperty(table, string("Circular"));
    ASSERT_GE(circular, 0);
    const char* order[] = {"Circular",   "Orientation", "IsSelectWhileListingOn", "SelectedItem",  "TopItem",
                           "ItemsCount", "Strings",     "SeparationItemIndex",    "SeparatorWidth"};
    for (s32 i = 0; i < 9; ++i)
        EXPECT_EQ(table[static_cast<u32>(circular + i)].name, string(order[i]));
    EXPECT_EQ(static_cast<s32>(table.size()), circular + 9);

    {
        const auto set = makeRef<Properties>();
        // A new list writes none of them, since every value is still its default.
        list->writeProperties(*set);
        for (const char* key : order)
            EXPECT_LT(set->indexOf(string(key)), 0) << key;
    }
    list->setCircular(false);
    // The unknown orientation 7 falls back to Vertical. As a default, Orientation is not written,
    // and the TopItem of this list is not written either.
    list->setOrientation(7);
    EXPECT_EQ(list->getOrientation(), ListOrientation::Vertical);
    list->setStrings(array<stringw>{stringw(u"a"), stringw(u"b")});
    list->setSelectedItem(1, true);
    list->setSeparationItemIndex(0);
    list->setSeparatorWidth(0.5f);
    const auto set = makeRef<Properties>();
    list->writeProperties(*set);
    EXPECT_EQ(set->getInt("SelectedItem"), 1);
    EXPECT_FALSE(set->getBool("Circular", true));
    EXPECT_EQ(set->getInt("ItemsCount"), 2);
    EXPECT_EQ(set->getStringWArray("Strings").size(), 2u);
    EXPECT_EQ(set->getInt("SeparationItemIndex", -1), 0);
    EXPECT_EQ(set->getFloat("SeparatorWidth"), 0.5f);
    EXPECT_LT(set->indexOf(string("Orientation")), 0);
    EXPECT_LT(set->indexOf(string("TopItem")), 0);

    // Values of another type read as zero.
    EXPECT_TRUE(list->setProperty(string("ItemsCount"), PropertyValueTraits<bool>::make(true)));
    EXPECT_EQ(list->getItemsCount(), 0);
}

TEST(ListNodeProperties, TheCountIsReadBeforeTheSelection)
{
    const auto set = makeRef<Properties>();
    // SelectedItem comes before ItemsCount in the set. The selection of 3 still survives, which
    // shows the count and strings are applied first, before a selection of 3 among no items could
    // be clamped.
    set->setInt("SelectedItem", 3);
    set->setStringWArray("Strings",
                         array<stringw>{stringw(u"a"), stringw(u"b"), stringw(u"c"), stringw(u"d"), stringw(u"e")});
    set->setInt("ItemsCount", 5);
    set->setInt("Orientation", 7);
    const RefPtr<ListNode> list = makeRef<ListNode>(ContentKey(), nullptr, nullptr);
    list->readProperties(*set);
    EXPECT_EQ(list->getSelectedItem(), 3);
    EXPECT_EQ(list->getItemsCount(), 5);
    EXPECT_EQ(static_cast<const ListNode&>(*list).getItemString(4, 0), stringw(u"e"));
    EXPECT_EQ(list->getOrientation(), ListOrientation::Vertical);
}

} // namespace
} // namespace qe
