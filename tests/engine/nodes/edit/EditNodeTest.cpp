/*
 * Tests an edit field control: how it decodes its input mask, types or refuses characters, ignores
 * keys for a short time after its text is set, moves the caret across lines, deletes and breaks
 * lines, places the caret on a mouse press, and reads, writes and copies its properties. The
 * fixture builds a template whose text part holds a cursor and attaches the field to a parent
 * control through a recording scene manager. Most tests call startWith first: it sets the text and
 * caret, lets the key lock pass and clears the recorded posts. After that, press or type sends key
 * events, and valueChanges counts what the field told its parent.
 */
#include "engine/nodes/edit/EditNode.h"

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/KeyCodes.h"
#include "engine/core/system/Timer.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeContentDoubles.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::makeChild;
using test::narrowUtf8;

// Width of every glyph cell; the press test's glyph centres at 5, 15, 25 and 35 follow from it.
constexpr f32 kAdvance = 10.0f;
constexpr f32 kLineHeight = 20.0f;

// An edit field under a parent control, built from a template "Field": a
// text part 200 x 20 in a font whose glyphs are 10 x 20, and a caret in it.
// The device timer runs on a manual clock, already past the key lock.
class EditNodeTest : public testing::Test
{
protected:
    // The members are built in declaration order, so clock exists before timer and manager before
    // parent, which is handed its address.
    EditNodeTest()
        : picture(test::makePicture(128, 128)),
          font(makeRef<test::TestFont>()),
          templates(makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr)),
          parent(makeRef<ControlNode>(ContentKey(), nullptr, &manager))
    {
        font->addPage(test::makeWholeAtlasImage(picture.get()).get());
        // Only these characters get glyphs; the tests type nothing outside them.
        const char16_t characters[] = u"abcdefghxyz0123456789 -";
        for (u32 i = 0; characters[i]; ++i) {
            // Glyphs sit in rows of 12 cells: index 12, the digit 1, lands at x 0, y 20.
            const f32 x = static_cast<f32>(i % 12) * kAdvance;
            const f32 y = static_cast<f32>(i / 12) * kLineHeight;
            font->addGlyph(characters[i], 0, rect(x, y, x + kAdvance, y + kLineHeight));
        }
        BaseNode* look = makeChild(templates.get(), "Field");
        // The text part is parented to the template root, so the fixture's own reference can be
        // dropped below.
        auto* text = new TextNode(ContentKey(), look, nullptr);
        text->setName(NameId("Text"));
        text->setBounds(vector3d(200, kLineHeight, 0));
        text->setFont(font.get());
        // The field finds this child of the text part as its cursor.
        makeChild(text, "Cursor");
        text->release();
        // The collection finishes loading before the manager offers it to the field.
        templates->onLoaded();
        manager.templateCollection = templates.get();

        // The device timer is installed before the field exists, because setText starts the key
        // lock from it.
        setDeviceTimer(&timer);
        timer.refresh();
        // The parent keeps the field alive once the creation reference is released; edit stays a
        // raw pointer.
        edit = new EditNode(ContentKey(), parent.get(), &manager);
        edit->release();
        // Setting the template name builds the text and cursor parts from "Field" through the
        // manager's collection.
        edit->setTemplateName(NameId("Field"));
        // The field's creation and template setup may have started the lock, so it is passed
        // before any test types.
        passKeyLock();
    }

    // The global timer must not outlive the fixture member it points to.
    ~EditNodeTest() override { setDeviceTimer(nullptr); }

    void passKeyLock()
    {
        // One millisecond past the lock: a key exactly kKeyLockTime after setText is still
        // ignored.
        clock.now += EditNode::kKeyLockTime + 1;
        timer.refresh();
    }

    // setText, then the key lock is let pass.
    void startWith(const char16_t* text, s32 line = 0, s32 column = -1)
    {
        // setText moves the caret to the end, so the wanted caret is set afterwards. Column -1
        // means before the line's first character.
        edit->setText(stringw(text));
        edit->setCaret(line, column);
        passKeyLock();
        // Posts from setup are dropped so valueChanges counts only what the test's own keys cause.
        manager.posted.clear();
    }

    bool press(u32 keyCode, char16_t character = 0)
    {
        const auto key = makeRef<KeyDownEvent>(character, keyCode);
        // The return value is whether the field handled the key.
        return edit->onEvent(key.get());
    }

    // The mask is tested on the character, so one key code serves for every typed character.
    bool type(char16_t character) { return press(KeyCode::LetterA, character); }

    // ValueChangedEvents posted to the parent since the last startWith.
    int valueChanges() const
    {
        int count = 0;
        // Besides counting, each value change is checked to bubble to the parent and to name the
        // field.
        for (const auto& post : manager.posted) {
            if (post.event->getTypeId() != NodeEventId::ValueChanged)
                continue;
            EXPECT_EQ(post.receiver.get(), parent.get());
            EXPECT_EQ(post.phase, EventRoute::Bubble);
            EXPECT_EQ(static_cast<ValueChangedEvent*>(post.event.get())->node, edit);
            ++count;
        }
        return count;
    }

    std::string text() const { return narrowUtf8(edit->getText()); }
    std::string caret() const
    {
        // Reads "line,column"; a column is the index of the character the caret stands after.
        return std::to_string(edit->getCaretLine()) + "," + std::to_string(edit->getCaretColumn());
    }

    test::ManualClock clock;
    Timer timer{&clock};
    RefPtr<Image> picture;
    RefPtr<test::TestFont> font;
    test::RecordingSceneManager manager;
    RefPtr<TemplateCollectionNode> templates;
    RefPtr<ControlNode> parent;
    EditNode* edit = nullptr; // held by parent
};

