#include "engine/core/content/IContent.h"

namespace qe {

// Defined here so that the content base's table of virtual operations has one home.
IContent::~IContent() = default;

IContent* IContent::cloneAsContent()
{
    return nullptr;
}

} // namespace qe
