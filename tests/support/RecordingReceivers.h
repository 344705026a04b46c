#pragma once

// Device receivers that record what reaches them.

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace qe::test {

// Appends its name to a shared log for every event that reaches it, runs an
// optional action, and answers handled.
class NamedReceiver : public IEventListener
{
public:
    NamedReceiver(std::string name, std::vector<std::string>* log, u32 mask = 0xFFFFFFFFu)
        : name(std::move(name)), log(log)
    {
        setCategoryMask(mask);
    }

    bool onEvent(Event* event) override
    {
        log->push_back(name);
        if (action)
            action(event);
        return handled;
    }

    std::string name;
    std::vector<std::string>* log;
    std::function<void(Event*)> action;
    bool handled = false;
};

// Writes "U<elapsed>" for each update and "R" for each render, space separated.
class TickRecorder : public IEventListener
{
public:
    TickRecorder() { setCategoryMask(EventCategory::System); }

    bool onEvent(Event* event) override
    {
        if (const UpdateEvent* update = eventCast<UpdateEvent>(event)) {
            std::string entry(1, 'U');
            entry.append(std::to_string(update->elapsed));
            append(entry);
        } else if (eventCast<RenderEvent>(event)) {
            append(std::string(1, 'R'));
        }
        return false;
    }

    std::string take()
    {
        std::string result;
        result.swap(record);
        return result;
    }

    std::string record;

private:
    void append(const std::string& entry)
    {
        if (!record.empty())
            record.push_back(' ');
        record.append(entry);
    }
};

} // namespace qe::test
