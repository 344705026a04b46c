/*
 * Keeps one GlWindowTarget per window handle in a single process-wide list. Recording again for
 * the same window replaces its entry, forgetting removes it, and finding copies it out.
 */
#include "engine/platform/GlWindowTarget.h"

#include "engine/core/containers/Array.h"

namespace qe {

namespace {

struct Record
{
    void* window;
    GlWindowTarget target;
};

// A device or two per process: a short list.
array<Record>& records()
{
    static array<Record> list;
    return list;
}

// Linear search by pointer identity; -1 for a window never recorded or already forgotten.
s32 indexOf(void* window)
{
    const array<Record>& list = records();
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i].window == window)
            return static_cast<s32>(i);
    return -1;
}

} // namespace

void recordGlWindowTarget(void* window, const GlWindowTarget& target)
{
    const s32 index = indexOf(window);
    if (index >= 0)
        records()[static_cast<u32>(index)].target = target;
    else
        records().push_back({window, target});
}

void forgetGlWindowTarget(void* window)
{
    const s32 index = indexOf(window);
    if (index >= 0)
        records().erase(static_cast<u32>(index));
}

bool findGlWindowTarget(void* window, GlWindowTarget& target)
{
    const s32 index = indexOf(window);
    // On a miss the caller's target is left unchanged.
    if (index < 0)
        return false;
    target = records()[static_cast<u32>(index)].target;
    return true;
}

} // namespace qe
