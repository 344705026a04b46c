#pragma once

// A button that turns a checked flag over on every accepted click and shows
// it through its own visual states ("NormalCheck", "FocusCheck" ...), falling
// back to the unchecked ones where a template lacks them. A click tells the
// parent (ValueChangedEvent); setChecked does not. It takes the focus when
// the pointer moves over it. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/nodes/controls/ButtonNode.h"

namespace qe {

class CheckBoxNode : public ButtonNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::CheckBox;

    CheckBoxNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~CheckBoxNode() override;

    // ---- Class identity ----

    // ButtonNode's table, then "IsChecked".
    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<CheckBoxNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "CheckBoxNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || ButtonNode::isKindOf(typeId); }

    // ButtonNode's copy, then a check box source's flag (no new look).
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // ButtonNode's, then the look of the flags.
    void applyTemplate() override;
    // An accepted click turns the flag over, shows it and tells the parent.
    bool click() override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Visual states ----

    void playPressState() override;      // "Press", with the check box's fallbacks
    void playAfterPressState() override; // nothing
    void playPressedState() override;    // nothing: no "Pressed" look
    void playHoverState() override;      // the hover look below, also during a click
    void playFocusState() override;      // updateCheckState (focus and enabling)

    // Plays the state that fits the checked, enabled, focused and hovered
    // flags on the children and the template root's.
    virtual void updateCheckState();

    // The check states' stand-ins, then ControlNode's; -1 for none.
    static NameId getFallbackState(NameId name);

    // ---- Values ----

    // Stores the flag and shows it; tells nobody.
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }

private:
    void playState(NameId name);

    bool m_checked = false;
};

} // namespace qe
