#pragma once

// The events the device itself makes, from driver changes, window messages
// and the frame tick. A family base fixes the category and the kinds; the
// concrete classes add a type id and, where they need one, a payload.

#include "engine/core/base/Types.h"
#include "engine/core/events/Event.h"
#include "engine/core/events/EventIds.h"

namespace qe {

class VideoDriver;
class AudioDriver;

// Family of the driver, display and window-size events.
class DriverEvent : public Event
{
public:
    DriverEvent() : Event(EventCategory::Driver) {}

    bool isKindOf(u32 id) const override { return id == EventKind::Driver || Event::isKindOf(id); }
};

// Family of the frame tick and window life-cycle events.
class SystemEvent : public Event
{
public:
    SystemEvent() : Event(EventCategory::System) {}

    bool isKindOf(u32 id) const override { return id == EventKind::System || Event::isKindOf(id); }
};

// Family of all keyboard and mouse events.
class InputEvent : public Event
{
public:
    explicit InputEvent(u32 categoryMask) : Event(categoryMask) {}

    bool isKindOf(u32 id) const override { return id == EventKind::Input || Event::isKindOf(id); }
};

// Every mouse event starts with the pointer position in client pixels.
class MouseEvent : public InputEvent
{
public:
    MouseEvent(s32 x, s32 y) : InputEvent(EventCategory::Mouse), x(x), y(y) {}

    bool isKindOf(u32 id) const override { return id == EventKind::Mouse || InputEvent::isKindOf(id); }

    s32 x;
    s32 y;
};

// Shared by the six button events, which differ only in type id.
class MouseButtonEvent : public MouseEvent
{
public:
    explicit MouseButtonEvent(s32 x = 0, s32 y = 0, u32 flags = 0) : MouseEvent(x, y), flags(flags) {}

    u32 flags; // the device leaves it 0
};

// Shared by key down and key up.
class KeyEvent : public InputEvent
{
public:
    explicit KeyEvent(wchar character = 0, u32 keyCode = 0, bool shift = false, bool control = false,
                      bool extraModifier = false, bool alt = false)
        : InputEvent(EventCategory::Keyboard), character(character), keyCode(keyCode), shift(shift),
          control(control), extraModifier(extraModifier), alt(alt)
    {
    }

    bool isKindOf(u32 id) const override { return id == EventKind::Keyboard || InputEvent::isKindOf(id); }

    wchar character; // 0 for a key that types nothing
    u32 keyCode;     // a KeyCode value
    bool shift;
    bool control;
    bool extraModifier; // the device never sets it
    bool alt;
};

// Posted while the old video driver still exists, just before new settings
// replace it.
class VideoDriverRemovedEvent : public EventImpl<EventId::VideoDriverRemoved, DriverEvent>
{
};

// Posted once a new video driver is in place.
class VideoDriverCreatedEvent : public EventImpl<EventId::VideoDriverCreated, DriverEvent>
{
public:
    explicit VideoDriverCreatedEvent(VideoDriver* driver = nullptr) : driver(driver) {}

    VideoDriver* driver;
};

// Posted while the old audio driver still exists, just before new settings
// replace it.
class AudioDriverRemovedEvent : public EventImpl<EventId::AudioDriverRemoved, DriverEvent>
{
};

// Posted once a new audio driver is in place.
class AudioDriverCreatedEvent : public EventImpl<EventId::AudioDriverCreated, DriverEvent>
{
public:
    explicit AudioDriverCreatedEvent(AudioDriver* driver = nullptr) : driver(driver) {}

    AudioDriver* driver;
};

// The screen mode changed.
class DisplayChangedEvent : public EventImpl<EventId::DisplayChanged, DriverEvent>
{
public:
    DisplayChangedEvent(u32 bitsPerPixel = 0, u32 width = 0, u32 height = 0)
        : bitsPerPixel(bitsPerPixel), width(width), height(height)
    {
    }

    u32 bitsPerPixel;
    u32 width;
    u32 height;
};

// The client area's new size, posted after the video driver has been told.
class WindowResizedEvent : public EventImpl<EventId::WindowResized, DriverEvent>
{
public:
    WindowResizedEvent(s32 width = 0, s32 height = 0) : width(width), height(height) {}

    s32 width;
    s32 height;
};

// One step of game time; a frame may post several.
class UpdateEvent : public EventImpl<EventId::Update, SystemEvent>
{
public:
    explicit UpdateEvent(u32 elapsed = 0) : elapsed(elapsed) {}

    u32 elapsed; // milliseconds of this step
};

// Draw now: once per drawn frame, and for repaints of an inactive window.
class RenderEvent : public EventImpl<EventId::Render, SystemEvent>
{
};

// The window became active or inactive.
class WindowFocusEvent : public EventImpl<EventId::WindowFocus, SystemEvent>
{
public:
    explicit WindowFocusEvent(bool active = false) : active(active) {}

    bool active;
};

// The program came to the foreground or left it.
class AppActivateEvent : public EventImpl<EventId::AppActivate, SystemEvent>
{
public:
    explicit AppActivateEvent(bool active = false) : active(active) {}

    bool active;
};

// A request to close the window, such as its close button.
class CEventSystemFlowCloseRequest : public EventImpl<EventId::CloseRequest, SystemEvent>
{
};

// The window is being destroyed.
class WindowDestroyedEvent : public EventImpl<EventId::WindowDestroyed, SystemEvent>
{
};

// Pointer motion inside the window.
class MouseMoveEvent : public EventImpl<EventId::MouseMove, MouseEvent>
{
public:
    explicit MouseMoveEvent(s32 x = 0, s32 y = 0, u32 flags = 0) : EventImpl(x, y), flags(flags) {}

    u32 flags; // the device leaves it 0
};

class MouseLeftDownEvent : public EventImpl<EventId::MouseLeftDown, MouseButtonEvent>
{
public:
    using EventImpl::EventImpl;
};

class MouseRightDownEvent : public EventImpl<EventId::MouseRightDown, MouseButtonEvent>
{
public:
    using EventImpl::EventImpl;
};

class MouseMiddleDownEvent : public EventImpl<EventId::MouseMiddleDown, MouseButtonEvent>
{
public:
    using EventImpl::EventImpl;
};

class MouseLeftUpEvent : public EventImpl<EventId::MouseLeftUp, MouseButtonEvent>
{
public:
    using EventImpl::EventImpl;
};

class MouseRightUpEvent : public EventImpl<EventId::MouseRightUp, MouseButtonEvent>
{
public:
    using EventImpl::EventImpl;
};

class MouseMiddleUpEvent : public EventImpl<EventId::MouseMiddleUp, MouseButtonEvent>
{
public:
    using EventImpl::EventImpl;
};

// Wheel turns, reported only while the window is active.
class MouseWheelEvent : public EventImpl<EventId::MouseWheel, MouseEvent>
{
public:
    explicit MouseWheelEvent(s32 x = 0, s32 y = 0, f32 delta = 0.0f) : EventImpl(x, y), reserved(0.0f), delta(delta) {}

    f32 reserved; // the device leaves it 0
    f32 delta;    // in notches
};

// A key went down (also Alt+Enter).
class KeyDownEvent : public EventImpl<EventId::KeyDown, KeyEvent>
{
public:
    using EventImpl::EventImpl;
};

// A key went up.
class KeyUpEvent : public EventImpl<EventId::KeyUp, KeyEvent>
{
public:
    using EventImpl::EventImpl;
};

} // namespace qe
