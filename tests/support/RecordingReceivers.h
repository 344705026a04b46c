/*
 * Test listeners that turn each event reaching them into text for later comparison. NamedReceiver
 * appends its name to a log that several receivers can share, so one vector shows the order in
 * which they were reached. TickRecorder and DeviceEventRecorder keep their own text, and their
 * take methods hand it over and leave them empty for the next step of a test. Each sets a category
 * mask in its constructor.
 */
#pragma once

// Device receivers that record what reaches them.

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace qe::test {

// Appends its name to a shared log for every event that reaches it, runs an
// optional action, and answers handled.
class NamedReceiver : public IEventListener
{
public:
    // The default mask has every bit set; pass a narrower mask to leave categories out.
    NamedReceiver(std::string name, std::vector<std::string>* log, u32 mask = 0xFFFFFFFFu)
        : name(std::move(name)), log(log)
    {
        setCategoryMask(mask);
    }

    bool onEvent(Event* event) override
    {
        // The name is logged before the action runs, so anything the action sends to other
        // receivers sharing this log appears after this name.
        log->push_back(name);
        if (action)
            action(event);
        // The answer is the handled field, which stays false unless a test sets it.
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
        // Other event types in the category add nothing; an update with elapsed 16 followed by a
        // render gives "U16 R".
        if (const UpdateEvent* update = eventCast<UpdateEvent>(event)) {
            std::string entry(1, 'U');
            entry.append(std::to_string(update->elapsed));
            append(entry);
        } else if (eventCast<RenderEvent>(event)) {
            append(std::string(1, 'R'));
        }
        return false;
    }

    // Hands over the text gathered since the last take and leaves the record empty, so the next
    // entry starts without a leading space.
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
        // A space goes only between entries, so the record never starts or ends with one.
        if (!record.empty())
            record.push_back(' ');
        record.append(entry);
    }
};

// Describes each device event of the window, input and driver kinds as one
// line of text ("left-down 3 -4", "key-down 13 13 alt", "resized 640 480");
// update events are skipped, render events only when asked for. Answers
// handled for close requests when closeHandled is set, else not handled.
class DeviceEventRecorder : public IEventListener
{
public:
    explicit DeviceEventRecorder(bool recordRenders = false) : recordRenders(recordRenders)
    {
        setCategoryMask(EventCategory::Driver | EventCategory::System | EventCategory::Keyboard | EventCategory::Mouse);
    }

    bool onEvent(Event* event) override
    {
        // Events that describe() turns into empty text, such as updates and unrequested renders,
        // add no line.
        const std::string line = describe(event);
        if (!line.empty())
            lines.push_back(line);
        // True only for a close request while closeHandled is set; every other event is answered
        // as not handled.
        return closeHandled && event->getTypeId() == EventId::CloseRequest;
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> result;
        result.swap(lines);
        return result;
    }

    std::string describe(const Event* event) const
    {
        switch (event->getTypeId()) {
        case EventId::MouseMove:
            return pointer("move", event);
        case EventId::MouseLeftDown:
            return pointer("left-down", event);
        case EventId::MouseRightDown:
            return pointer("right-down", event);
        case EventId::MouseMiddleDown:
            return pointer("middle-down", event);
        case EventId::MouseLeftUp:
            return pointer("left-up", event);
        case EventId::MouseRightUp:
            return pointer("right-up", event);
        case EventId::MouseMiddleUp:
            return pointer("middle-up", event);
        case EventId::MouseWheel: {
            const MouseWheelEvent* wheel = eventCast<MouseWheelEvent>(event);
            char delta[32];
            // %g drops trailing zeros, so a delta of 1.5 at (3, -4) gives "wheel 3 -4 1.5" and a
            // delta of 1 gives "wheel 3 -4 1".
            std::snprintf(delta, sizeof(delta), " %g", static_cast<double>(wheel->delta));
            return pointer("wheel", event) + delta;
        }
        case EventId::KeyDown:
            return key("key-down", static_cast<const KeyEvent*>(event));
        case EventId::KeyUp:
            return key("key-up", static_cast<const KeyEvent*>(event));
        case EventId::WindowFocus:
            // active goes through std::to_string, so it is written as a number.
            return "focus " + std::to_string(eventCast<WindowFocusEvent>(event)->active);
        case EventId::AppActivate:
            return "activate " + std::to_string(eventCast<AppActivateEvent>(event)->active);
        case EventId::WindowResized: {
            const WindowResizedEvent* resized = eventCast<WindowResizedEvent>(event);
            return "resized " + std::to_string(resized->width) + " " + std::to_string(resized->height);
        }
        case EventId::DisplayChanged: {
            const DisplayChangedEvent* display = eventCast<DisplayChangedEvent>(event);
            return "display " + std::to_string(display->bitsPerPixel) + " " + std::to_string(display->width) + " " +
                   std::to_string(display->height);
        }
        case EventId::CloseRequest:
            return "close-request";
        case EventId::WindowDestroyed:
            return "destroyed";
        case EventId::Render:
            return recordRenders ? "render" : "";
        case EventId::VideoDriverCreated:
            return "video-created";
        case EventId::VideoDriverRemoved:
            return "video-removed";
        // Every type not listed, update events among them, gives empty text and therefore no line.
        default:
            return "";
        }
    }

    std::vector<std::string> lines;
    bool recordRenders;
    bool closeHandled = false;

private:
    static std::string pointer(const char* name, const Event* event)
    {
        // Only the mouse ids in describe() reach this function, which is what the unchecked cast
        // depends on.
        const MouseEvent* mouse = static_cast<const MouseEvent*>(event);
        return std::string(name) + " " + std::to_string(mouse->x) + " " + std::to_string(mouse->y);
    }

    static std::string key(const char* name, const KeyEvent* key)
    {
        // character is written with std::to_string, so it appears as a number and not as the
        // character itself.
        std::string line =
            std::string(name) + " " + std::to_string(key->character) + " " + std::to_string(key->keyCode);
        // Modifiers always follow in the order shift, control, extra, alt; with shift and alt both
        // set, the line ends "shift alt".
        if (key->shift)
            line += " shift";
        if (key->control)
            line += " control";
        if (key->extraModifier)
            line += " extra";
        if (key->alt)
            line += " alt";
        return line;
    }
};

} // namespace qe::test