// The factory builds the field from its class name; adopt takes over the reference the factory
// returns.
TEST(EditNodeClass, IsAControlMadeByItsClassName)
{
    NodeFactory factory;
    registerStandardNodes(factory);
    const RefPtr<BaseNode> node = RefPtr<BaseNode>::adopt(factory.createNode(stringw(u"EditNode"), ContentKey()));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getNodeTypeId(), 13u);
    EXPECT_EQ(node->getClassName(), stringw(u"EditNode"));
    EXPECT_EQ(node->getTypeName(), stringw(u"EditNode"));
    for (u32 kind : {13u, 6u, 0u})
        EXPECT_TRUE(node->isKindOf(kind)) << kind;
    EXPECT_FALSE(node->isKindOf(7));
}

TEST(EditNodeClass, DecodesTheInputMask)
{
    struct Case
    {
        const char* mask;
        s32 flags;
        const char16_t* passes;
        const char16_t* refused;
    };
    // Mask letters match in either case. An empty mask admits every character, while a mask of
    // only unknown letters sets no flags and admits none.
    const Case cases[] = {
        {"", EditMask::None, u"a5 -\t\r\n!", u""},
        {"0", EditMask::Digits, u"0123456789", u"aZ -\t\r\n"},
        {"AS", EditMask::Letters | EditMask::Blanks, u"aZ \t", u"5-\r\n!"},
        {"as", EditMask::Letters | EditMask::Blanks, u"aZ \t", u"5-"},
        {"0R", EditMask::Digits | EditMask::LineBreaks, u"7\r\n", u"a \t"},
        {"t", EditMask::Tabs, u"\t", u" a5\r"},
        {"x?", 0, u"", u"a5 \t\r\n-"},
        {"0aSrT", 55, u"5a \t\r\n", u"-!"},
    };
    // A field with no parent and no manager is enough, because decoding the mask needs neither.
    EditNode edit(ContentKey(), nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        edit.setInputMask(string(c.mask));
        EXPECT_EQ(edit.getInputMask(), string(c.mask));
        EXPECT_EQ(edit.getMaskFlags(), c.flags);
        for (const char16_t* p = c.passes; *p; ++p)
            EXPECT_TRUE(edit.passesMask(*p)) << static_cast<int>(*p);
        for (const char16_t* p = c.refused; *p; ++p)
            EXPECT_FALSE(edit.passesMask(*p)) << static_cast<int>(*p);
    }
}

