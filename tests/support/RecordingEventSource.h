#pragma once

// An event source for scene-manager tests: it keeps the registered receivers
// with their priorities, makes plain schedulers and reports a pointer
// position when given one.

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/events/IEventSource.h"
#include "engine/core/events/Scheduler.h"

#include <vector>

namespace qe::test {

class RecordingEventSource : public IEventSource
{
public:
    struct Receiver
    {
        IEventListener* listener;
        s32 priority;
    };

    bool addEventReceiver(IEventListener* listener, s32 priority) override
    {
        if (!listener || isReceiver(listener))
            return false;
        receivers.push_back({listener, priority});
        return true;
    }

    void removeEventReceiver(IEventListener* listener) override
    {
        for (auto it = receivers.begin(); it != receivers.end(); ++it) {
            if (it->listener == listener) {
                receivers.erase(it);
                return;
            }
        }
    }

    Scheduler* createScheduler() override
    {
        ++schedulersMade;
        return new Scheduler;
    }

    bool getCursorPosition(vector2di& position) const override
    {
        if (!hasCursor)
            return false;
        position = cursor;
        return true;
    }

    bool isReceiver(const IEventListener* listener) const
    {
        for (const Receiver& receiver : receivers)
            if (receiver.listener == listener)
                return true;
        return false;
    }

    // The priority listener was registered with; -1 when it is not registered.
    s32 priorityOf(const IEventListener* listener) const
    {
        for (const Receiver& receiver : receivers)
            if (receiver.listener == listener)
                return receiver.priority;
        return -1;
    }

    std::vector<Receiver> receivers;
    int schedulersMade = 0;
    bool hasCursor = false;
    vector2di cursor;
};

} // namespace qe::test
