/*
 * Edits text held in a template's "Text" part and draws the caret with that part's "Cursor" child.
 * m_text keeps the field's own copy: setText pushes it into the text part. Each edit changes the
 * text part first, then textEdited copies the text back, clamps the caret and posts a
 * ValueChangedEvent to the parent. The caret is a line and a column: column -1 sits before a
 * line's first character and column c sits just after character c, so insertion always goes at
 * column + 1. An input mask limits typed characters and breaks, a maximum length stops insertions,
 * and keys are ignored for kKeyLockTime after each setText.
 */
#include "engine/nodes/edit/EditNode.h"

#include "engine/core/events/KeyCodes.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/system/Timer.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/properties/Properties.h"

#include <cwctype>

namespace qe {

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kTab = u'\t';

const NameId& textPartName()
{
    static const NameId name("Text");
    return name;
}

const NameId& cursorPartName()
{
    static const NameId name("Cursor");
    return name;
}

// Both take any value as text, whatever a file or an animator gives.
void setTextProperty(ReflectiveObject* object, const PropertyDataRef& value)
{
    static_cast<EditNode*>(object)->setText(propertyValueToStringw(value));
}

void setInputMaskProperty(ReflectiveObject* object, const PropertyDataRef& value)
{
    static_cast<EditNode*>(object)->setInputMask(propertyValueToString(value));
}

// Maps one mask letter to its flag. Letters other than '0' accept either case, and any other
// character adds nothing; for example, "0a" gives Digits and Letters.
s32 maskFlagOf(char letter)
{
    switch (letter) {
    case '0':
        return EditMask::Digits;
    case 'A':
    case 'a':
        return EditMask::Letters;
    case 'S':
    case 's':
        return EditMask::Blanks;
    case 'R':
    case 'r':
        return EditMask::LineBreaks;
    case 'T':
    case 't':
        return EditMask::Tabs;
    default:
        return 0;
    }
}

} // namespace

EditNode::EditNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : ControlNode(key, parent, sceneManager)
{
}

EditNode::~EditNode() = default;

// ---- Class identity ----

const stringw& EditNode::getStaticClassName()
{
    static const stringw name("EditNode");
    return name;
}

const PropertyTable& EditNode::getPropertyTable() const
{
    // Text and InputMask pass through the setters, so a loaded text reaches the text part and a
    // mask updates the flags; MaxTextLength is written to the field directly.
    static const PropertyTable table = makePropertyTable(
        ControlNode::getPropertyTable(),
        {
            PropertyTableEntry{string("Text"), &setTextProperty, &propertyGetter<&EditNode::getText>},
            fieldPropertyEntry<&EditNode::m_maxTextLength>("MaxTextLength"),
            PropertyTableEntry{string("InputMask"), &setInputMaskProperty, &propertyGetter<&EditNode::getInputMask>},
        });
    return table;
}

// ---- Control operations ----

void EditNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    ControlNode::copyValuesFrom(source, sceneManager);
    if (!source || source == this)
        return;
    // The template root is a new copy now: the old parts belong to no one.
    takeParts();
    if (!source->isKindOf(kNodeTypeId))
        return;
    // Text and mask go through their setters so the new parts and flags follow; the length limit
    // is a plain field.
    const auto* other = static_cast<const EditNode*>(source);
    setText(other->m_text);
    m_maxTextLength = other->m_maxTextLength;
    setInputMask(other->m_inputMask);
}

void EditNode::setFocused(bool focused)
{
    ControlNode::setFocused(focused);
    // isFocused is read after the base call, so the cursor follows what the base recorded rather
    // than the argument.
    if (m_cursorPart)
        m_cursorPart->setVisible(isFocused());
}

void EditNode::applyTemplate()
{
    if (!getSceneManager())
        return;
    ControlNode::applyTemplate();
    // The parts are found before setText so the stored text reaches the new text part; this also
    // restarts the key lock.
    takeParts();
    setText(m_text);
}

