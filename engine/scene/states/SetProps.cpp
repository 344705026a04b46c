/*
 * Keeps a set of named values and, for each entry, the index of the target property with that
 * name. setTarget and setProperties rebuild this binding, and apply writes each bound value
 * through its index. Loading and cloning both replace the set.
 */
#include "engine/scene/states/SetProps.h"

#include "engine/scene/nodes/BaseNode.h"

namespace qe {

SetProps::SetProps() : m_properties(makeRef<Properties>())
{
    setPeriod(kPeriod);
}

const stringw& SetProps::getStaticClassName()
{
    static const stringw name(u"SetProps");
    return name;
}

void SetProps::setTarget(BaseNode* node)
{
    Animator::setTarget(node);
    // An empty set also keeps the old binding; setProperties clears it first, so replacing with an
    // empty set leaves the binding empty.
    if (!node || m_properties->getCount() == 0)
        return;
    const PropertyTable& table = node->getPropertyTable();
    m_binding.clear();
    for (u32 k = 0; k < m_properties->getCount(); ++k)
        m_binding.push_back(findProperty(table, m_properties->getNameAt(k)));
}

void SetProps::apply(f32, bool applyValues)
{
    if (!applyValues || !m_target)
        return;
    // Bounded by both counts, because the binding stays empty when the set was replaced while
    // there was no target.
    for (u32 k = 0; k < m_binding.size() && k < m_properties->getCount(); ++k)
        if (m_binding[k] != -1)
            m_target->setPropertyAt(m_binding[k], m_properties->getAt(k));
}

void SetProps::setProperties(Properties* set)
{
    // A null set becomes a fresh empty one, so m_properties is never null for apply and saveToXml.
    m_properties = set ? RefPtr<Properties>(set) : makeRef<Properties>();
    m_binding.clear();
    setTarget(m_target);
}

void SetProps::loadFromXml(XmlReader* reader, CContentManager* contentManager, const stringw& elementName)
{
    const auto set = makeRef<Properties>(getContentLoader(contentManager));
    set->readFromXml(reader, true, elementName);
    setProperties(set.get());
}

void SetProps::saveToXml(XmlWriter* writer, CContentManager*, const stringw& elementName)
{
    if (!writer)
        return;
    writeStartElement(writer, elementName);
    if (m_properties->getCount() > 0)
        m_properties->writeToXml(writer, elementName, false);
    writeEndElement(writer, elementName);
}

Animator* SetProps::clone(BaseNode*, SceneManager*)
{
    auto* copy = new SetProps();
    copy->setName(getName());
    // The copy has no binding until it is given a target, as State::adopt does.
    copy->m_properties = m_properties->clone();
    return copy;
}

} // namespace qe
