#include "engine/nodes/controls/CheckBoxNode.h"

#include "engine/core/containers/Map.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

struct CheckStates
{
    NameId normalCheck{"NormalCheck"};
    NameId focusCheck{"FocusCheck"};
    NameId normalCheckDisable{"NormalCheckDisable"};
    NameId focusCheckDisable{"FocusCheckDisable"};
    NameId normalCheckHover{"NormalCheckHover"};
    NameId normalCheckKillHover{"NormalCheckKillHover"};
    NameId focusCheckHover{"FocusCheckHover"};
    NameId focusCheckKillHover{"FocusCheckKillHover"};
    // ControlNode's names, for the unchecked look.
    NameId normal{"Normal"};
    NameId focus{"Focus"};
    NameId normalDisable{"NormalDisable"};
    NameId focusDisable{"FocusDisable"};
    NameId normalHover{"NormalHover"};
    NameId normalKillHover{"NormalKillHover"};
    NameId focusHover{"FocusHover"};
    NameId focusKillHover{"FocusKillHover"};
    NameId press{"Press"};
};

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
    static const map<NameId, NameId> table = [] {
        const CheckStates& s = states();
        map<NameId, NameId> fallbacks;
        fallbacks.insertUnique(s.focusCheck, s.normalCheck);
        fallbacks.insertUnique(s.normalCheckDisable, s.normalCheck);
        fallbacks.insertUnique(s.focusCheckDisable, s.focusCheck);
        fallbacks.insertUnique(s.normalCheckHover, s.normalCheck);
        fallbacks.insertUnique(s.normalCheckKillHover, s.normalCheck);
        fallbacks.insertUnique(s.focusCheckHover, s.normalCheckHover);
        fallbacks.insertUnique(s.focusCheckKillHover, s.focusCheck);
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
    setStateOnChildren(name, &CheckBoxNode::getFallbackState, 1);
}

void CheckBoxNode::updateCheckState()
{
    const CheckStates& s = states();
    const bool focused = isFocused();
    const bool hovered = isHovered();
    NameId name;
    if (!isEnabled()) {
        if (m_checked)
            name = focused ? s.focusCheckDisable : s.normalCheckDisable;
        else
            name = focused ? s.focusDisable : s.normalDisable;
    } else if (m_checked) {
        if (focused)
            name = hovered ? s.focusCheckHover : s.focusCheck;
        else
            name = hovered ? s.normalCheckHover : s.normalCheck;
    } else {
        if (focused)
            name = hovered ? s.focusHover : s.focus;
        else
            name = hovered ? s.normalHover : s.normal;
    }
    playState(name);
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
    if (!isEnabled())
        return;
    const CheckStates& s = states();
    const bool focused = isFocused();
    NameId name;
    if (isHovered()) {
        if (m_checked)
            name = focused ? s.focusCheckHover : s.normalCheckHover;
        else
            name = focused ? s.focusHover : s.normalHover;
    } else {
        if (m_checked)
            name = focused ? s.focusCheckKillHover : s.normalCheckKillHover;
        else
            name = focused ? s.focusKillHover : s.normalKillHover;
    }
    playState(name);
}

void CheckBoxNode::playFocusState()
{
    updateCheckState();
}

bool CheckBoxNode::click()
{
    if (!ButtonNode::click())
        return false;
    m_checked = !m_checked;
    updateCheckState();
    sendEventToParent(EventRoute::Bubble, makeRef<ValueChangedEvent>(this).get());
    return true;
}

void CheckBoxNode::applyTemplate()
{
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
    if (m_checked)
        set.setBool("IsChecked", true);
}

void CheckBoxNode::readProperties(Properties& set)
{
    ButtonNode::readProperties(set);
    if (readPresent(set, "IsChecked", m_checked))
        updateCheckState();
}

} // namespace qe
