/*
 * A single flag, set by a null reader, an empty element, the closing tag or the end of input,
 * stops all further reading. Start tags at any depth inside are returned.
 */
#include "engine/scene/states/ChildElements.h"

#include "engine/core/xml/XmlReader.h"

namespace qe {

ChildElements::ChildElements(XmlReader* reader, const stringw& elementName)
    : m_reader(reader), m_elementName(elementName), m_done(!reader || reader->isEmptyElement())
{
}

bool ChildElements::next()
{
    while (!m_done && m_reader->read()) {
        const XmlNodeType type = m_reader->getNodeType();
        if (type == XmlNodeType::Element)
            return true;
        if (type == XmlNodeType::ElementEnd && m_reader->getNodeName() == m_elementName)
            break;
    }
    m_done = true;
    return false;
}

} // namespace qe
