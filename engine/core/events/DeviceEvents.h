#pragma once

// The events the device makes from driver changes, window messages and the
// frame tick. Families: driver events (kind 1, category Driver), system
// events (kind 2, category System), mouse events (kinds 3 and 5, category
// Mouse) and key events (kinds 3 and 4, category Keyboard). The six mouse
// button classes share the MouseButtonEvent layout and the two key classes
// the KeyEvent layout; they differ only in type id.

#include "engine/core/base/Types.h"
#include "engine/core/events/Event.h"
#include "engine/core/events/EventIds.h"

namespace qe {

class VideoDriver;
class AudioDriver;

// Drivers created or removed, display changed, window resized.
class DriverEvent : public Event
{
public:
    DriverEvent() : Event(EventCategory::Driver) {}

    bool isKindOf(u32 id) const override { return id == EventKind::Driver || Event::isKindOf(id); }
};

// Update, render, focus, activation, close request, destroy.
class SystemEvent : public Event
{
public:
    SystemEvent() : Event(EventCategory::System) {}

    bool isKindOf(u32 id) const override { return id == EventKind::System || Event::isKindOf(id); }
};

// Every keyboard and mouse event.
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

// Layout of the six button events.
class MouseButtonEvent : public MouseEvent
{
public:
    explicit MouseButtonEvent(s32 x = 0, s32 y = 0, u32 flags = 0) : MouseEvent(x, y), flags(flags) {}

    u32 flags; // the device leaves it 0
};

// Layout of key down and key up.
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

    wchar character;    // 0 when the key yields none
    u32 keyCode;        // virtual key code
    bool shift;
    bool control;
    bool extraModifier; // the device always leaves it false
    bool alt;
};

// Before the video driver is released by a change of video settings.
class VideoDriverRemovedEvent : public EventImpl<EventId::VideoDriverRemoved, DriverEvent>
{
};

// After a video driver was created.
class VideoDriverCreatedEvent : public EventImpl<EventId::VideoDriverCreated, DriverEvent>
{
public:
    explicit VideoDriverCreatedEvent(VideoDriver* driver = nullptr) : driver(driver) {}

    VideoDriver* driver;
};

// Before the audio driver is released by a change of audio settings.
class AudioDriverRemovedEvent : public EventImpl<EventId::AudioDriverRemoved, DriverEvent>
{
};

// After an audio driver was created.
class AudioDriverCreatedEvent : public EventImpl<EventId::AudioDriverCreated, DriverEvent>
{
public:
    explicit AudioDriverCreatedEvent(AudioDriver* driver = nullptr) : driver(driver) {}

    AudioDriver* driver;
};

// The display resolution changed.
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

// The window was resized (client area) and the video driver told.
class WindowResizedEvent : public EventImpl<EventId::WindowResized, DriverEvent>
{
public:
    WindowResizedEvent(s32 width = 0, s32 height = 0) : width(width), height(height) {}

    s32 width;
    s32 height;
};

// One update step of the frame tick.
class UpdateEvent : public EventImpl<EventId::Update, SystemEvent>
{
public:
    explicit UpdateEvent(u32 elapsed = 0) : elapsed(elapsed) {}

    u32 elapsed; // milliseconds of this step
};

// Once per frame tick that renders, and on repaint while inactive.
class RenderEvent : public EventImpl<EventId::Render, SystemEvent>
{
};

// The window gained or lost activation.
class WindowFocusEvent : public EventImpl<EventId::WindowFocus, SystemEvent>
{
public:
    explicit WindowFocusEvent(bool active = false) : active(active) {}

    bool active;
};

// The application was activated or deactivated.
class AppActivateEvent : public EventImpl<EventId::AppActivate, SystemEvent>
{
public:
    explicit AppActivateEvent(bool active = false) : active(active) {}

    bool active;
};

// The user asked to close the window.
class CEventSystemFlowCloseRequest : public EventImpl<EventId::CloseRequest, SystemEvent>
{
};

// The window is being destroyed.
class WindowDestroyedEvent : public EventImpl<EventId::WindowDestroyed, SystemEvent>
{
};

// The pointer moved over the visible window.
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

// The wheel turned while the window is active.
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