TEST_F(EditNodeTest, TakesItsPartsFromTheTemplate)
{
    // The text part hangs directly under the template root, and the cursor under the text part.
    TextNode* part = edit->getTextPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->getParent(), edit->getTemplateRoot());
    ASSERT_TRUE(edit->getCursorPart());
    EXPECT_EQ(edit->getCursorPart()->getParent(), part);

    // The text reaches the part, with the caret after the last character.
    edit->setText(stringw(u"abc"));
    EXPECT_EQ(narrowUtf8(part->getText()), "abc");
    // For "abc" the caret lands after index 2, the last character.
    EXPECT_EQ(caret(), "0,2");
    // The cursor stands at the right edge of that character, on top of its line.
    EXPECT_EQ(edit->getCursorPart()->getPosition(), vector3d(part->getCharRect(0, 2).x2, part->getLineTop(0), 0));
    EXPECT_TRUE(manager.posted.empty()) << "setText tells no one";

    // The caret shows only while the field has the focus.
    edit->setFocused(true);
    EXPECT_TRUE(edit->getCursorPart()->isVisible());
    edit->setFocused(false);
    EXPECT_FALSE(edit->getCursorPart()->isVisible());
}

TEST_F(EditNodeTest, TypesWhatTheMaskAdmitsAndPassesTheRestOn)
{
    struct Case
    {
        const char* mask;
        char16_t character;
        bool typed;
    };
    const Case cases[] = {
        {"0", u'7', true},   {"0", u'a', false}, {"AS", u'x', true}, {"AS", u' ', true},
        {"AS", u'-', false}, {"", u'-', true},   {"0", 0, false},
    };
    // The mask is changed before startWith so each case starts from "ab" with the caret after 'b'.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.character));
        edit->setInputMask(string(c.mask));
        startWith(u"ab", 0, 1);
        // A refused character goes to the focus navigation, which has no
        // use for it here.
        EXPECT_EQ(type(c.character), c.typed);
        // A typed character lands after 'b', at the end; the cases are ASCII, so one char is
        // enough to hold it.
        EXPECT_EQ(text(), c.typed ? "ab" + std::string(1, static_cast<char>(c.character)) : "ab");
        EXPECT_EQ(caret(), c.typed ? "0,2" : "0,1");
        // A refused character posts nothing.
        EXPECT_EQ(valueChanges(), c.typed ? 1 : 0);
    }
}

TEST_F(EditNodeTest, ReturnBreaksTheLineOnlyWhenTheMaskAllowsIt)
{
    const char* const masks[] = {"", "0R", "0"};
    for (const char* mask : masks) {
        SCOPED_TRACE(mask);
        const bool allowed = std::string(mask) != "0";
        edit->setInputMask(string(mask));
        startWith(u"12", 0, 0);
        // Return counts as handled even under the digits-only mask, which refuses the line break.
        EXPECT_TRUE(press(KeyCode::Return, u'\r'));
        EXPECT_EQ(text(), allowed ? "1\n2" : "12");
        EXPECT_EQ(caret(), allowed ? "1,-1" : "0,0");
        EXPECT_EQ(valueChanges(), allowed ? 1 : 0);
    }
}

TEST_F(EditNodeTest, TheLengthLimitStopsTypingButNotDeleting)
{
    edit->setMaxTextLength(3);
    // The text is already at the limit of 3, so neither the character nor the line break gets in,
    // and nothing is posted.
    startWith(u"abc", 0, 2);
    EXPECT_TRUE(type(u'd'));
    EXPECT_TRUE(press(KeyCode::Return, u'\r'));
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(valueChanges(), 0);

    // Deleting frees a place, and the next character fills it: "ab" becomes "abx", with one post
    // each.
    EXPECT_TRUE(press(KeyCode::Backspace, u'\b'));
    EXPECT_EQ(text(), "ab");
    EXPECT_TRUE(type(u'x'));
    EXPECT_EQ(text(), "abx");
    EXPECT_EQ(valueChanges(), 2);

    // A limit of 0 (what a value of the wrong type reads as) refuses all.
    edit->setMaxTextLength(0);
    startWith(u"");
    // Even a refused character counts as handled.
    EXPECT_TRUE(type(u'a'));
    EXPECT_EQ(text(), "");
}