void EditNode::takeParts()
{
    // Both parts are cleared first, so a template without a usable text part leaves the field with
    // neither.
    m_textPart = nullptr;
    m_cursorPart = nullptr;
    ControlNode* root = getTemplateRoot();
    if (!root)
        return;
    BaseNode* text = root->findChild(textPartName(), 1);
    // The text part must be a text node; otherwise no cursor is looked up either.
    if (!text || !text->isKindOf(NodeTypeId::Text))
        return;
    m_textPart.assign(static_cast<TextNode*>(text));
    // The cursor is looked up under the text part, not under the template root.
    m_cursorPart.assign(text->findChild(cursorPartName(), 1));
}

bool EditNode::onMouseDown(MouseButtonEvent* event)
{
    if (!ControlNode::onMouseDown(event))
        return false;
    // A press the base accepts stays accepted even with no text part or no inverse.
    if (!m_textPart)
        return true;
    matrix4x4 inverse;
    if (!m_textPart->getAbsoluteTransform().getInverse2d(inverse))
        return true;
    // The window point is mapped into the text part's own space before charAt.
    vector2d local(static_cast<f32>(event->x), static_cast<f32>(event->y));
    inverse.transformPoint2d(local);
    // The caret starts from where it was and goes through setCaret, so whatever charAt leaves is
    // clamped.
    s32 line = m_caretLine;
    s32 column = m_caretColumn;
    m_textPart->charAt(local, &line, &column);
    setCaret(line, column);
    return true;
}

// ---- Text and mask ----

void EditNode::setText(const stringw& text)
{
    m_text = text;
    if (!m_textPart)
        return;
    m_textPart->setText(text);
    m_caretLine = 0;
    m_caretColumn = static_cast<s32>(m_textPart->getText().size()) - 1;
    clampCaret();
    updateCaret();
    // The key lock starts only when a device timer exists.
    if (Timer* timer = getDeviceTimer()) {
        m_lastSetTextTime = timer->getRealTime();
        m_setTextTimed = true;
    }
}

void EditNode::setInputMask(const string& mask)
{
    m_inputMask = mask;
    // An empty mask sets the flags to None, which passesMask treats as accepting every character.
    if (mask.empty()) {
        m_maskFlags = EditMask::None;
        return;
    }
    // Flags are ORed in, so a repeated letter changes nothing.
    m_maskFlags = 0;
    for (u32 i = 0; i < mask.size(); ++i)
        m_maskFlags |= maskFlagOf(mask[i]);
}

bool EditNode::passesMask(char16_t character) const
{
    if (m_maskFlags == EditMask::None)
        return true;
    // CR and LF both pass under the line-break flag; under a non-empty mask, an 'r' is needed for
    // Return to insert anything.
    if ((character == kCarriageReturn || character == kLineFeed) && (m_maskFlags & EditMask::LineBreaks))
        return true;
    if (character == kTab && (m_maskFlags & EditMask::Tabs))
        return true;
    const auto wide = static_cast<std::wint_t>(character);
    // Each class the mask names is tested with the C library's wide classification, which follows
    // the current locale.
    if ((m_maskFlags & EditMask::Digits) && std::iswdigit(wide))
        return true;
    if ((m_maskFlags & EditMask::Letters) && (std::iswupper(wide) || std::iswlower(wide) || std::iswalpha(wide)))
        return true;
    return (m_maskFlags & EditMask::Blanks) && std::iswblank(wide);
}

// ---- Caret ----

s32 EditNode::lineCount() const
{
    const u32 count = m_textPart ? m_textPart->getLines().size() : 0;
    return count > 0 ? static_cast<s32>(count) : 1;
}

s32 EditNode::lineLength(s32 line) const
{
    // A line out of range, or a missing text part, counts as empty.
    if (!m_textPart || line < 0 || static_cast<u32>(line) >= m_textPart->getLines().size())
        return 0;
    return static_cast<s32>(m_textPart->getLines()[static_cast<u32>(line)].size());
}

