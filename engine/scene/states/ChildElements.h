#pragma once

// Walks the elements inside the element a reader stands on, up to that
// element's end tag (the first one of its name) or the end of the text. An
// element written as one empty tag has nothing inside: the walk does not read
// on into its siblings.
//
//     ChildElements children(reader, u"State");
//     while (children.next())
//         if (reader->getNodeName() == u"Animator") ...

#include "engine/core/text/String.h"

namespace qe {

class XmlReader;

class ChildElements
{
public:
    ChildElements(XmlReader* reader, const stringw& elementName);

    // Moves the reader to the next element inside; false at the end.
    bool next();

private:
    XmlReader* m_reader;
    stringw m_elementName;
    bool m_done;
};

} // namespace qe
