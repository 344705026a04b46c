#pragma once

// Type ids of the engine's node classes, as getNodeTypeId answers them and
// isKindOf tests them. Game node classes use ids from 2000 up.

#include "engine/core/base/Types.h"

namespace qe::NodeTypeId {

inline constexpr u32 Base = 0;
inline constexpr u32 Text = 2;
inline constexpr u32 Sprite = 3;
inline constexpr u32 NineGridSprite = 4;
inline constexpr u32 Polygon = 5;
inline constexpr u32 Control = 6;
inline constexpr u32 Scene = 7;
inline constexpr u32 MessageBox = 8;
inline constexpr u32 TabScene = 9;
inline constexpr u32 Button = 10;
inline constexpr u32 BackButton = 11;
inline constexpr u32 CheckBox = 12;
inline constexpr u32 Edit = 13;
inline constexpr u32 BaseList = 14;
inline constexpr u32 List = 15;
inline constexpr u32 BaseProgressBar = 16;
inline constexpr u32 ProgressBar = 17;
inline constexpr u32 Slider = 18;
inline constexpr u32 ParticleSystem = 19;
inline constexpr u32 Sound = 20;
inline constexpr u32 Spawner = 21;
inline constexpr u32 TemplateCollection = 22;
inline constexpr u32 SceneManager = 24;

} // namespace qe::NodeTypeId
