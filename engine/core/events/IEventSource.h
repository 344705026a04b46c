#pragma once

// The device as the code below it sees it: the source of device events.
// Listeners register with it at a priority, it makes the schedulers that its
// update events drive, and it knows where the pointer is. The device
// implements it; scene managers use it to run each scene on a scheduler of
// its own. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/math/RectInt.h"

namespace qe {

class IEventListener;
class Scheduler;

class IEventSource
{
public:
    // Adds listener at priority (lower numbers get events first); false for
    // null or a listener already registered. No reference is taken: a
    // listener removes itself before it dies.
    virtual bool addEventReceiver(IEventListener* listener, s32 priority) = 0;

    // Nothing when listener is not registered.
    virtual void removeEventReceiver(IEventListener* listener) = 0;

    // A new scheduler the caller owns (one reference), or null.
    virtual Scheduler* createScheduler() = 0;

    // The pointer's position in the window; false when there is no pointer
    // to ask (no window).
    virtual bool getCursorPosition(vector2di& position) const = 0;

protected:
    // Never deleted through this interface.
    virtual ~IEventSource() = default;
};

} // namespace qe
