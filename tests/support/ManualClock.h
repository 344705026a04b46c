#pragma once

// A wall clock that moves only when the test sets it.

#include "engine/core/system/Timer.h"

namespace qe::test {

class ManualClock : public IWallClock
{
public:
    explicit ManualClock(u32 start = 1000) : now(start) {}
    u32 getWallTime() override { return now; }
    u32 now;
};

} // namespace qe::test