void EditNode::clampCaret()
{
    // The line is clamped first because the column's limit depends on it. Example: on a
    // 3-character line the column is held to -1..2.
    const s32 lastLine = lineCount() - 1;
    m_caretLine = m_caretLine < 0 ? 0 : (m_caretLine > lastLine ? lastLine : m_caretLine);
    const s32 lastColumn = lineLength(m_caretLine) - 1;
    m_caretColumn = m_caretColumn < -1 ? -1 : (m_caretColumn > lastColumn ? lastColumn : m_caretColumn);
}

void EditNode::setCaret(s32 line, s32 column)
{
    m_caretLine = line;
    m_caretColumn = column;
    clampCaret();
    updateCaret();
}

void EditNode::updateCaret()
{
    if (!m_cursorPart || !m_textPart)
        return;
    const u32 line = static_cast<u32>(m_caretLine);
    // Before the first character the cursor sits at character 0's left edge; otherwise it sits at
    // the right edge of the character before the caret. Its y is the line's top.
    const f32 x = m_caretColumn < 0 ? m_textPart->getCharRect(line, 0).x1
                                    : m_textPart->getCharRect(line, static_cast<u32>(m_caretColumn)).x2;
    m_cursorPart->setPosition(vector3d(x, m_textPart->getLineTop(line), 0.0f));
}

// ---- Keys ----

bool EditNode::isKeyLocked() const
{
    const Timer* timer = getDeviceTimer();
    if (!timer || !m_setTextTimed)
        return false;
    // Unsigned difference: right across the clock's wrap.
    return timer->getRealTime() - m_lastSetTextTime <= kKeyLockTime;
}

bool EditNode::isFull() const
{
    // -1 means no limit. Example: with a limit of 10, a 10-character text is full and takes no
    // more.
    return m_maxTextLength != -1 && static_cast<s64>(m_text.size()) >= m_maxTextLength;
}

void EditNode::textEdited()
{
    // After an edit the text part is the source; copying from it keeps m_text and the caret in
    // step.
    m_text = m_textPart->getText();
    clampCaret();
    updateCaret();
    // The event goes out only when the field has a parent.
    if (BaseNode* parent = getParent())
        postNewEvent<ValueChangedEvent>(parent, EventRoute::Bubble, this);
}

bool EditNode::onKeyDown(KeyEvent* event)
{
    // With no text part, or during the key lock after setText, every key is swallowed as handled.
    if (!m_textPart || isKeyLocked())
        return true;
    // The text part may have been changed behind the field's back.
    clampCaret();
    switch (event->keyCode) {
    case KeyCode::Backspace:
        return deleteBackward();
    case KeyCode::Return:
        return breakLine();
    case KeyCode::End:
        // End moves to the line's last column and Home to -1, both on the current line.
        setCaret(m_caretLine, lineLength(m_caretLine) - 1);
        return true;
    case KeyCode::Home:
        setCaret(m_caretLine, -1);
        return true;
    case KeyCode::Left:
        return moveLeft();
    case KeyCode::Up:
        return moveUp(event);
    case KeyCode::Right:
        return moveRight();
    case KeyCode::Down:
        return moveDown(event);
    case KeyCode::Delete:
        // Removes the character after the caret, which stays put. At a line's end the index equals
        // the line length, the same index deleteBackward uses to remove a break.
        m_textPart->removeCharAt(static_cast<u32>(m_caretLine), static_cast<u32>(m_caretColumn + 1));
        textEdited();
        return true;
    default:
        return typeCharacter(event);
    }
}

bool EditNode::deleteBackward()
{
    // At the very start of the text there is nothing to delete.
    if (m_caretLine == 0 && m_caretColumn < 0)
        return true;
    if (m_caretColumn >= 0) {
        // Removes the character just before the caret. Example: with the caret at column 1 in
        // "abc", the "b" goes and the caret ends at 0, after the "a".
        m_textPart->removeCharAt(static_cast<u32>(m_caretLine), static_cast<u32>(m_caretColumn));
        --m_caretColumn;
    } else {
        // The break before the line goes (a CR LF pair as one): the caret
        // ends where the two lines now meet.
        const s32 previous = m_caretLine - 1;
        const s32 previousLength = lineLength(previous);
        m_textPart->removeCharAt(static_cast<u32>(previous), static_cast<u32>(previousLength));
        m_caretLine = previous;
        m_caretColumn = previousLength - 1;
    }
    textEdited();
    return true;
}

