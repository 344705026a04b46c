#pragma once

// Type ids of the events between scene nodes and of the control events.

#include "engine/core/base/Types.h"

namespace qe::NodeEventId {

inline constexpr u32 SceneAttached = 42;
inline constexpr u32 ObjectTemplate = 43;
inline constexpr u32 DictionaryChanged = 44;

// Navigation between the scenes of a scene manager.
inline constexpr u32 SceneTransition = 45;
inline constexpr u32 SceneTransitionFinished = 46;
inline constexpr u32 SceneTransitionStarted = 47;
inline constexpr u32 MessageBoxClosed = 48;

// A tab scene's switch between pages: TabSwitch is delivered at once to both
// pages, TabSwitchPosted goes through the queue, TabSwitchFinished once the
// pages' transition state has ended. The last two are of TabSwitch's kind.
inline constexpr u32 TabSwitch = 49;
inline constexpr u32 TabSwitchFinished = 50;
inline constexpr u32 TabSwitchPosted = 51;

// Control events. An even id is a message the controls in one tree trade
// among themselves; the odd id after it is the public notice that goes with
// it, and is of its kind. PressRequest, UnpressOthers and Click are kinds
// only: no event class carries one of them as its id.
inline constexpr u32 PressRequest = 52;
inline constexpr u32 ControlPressed = 53;
inline constexpr u32 UnpressOthers = 54;
inline constexpr u32 ControlReleased = 55;
inline constexpr u32 ChildHovered = 56;
inline constexpr u32 ControlHovered = 57;
inline constexpr u32 UnhoverOthers = 58;
inline constexpr u32 ControlUnhovered = 59;
inline constexpr u32 FocusRequest = 60;
inline constexpr u32 ControlFocused = 61;
inline constexpr u32 UnfocusOthers = 62;
inline constexpr u32 ControlUnfocused = 63;
inline constexpr u32 Click = 64;
inline constexpr u32 ControlClicked = 65;
inline constexpr u32 ControlPressDone = 66;
inline constexpr u32 ControlActivated = 67;
// A control's value was changed by the user (not by a setter).
inline constexpr u32 ValueChanged = 68;

// What a list tells its parent.
inline constexpr u32 ListSelectionChanged = 69;
inline constexpr u32 ListItemClicked = 70;
inline constexpr u32 ListItemCheckChanged = 71;
inline constexpr u32 ListItemHovered = 72;
inline constexpr u32 ListItemUnhovered = 73;

// Deliberately in BaseNode's event table though no engine event carries it:
// a class that overrides onEvent74 receives events of this id.
inline constexpr u32 Event74 = 74;

// State and animator reports.
inline constexpr u32 AnimatorFinished = 75;
inline constexpr u32 StateStarted = 76;
inline constexpr u32 StateAnimatorsDone = 77;
inline constexpr u32 StateNotFound = 78;
inline constexpr u32 NodeStateFinished = 80;
inline constexpr u32 ChildrenStateStarted = 82;
inline constexpr u32 ChildrenStateFinished = 84;

} // namespace qe::NodeEventId
