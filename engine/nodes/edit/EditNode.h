#pragma once

// A text input field. Its template holds a TextNode named "Text", which shows
// and stores the text being edited, and inside that the caret node, "Cursor".
// The field keeps the caret as a display line and a column of that text node,
// edits the text from key events, limits its length, filters typed characters
// through an input mask, places the caret on a pointer press and shows it
// only while focused. Each change typed by the user goes to the parent as a
// ValueChangedEvent; setText sends none. The field holds both parts with
// references of its own. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"
#include "engine/scene/nodes/ControlNode.h"

namespace qe {

class TextNode;

// Bits of a decoded input mask: which characters may be typed.
namespace EditMask {
inline constexpr s32 None = -1;       // no mask: everything passes
inline constexpr s32 Digits = 1;      // mask letter "0"
inline constexpr s32 Letters = 2;     // "A": upper, lower and other letters
inline constexpr s32 Blanks = 4;      // "S": space and tab
inline constexpr s32 Punctuation = 8; // no mask letter selects it
inline constexpr s32 LineBreaks = 16; // "R": carriage return and line feed
inline constexpr s32 Tabs = 32;       // "T"
} // namespace EditMask

class EditNode : public ControlNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Edit;
    // Keys this soon (ms) after setText are ignored: the key that opened the
    // field must not type into it.
    static constexpr u32 kKeyLockTime = 100;

    EditNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~EditNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<EditNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "EditNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || ControlNode::isKindOf(typeId); }

    // ---- Control operations ----

    // ControlNode's copy; from another field also its text, limit and mask.
    // The parts are taken from the copied template root.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // ControlNode's, then the caret shows exactly while focused.
    void setFocused(bool focused) override;
    // Nothing without a scene manager. Otherwise rebuilds the template root,
    // takes its parts and shows the stored text again.
    void applyTemplate() override;
    // After ControlNode's handling took the press, the caret goes to the
    // character nearest the pointer.
    bool onMouseDown(MouseButtonEvent* event) override;
    // Typing, deleting and moving the caret; Up on the first line, Down on
    // the last and characters the mask refuses go to the focus navigation.
    bool onKeyDown(KeyEvent* event) override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Values ----

    // Stores the text and, with a text part, shows it, puts the caret after
    // the first line's last character and locks the keys for kKeyLockTime.
    void setText(const stringw& text);
    const stringw& getText() const { return m_text; }

    // -1: no limit.
    void setMaxTextLength(s32 length) { m_maxTextLength = length; }
    s32 getMaxTextLength() const { return m_maxTextLength; }

    // Letters other than those of EditMask are ignored; an empty mask is none.
    void setInputMask(const string& mask);
    const string& getInputMask() const { return m_inputMask; }
    s32 getMaskFlags() const { return m_maskFlags; }
    // Whether the mask lets the character be typed.
    bool passesMask(char16_t character) const;

    // ---- Caret ----

    // The display line and the column of the character before the caret
    // (-1: before the line's first character).
    s32 getCaretLine() const { return m_caretLine; }
    s32 getCaretColumn() const { return m_caretColumn; }
    // Moves the caret, brought inside the text part's lines, and places it.
    void setCaret(s32 line, s32 column);
    // Puts the Cursor part at the caret, in the text part's coordinates;
    // nothing without both parts.
    void updateCaret();

    TextNode* getTextPart() const { return m_textPart.get(); }
    BaseNode* getCursorPart() const { return m_cursorPart.get(); }

private:
    // The parts from the current template root; none without one.
    void takeParts();
    s32 lineCount() const;
    s32 lineLength(s32 line) const;
    // Brings the caret inside the text part's lines.
    void clampCaret();
    // Whether the real time is still within kKeyLockTime of the last setText.
    bool isKeyLocked() const;
    // Whether typing one more character would pass the length limit.
    bool isFull() const;
    // The text part's text became the field's: the caret is placed and the
    // parent hears of the change.
    void textEdited();

    bool deleteBackward();
    bool breakLine();
    bool moveLeft();
    bool moveRight();
    bool moveUp(KeyEvent* event);
    bool moveDown(KeyEvent* event);
    bool typeCharacter(KeyEvent* event);

    RefPtr<TextNode> m_textPart;
    RefPtr<BaseNode> m_cursorPart;
    s32 m_caretLine = 0;
    s32 m_caretColumn = -1;
    u32 m_lastSetTextTime = 0;
    bool m_setTextTimed = false; // m_lastSetTextTime holds a time
    stringw m_text;
    s32 m_maxTextLength = -1;
    string m_inputMask;
    s32 m_maskFlags = EditMask::None;
};

} // namespace qe