bool EditNode::breakLine()
{
    // A full field, or a mask without line breaks, swallows Return without inserting.
    if (isFull() || !passesMask(kLineFeed))
        return true;
    // The break goes in after the caret's character, and the caret moves to the start of the new
    // line.
    m_textPart->insertCharAt(kLineFeed, static_cast<u32>(m_caretLine), static_cast<u32>(m_caretColumn + 1));
    ++m_caretLine;
    m_caretColumn = -1;
    textEdited();
    return true;
}

bool EditNode::moveLeft()
{
    // At the start of a line the caret wraps to the end of the line above; at the very start of
    // the text it only redraws.
    if (m_caretColumn > -1)
        setCaret(m_caretLine, m_caretColumn - 1);
    else if (m_caretLine > 0)
        setCaret(m_caretLine - 1, lineLength(m_caretLine - 1) - 1);
    else
        updateCaret();
    return true;
}

bool EditNode::moveRight()
{
    const s32 last = lineLength(m_caretLine) - 1;
    // Past a line's end the caret wraps to the start of the next line; on the last line it stays
    // at the end.
    if (m_caretColumn + 1 <= last)
        setCaret(m_caretLine, m_caretColumn + 1);
    else if (m_caretLine + 1 < lineCount())
        setCaret(m_caretLine + 1, -1);
    else
        setCaret(m_caretLine, last);
    return true;
}

bool EditNode::moveUp(KeyEvent* event)
{
    // From the first line, Up goes to ControlNode instead.
    if (m_caretLine == 0)
        return ControlNode::onKeyDown(event);
    // setCaret pulls a column past the shorter line back to its end.
    setCaret(m_caretLine - 1, m_caretColumn);
    return true;
}

bool EditNode::moveDown(KeyEvent* event)
{
    // From the last line, Down goes to ControlNode instead.
    if (m_caretLine >= lineCount() - 1)
        return ControlNode::onKeyDown(event);
    setCaret(m_caretLine + 1, m_caretColumn);
    return true;
}

bool EditNode::typeCharacter(KeyEvent* event)
{
    const char16_t character = static_cast<char16_t>(event->character);
    // A key with no character, or one the mask refuses, goes to ControlNode; a full field swallows
    // the rest.
    if (character == 0 || !passesMask(character))
        return ControlNode::onKeyDown(event);
    if (isFull())
        return true;
    // Example: typing "x" with the caret at column 1 in "abc" inserts at index 2, giving "abxc"
    // with the caret at 2, after the "x".
    m_textPart->insertCharAt(character, static_cast<u32>(m_caretLine), static_cast<u32>(m_caretColumn + 1));
    ++m_caretColumn;
    textEdited();
    return true;
}

// ---- Properties ----

void EditNode::writeProperties(Properties& set) const
{
    ControlNode::writeProperties(set);
    // Default values (empty text, limit -1, empty mask) are left out.
    if (!m_text.empty())
        set.setStringW("Text", m_text);
    if (m_maxTextLength != -1)
        set.setInt("MaxTextLength", m_maxTextLength);
    if (!m_inputMask.empty())
        set.setString("InputMask", m_inputMask);
}

void EditNode::readProperties(Properties& set)
{
    ControlNode::readProperties(set);
    PropertyDataRef value;
    // Text is read through setText, which resets the caret and starts the key lock.
    if (findPresent(set, "Text", value))
        setText(propertyValueToStringw(value));
    readPresent(set, "MaxTextLength", m_maxTextLength);
    if (findPresent(set, "InputMask", value))
        setInputMask(propertyValueToString(value));
}

} // namespace qe
