#pragma once

// The picture the OpenGL tests and the README show: alpha-blended sprites
// of one generated texture through the quad batcher, modulated and added,
// over a shaded rectangle. The same code draws it natively and under Wine.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/math/Color.h"
#include "engine/video/image/Image.h"

namespace qe {
class Texture;
class VideoDriver;
} // namespace qe

namespace qe::test {

inline constexpr u32 kSceneWidth = 160;
inline constexpr u32 kSceneHeight = 120;
inline constexpr u32 kSpriteSide = 16;

// Texel (x, y) of the sprite picture: a disc of colour shading with the
// position, transparent around it.
color spriteTexel(u32 x, u32 y);

// The sprite picture, kSpriteSide square.
RefPtr<Image> makeSpritePicture();

// Draws the scene into the current frame with sprites of texture.
void drawTestScene(VideoDriver* driver, Texture* texture);

// The background the scene is cleared to.
inline constexpr color kSceneBackground{0xFF203048u};

} // namespace qe::test
