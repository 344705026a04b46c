#pragma once

// Looking up the named parts that controls take from their template.

#include "engine/core/base/Types.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/BaseNode.h"

namespace qe {

// The direct child of parent named name when it is of kind Kind and of class
// T; null otherwise, also for a null parent.
template <typename T, u32 Kind = T::kNodeTypeId>
T* findPart(const BaseNode* parent, NameId name)
{
    BaseNode* child = parent ? parent->findChild(name, 1) : nullptr;
    if (!child || !child->isKindOf(Kind))
        return nullptr;
    // By class as well: a class of another family may answer the kind.
    return dynamic_cast<T*>(child);
}

} // namespace qe
