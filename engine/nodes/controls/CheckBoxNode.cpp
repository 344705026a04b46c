/*
 * Implements the check box's look. Four sets of state names cover the still, disabled, hover and
 * leaving-hover cases, and each set is split by checked and focused. updateCheckState picks one
 * name from the enabled, hovered, checked and focused flags and plays it on the children. A static
 * fallback map sends checked names that a template may lack to nearby checked ones before
 * ControlNode's own fallbacks apply. A click that ButtonNode accepts turns the flag over, plays
 * the look again and sends a ValueChangedEvent to the parent.
 */
#include "engine/nodes/controls/CheckBoxNode.h"

#include "engine/core/containers/Map.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

// Four looks of one kind: checked and focused, checked, focused, neither.
struct LookSet
{
    NameId checkedFocused;
    NameId checked;
    NameId focused;
    NameId plain;

    // Example: a checked, unfocused box in the still set gets "NormalCheck"; an unchecked, focused
    // one gets "Focus".
    NameId pick(bool isChecked, bool isFocused) const
    {
        if (isChecked)
            return isFocused ? checkedFocused : checked;
        return isFocused ? focused : plain;
    }
};

struct CheckStates
{
    LookSet still{NameId("FocusCheck"), NameId("NormalCheck"), NameId("Focus"), NameId("Normal")};
    LookSet disabled{NameId("FocusCheckDisable"), NameId("NormalCheckDisable"), NameId("FocusDisable"),
                     NameId("NormalDisable")};
    LookSet hover{NameId("FocusCheckHover"), NameId("NormalCheckHover"), NameId("FocusHover"), NameId("NormalHover")};
    LookSet killHover{NameId("FocusCheckKillHover"), NameId("NormalCheckKillHover"), NameId("FocusKillHover"),
                      NameId("NormalKillHover")};
    NameId press{"Press"};
};

// Built once on first use and shared by every check box and by the fallback table.
const CheckStates& states()
{
    static const CheckStates names;
    return names;
}

} // namespace

CheckBoxNode::CheckBoxNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : ButtonNode(key, parent, sceneManager)
{
    setFocusOnHover(true);
}

CheckBoxNode::~CheckBoxNode() = default;

const stringw& CheckBoxNode::getStaticClassName()
{
    static const stringw name("CheckBoxNode");
    return name;
}

const PropertyTable& CheckBoxNode::getPropertyTable() const
{
    static const PropertyTable table =
        makePropertyTable(ButtonNode::getPropertyTable(),
                          {
                              propertyEntry<&CheckBoxNode::isChecked, &CheckBoxNode::setChecked>("IsChecked"),
                          });
    return table;
}

NameId CheckBoxNode::getFallbackState(NameId name)
{
    // Built once. Only checked names have entries: "FocusCheckHover" maps to "NormalCheckHover"
    // and "NormalCheckDisable" to "NormalCheck", while unchecked names go straight to
    // ControlNode's table.
    static const map<NameId, NameId> table = [] {
        const CheckStates& s = states();
        map<NameId, NameId> fallbacks;
        fallbacks.insertUnique(s.still.checkedFocused, s.still.checked);
        fallbacks.insertUnique(s.disabled.checked, s.still.checked);
        fallbacks.insertUnique(s.disabled.checkedFocused, s.still.checkedFocused);
        fallbacks.insertUnique(s.hover.checked, s.still.checked);
        fallbacks.insertUnique(s.killHover.checked, s.still.checked);
        fallbacks.insertUnique(s.hover.checkedFocused, s.hover.checked);
        fallbacks.insertUnique(s.killHover.checkedFocused, s.still.checkedFocused);
        return fallbacks;
    }();
    const NameId* fallback = table.findValue(name);
    return fallback ? *fallback : ControlNode::getFallbackState(name);
}

void CheckBoxNode::setChecked(bool checked)
{
    m_checked = checked;
    updateCheckState();
}

void CheckBoxNode::playState(NameId name)
{
    // The fallbacks come from this class's table, so the checked names map before ControlNode's.
    setStateOnChildren(name, &CheckBoxNode::getFallbackState, 1);
}

void CheckBoxNode::updateCheckState()
{
    const CheckStates& s = states();
    // Disabled takes precedence over hover: a disabled box the pointer is over shows the disabled
    // look.
    const LookSet& looks = !isEnabled() ? s.disabled : (isHovered() ? s.hover : s.still);
    playState(looks.pick(m_checked, isFocused()));
}

void CheckBoxNode::playPressState()
{
    playState(states().press);
}

void CheckBoxNode::playAfterPressState()
{
}

void CheckBoxNode::playPressedState()
{
}

void CheckBoxNode::playHoverState()
{
    // A disabled box ignores hover changes and keeps the disabled look that updateCheckState
    // chose.
    if (!isEnabled())
        return;
    const CheckStates& s = states();
    // Hovered picks the hover set, otherwise the kill-hover set; for example, a checked, unfocused
    // box the pointer has left gets "NormalCheckKillHover".
    playState((isHovered() ? s.hover : s.killHover).pick(m_checked, isFocused()));
}

void CheckBoxNode::playFocusState()
{
    updateCheckState();
}

bool CheckBoxNode::click()
{
    // ButtonNode decides whether the click counts; a refused click leaves the flag and the look
    // alone.
    if (!ButtonNode::click())
        return false;
    m_checked = !m_checked;
    updateCheckState();
    // Sent after the look is updated, so a parent that reads isChecked sees the new flag.
    sendEventToParent(EventRoute::Bubble, makeRef<ValueChangedEvent>(this).get());
    return true;
}

void CheckBoxNode::applyTemplate()
{
    // The same guard as ButtonNode's, so updateCheckState does not run when the template was
    // skipped.
    if (!getSceneManager())
        return;
    ButtonNode::applyTemplate();
    updateCheckState();
}

void CheckBoxNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    ButtonNode::copyValuesFrom(source, sceneManager);
    if (const auto* box = dynamic_cast<const CheckBoxNode*>(source))
        m_checked = box->m_checked;
}

void CheckBoxNode::writeProperties(Properties& set) const
{
    ButtonNode::writeProperties(set);
    // Only true is written; false is the field's initial value.
    if (m_checked)
        set.setBool("IsChecked", true);
}

void CheckBoxNode::readProperties(Properties& set)
{
    ButtonNode::readProperties(set);
    // The look changes only when "IsChecked" was present in the set.
    if (readPresent(set, "IsChecked", m_checked))
        updateCheckState();
}

} // namespace qe
