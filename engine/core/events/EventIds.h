#pragma once

// Type ids of the events the device makes. Node and control events have
// theirs in engine/scene/events/NodeEventIds.h; game events start at
// EventKind::Game.

#include "engine/core/base/Types.h"

namespace qe::EventId {

// Driver events.
inline constexpr u32 VideoDriverRemoved = 11;
inline constexpr u32 VideoDriverCreated = 12;
inline constexpr u32 AudioDriverRemoved = 13;
inline constexpr u32 AudioDriverCreated = 14;
inline constexpr u32 DisplayChanged = 15;
inline constexpr u32 WindowResized = 16;

// System events.
inline constexpr u32 Update = 19;
inline constexpr u32 Render = 20;
inline constexpr u32 WindowFocus = 22;
inline constexpr u32 AppActivate = 23;
inline constexpr u32 CloseRequest = 24;
inline constexpr u32 WindowDestroyed = 25;

// Mouse events.
inline constexpr u32 MouseMove = 26;
inline constexpr u32 MouseLeftDown = 27;
inline constexpr u32 MouseRightDown = 28;
inline constexpr u32 MouseMiddleDown = 29;
inline constexpr u32 MouseLeftUp = 30;
inline constexpr u32 MouseRightUp = 31;
inline constexpr u32 MouseMiddleUp = 32;
inline constexpr u32 MouseWheel = 36;

// Key events.
inline constexpr u32 KeyDown = 37;
inline constexpr u32 KeyUp = 38;

} // namespace qe::EventId