TEST_F(EditNodeTest, KeysAreIgnoredForAMomentAfterSetText)
{
    struct Case
    {
        u32 after; // ms after setText
        bool typed;
    };
    // Each case calls setText again, which restarts the lock, so the clock left over from earlier
    // cases does not matter.
    const Case cases[] = {{0, false}, {50, false}, {EditNode::kKeyLockTime, false}, {EditNode::kKeyLockTime + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        edit->setText(stringw(u"ab"));
        clock.now += c.after;
        timer.refresh();
        manager.posted.clear();
        EXPECT_TRUE(type(u'x')) << "a locked key counts as handled";
        EXPECT_EQ(text(), c.typed ? "abx" : "ab");
        EXPECT_EQ(valueChanges(), c.typed ? 1 : 0);
    }

    // Across the clock's wrap the lock still lasts its time.
    clock.now = 0xFFFFFFF0u;
    timer.refresh();
    edit->setText(stringw(u"ab"));
    clock.now = 0x20u;
    timer.refresh();
    EXPECT_TRUE(type(u'x'));
    EXPECT_EQ(text(), "ab");
}

TEST_F(EditNodeTest, CaretKeysMoveAcrossLinesWithoutChangingTheText)
{
    // Lines "abc", "d" and "efgh".
    struct Case
    {
        s32 line;
        s32 column;
        u32 key;
        const char* caret;
        bool handled;
    };
    // Up and Down keep the column where they can and clamp it to a shorter line: from 0,2 Down
    // lands on 1,0. Left and Right cross line ends. Up on the first line and Down on the last are
    // not handled and leave the caret as it was.
    const Case cases[] = {
        {0, -1, KeyCode::Left, "0,-1", true}, {1, -1, KeyCode::Left, "0,2", true},  {1, 0, KeyCode::Left, "1,-1", true},
        {0, 1, KeyCode::Right, "0,2", true},  {0, 2, KeyCode::Right, "1,-1", true}, {2, 3, KeyCode::Right, "2,3", true},
        {0, 2, KeyCode::Down, "1,0", true},   {1, -1, KeyCode::Down, "2,-1", true}, {2, 3, KeyCode::Up, "1,0", true},
        {1, 0, KeyCode::Up, "0,0", true},     {1, 0, KeyCode::Home, "1,-1", true},  {2, 0, KeyCode::End, "2,3", true},
        {0, 1, KeyCode::Up, "0,1", false},    {2, 1, KeyCode::Down, "2,1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + "," + std::to_string(c.column) + " key " + std::to_string(c.key));
        startWith(u"abc\nd\nefgh", c.line, c.column);
        EXPECT_EQ(press(c.key), c.handled);
        EXPECT_EQ(caret(), c.caret);
        EXPECT_EQ(text(), "abc\nd\nefgh");
        EXPECT_EQ(valueChanges(), 0);
    }
}

TEST_F(EditNodeTest, TheCursorStandsAtTheCaret)
{
    startWith(u"abc\nd", 1, -1);
    TextNode* part = edit->getTextPart();
    const vector3d& at = edit->getCursorPart()->getPosition();
    // A caret at a line's start is shown at the left edge of its first character.
    EXPECT_EQ(at, vector3d(part->getCharRect(1, 0).x1, part->getLineTop(1), 0));
    EXPECT_EQ(at.y, kLineHeight);

    press(KeyCode::Left);
    EXPECT_EQ(edit->getCursorPart()->getPosition(), vector3d(part->getCharRect(0, 2).x2, part->getLineTop(0), 0));
}

TEST_F(EditNodeTest, DeletingAndBreakingLinesKeepTheCaretValid)
{
    struct Case
    {
        const char* label;
        const char16_t* start;
        s32 line;
        s32 column;
        u32 key;
        const char* text;
        const char* caret;
        int events;
    };
    // Delete at the text's end changes nothing yet still posts, while Backspace at the very start
    // posts nothing. A CR LF pair is removed as one break, and after a join the caret stands after
    // the last character of the joined line's first part.
    const Case cases[] = {
        {"Return splits the line", u"ab", 0, 0, KeyCode::Return, "a\nb", "1,-1", 1},
        {"Delete takes the character after", u"ab", 0, -1, KeyCode::Delete, "b", "0,-1", 1},
        {"Delete at the end removes nothing but tells", u"ab", 0, 1, KeyCode::Delete, "ab", "0,1", 1},
        {"Delete at a line's end joins the lines", u"ab\ncd", 0, 1, KeyCode::Delete, "abcd", "0,1", 1},
        {"Backspace takes the character before", u"ab", 0, 1, KeyCode::Backspace, "a", "0,0", 1},
        {"Backspace at the very start does nothing", u"ab", 0, -1, KeyCode::Backspace, "ab", "0,-1", 0},
        {"Backspace at a line's start joins it to the one before", u"ab\ncd", 1, -1, KeyCode::Backspace, "abcd", "0,1",
         1},
        {"a CR LF break goes as one", u"ab\r\ncd", 1, -1, KeyCode::Backspace, "abcd", "0,1", 1},
        {"an empty last line goes", u"ab\n", 1, -1, KeyCode::Backspace, "ab", "0,1", 1},
        {"an empty first line goes", u"\ncd", 1, -1, KeyCode::Backspace, "cd", "0,-1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startWith(c.start, c.line, c.column);
        EXPECT_TRUE(press(c.key));
        EXPECT_EQ(text(), c.text);
        // The text part shows the same text as the field.
        EXPECT_EQ(narrowUtf8(edit->getTextPart()->getText()), c.text);
        EXPECT_EQ(caret(), c.caret);
        EXPECT_EQ(valueChanges(), c.events);
    }
}

TEST_F(EditNodeTest, ACaretLeftBehindByTheTextPartIsBroughtBack)
{
    startWith(u"abc\ndef", 1, 2);
    // Someone shortens the text through the part itself.
    edit->getTextPart()->setText(stringw(u"x"));
    // The caret is pulled back to after "x", and Backspace then removes that character.
    EXPECT_TRUE(press(KeyCode::Backspace, u'\b'));
    EXPECT_EQ(text(), "");
    EXPECT_EQ(caret(), "0,-1");
}

TEST_F(EditNodeTest, APressPutsTheCaretAtTheNearestCharacter)
{
    startWith(u"abcd");
    // Absolute transforms are brought up to date so the press coordinates match where the field is
    // placed.
    parent->updateAbsoluteTransform();
    struct Case
    {
        s32 x;
        const char* caret;
    };
    // Glyph centres at 5, 15, 25 and 35.
    const Case cases[] = {{1, "0,-1"}, {14, "0,0"}, {26, "0,2"}, {120, "0,3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const auto down = makeRef<MouseLeftDownEvent>(c.x, 10, 0);
        EXPECT_TRUE(edit->onEvent(down.get()));
        EXPECT_EQ(caret(), c.caret);
    }
    // Outside the field the press is not the field's.
    const auto outside = makeRef<MouseLeftDownEvent>(300, 10, 0);
    EXPECT_FALSE(edit->onEvent(outside.get()));
    EXPECT_EQ(caret(), "0,3");
}

TEST_F(EditNodeTest, WithoutATextPartKeysAndPressesAreSwallowed)
{
    // Without a template the field has no text part.
    auto bare = makeRef<EditNode>(ContentKey(), nullptr, nullptr);
    bare->setText(stringw(u"kept"));
    const auto key = makeRef<KeyDownEvent>(u'x', KeyCode::LetterA);
    EXPECT_TRUE(bare->onEvent(key.get()));
    EXPECT_EQ(narrowUtf8(bare->getText()), "kept");
    EXPECT_EQ(bare->getCaretLine(), 0);
    // Without a text part setText leaves the caret where it was, at 0,-1.
    EXPECT_EQ(bare->getCaretColumn(), -1);
}

TEST_F(EditNodeTest, ReadsWritesAndCopiesItsProperties)
{
    Properties set;
    set.setInt("Text", 42); // any value is taken as text
    set.setInt("MaxTextLength", 5);
    set.setString("InputMask", string("0s"));
    // The int 42 is read as the text "42", and the text part shows it too.
    edit->readProperties(set);
    EXPECT_EQ(text(), "42");
    EXPECT_EQ(narrowUtf8(edit->getTextPart()->getText()), "42");
    EXPECT_EQ(edit->getMaxTextLength(), 5);
    EXPECT_EQ(edit->getMaskFlags(), EditMask::Digits | EditMask::Blanks);

    Properties written;
    edit->writeProperties(written);
    EXPECT_EQ(written.getStringW("Text"), stringw(u"42"));
    EXPECT_EQ(written.getInt("MaxTextLength"), 5);
    EXPECT_EQ(written.getString("InputMask"), string("0s"));

    // A field with default values writes none of these three keys.
    Properties defaults;
    EditNode(ContentKey(), nullptr, nullptr).writeProperties(defaults);
    for (const char* key : {"Text", "MaxTextLength", "InputMask"})
        EXPECT_LT(defaults.indexOf(string(key)), 0) << key;

    // A limit of the wrong type reads as 0.
    Properties wrong;
    wrong.setString("MaxTextLength", string("7"));
    edit->readProperties(wrong);
    EXPECT_EQ(edit->getMaxTextLength(), 0);

    // A copy has the values and works with its own copy of the parts.
    edit->setMaxTextLength(-1);
    const RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(edit->clone(nullptr, nullptr));
    auto* field = static_cast<EditNode*>(copy.get());
    EXPECT_EQ(narrowUtf8(field->getText()), "42");
    EXPECT_EQ(field->getMaskFlags(), EditMask::Digits | EditMask::Blanks);
    ASSERT_TRUE(field->getTextPart());
    EXPECT_NE(field->getTextPart(), edit->getTextPart());
    EXPECT_EQ(field->getTextPart()->getParent(), field->getTemplateRoot());
    // The key lock is passed so the key reaches the copy's typing.
    passKeyLock();
    const auto key = makeRef<KeyDownEvent>(u'7', KeyCode::Digit0);
    EXPECT_TRUE(field->onEvent(key.get()));
    // Typing into the copy leaves the original's text untouched, so the two share no parts.
    EXPECT_EQ(narrowUtf8(field->getText()), "427");
    EXPECT_EQ(text(), "42");
}

TEST_F(EditNodeTest, AnimatorsReachTheValuesByName)
{
    const PropertyTable& table = edit->getPropertyTable();
    EXPECT_GE(findProperty(table, string("Text")), 0);
    // Text takes int data by name and shows it as "9".
    ASSERT_TRUE(edit->setProperty(string("Text"), makeRef<CPropertyDataInt>(9)));
    EXPECT_EQ(text(), "9");
    ASSERT_TRUE(edit->setProperty(string("InputMask"), makeStringProperty(string("a"))));
    EXPECT_EQ(edit->getMaskFlags(), EditMask::Letters);
    ASSERT_TRUE(edit->setProperty(string("MaxTextLength"), makeRef<CPropertyDataInt>(4)));
    EXPECT_EQ(edit->getMaxTextLength(), 4);
    PropertyDataRef value;
    ASSERT_TRUE(edit->getProperty(string("Text"), value));
    stringw shown;
    // The value read back by name turns into the same text.
    value->toStringw(shown);
    EXPECT_EQ(shown, stringw(u"9"));
}

} // namespace
} // namespace qe
