/*
 * Keeps a list of assignments, each a state name plus optional descendant names, and reads and
 * writes them as "State" elements. apply walks the list. An assignment without names is handed to
 * the target's setStateOnChildren. Otherwise each name is looked up with findChild at any depth,
 * and the node found gets setState. Assignments with an empty state are skipped on both apply and
 * save.
 */
#include "engine/scene/states/SetStates.h"

#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/states/ChildElements.h"

namespace qe {

namespace {

struct SetStatesNames
{
    stringw state{u"State"};
    stringw name{u"Name"};
    stringw children{u"Children"};
};

const SetStatesNames& names()
{
    static const SetStatesNames instance;
    return instance;
}

// Depth arguments used below: 1 for setStateOnChildren, -1 for findChild.
constexpr s32 kDirectChildren = 1;
constexpr s32 kAnyDepth = -1;

} // namespace

SetStates::SetStates()
{
    setPeriod(kPeriod);
}

const stringw& SetStates::getStaticClassName()
{
    static const stringw name(u"SetStates");
    return name;
}

void SetStates::apply(f32, bool applyValues)
{
    if (!applyValues || !m_target)
        return;
    // The states set off here may make the tree let go of the target, or
    // change this animator.
    const RefPtr<BaseNode> target(m_target);
    const array<StateAssignment> assignments(m_assignments);
    for (const StateAssignment& assignment : assignments) {
        if (assignment.state.isEmpty())
            continue;
        if (assignment.children.empty()) {
            // Both the null and the depth of 1 are passed on unchanged; here the whole set of
            // children is handed over at once.
            target->setStateOnChildren(assignment.state, nullptr, kDirectChildren);
            continue;
        }
        for (const NameId& name : assignment.children)
            if (BaseNode* descendant = target->findChild(name, kAnyDepth))
                descendant->setState(assignment.state, nullptr, NameId());
    }
}

void SetStates::loadFromXml(XmlReader* reader, CContentManager*, const stringw& elementName)
{
    // Loading replaces the list rather than appending to it.
    m_assignments.clear();
    ChildElements elements(reader, elementName);
    while (elements.next()) {
        if (reader->getNodeName() != names().state)
            continue;
        StateAssignment assignment;
        assignment.state = NameId(string(reader->getAttributeValue(names().name)));
        assignment.children = splitNameIds(string(reader->getAttributeValue(names().children)), true);
        // An element whose Name gives an empty NameId is dropped here, so it is never stored.
        if (!assignment.state.isEmpty())
            m_assignments.push_back(assignment);
    }
}

void SetStates::saveToXml(XmlWriter* writer, CContentManager*, const stringw& elementName)
{
    if (!writer)
        return;
    writeStartElement(writer, elementName);
    for (const StateAssignment& assignment : m_assignments) {
        if (assignment.state.isEmpty())
            continue;
        string children;
        // Joins the names with ';', so {Door, Lamp} gives "Door;Lamp". An assignment for direct
        // children writes an empty Children text.
        for (u32 i = 0; i < assignment.children.size(); ++i) {
            if (i > 0)
                children.append(";");
            children.append(assignment.children[i].getName());
        }
        const stringw state(assignment.state.getName());
        const stringw childrenText(children);
        writer->writeElement(names().state.c_str(), true, names().name.c_str(), state.c_str(), names().children.c_str(),
                             childrenText.c_str());
        writer->writeLineBreak();
    }
    writeEndElement(writer, elementName);
}

Animator* SetStates::clone(BaseNode*, SceneManager*)
{
    auto* copy = new SetStates();
    copy->setName(getName());
    // The list is copied as it is, and the node argument is not used.
    copy->m_assignments = m_assignments;
    return copy;
}

} // namespace qe
