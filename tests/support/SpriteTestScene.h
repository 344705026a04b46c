#pragma once

// The picture the driver tests draw and compare: alpha-blended sprites of
// one generated texture through the quad batcher, modulated and added, over
// a shaded rectangle (the OpenGL picture in the README), and for comparing
// drivers with one another a few primitives drawn over it. Any driver draws
// it through the driver interface alone, natively and under Wine.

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

// Draws lines, a closed line loop, a shaded triangle fan and single pixels
// over the scene, through the current frame's 2-D mode.
void drawTestShapes(VideoDriver* driver);

// The background the scene is cleared to.
inline constexpr color kSceneBackground{0xFF203048u};

// The scene with its shapes drawn into a render target of the driver's
// (cleared to the background) inside a frame of its own, and read back
// through the target's lock, top row first. Null when the driver could
// not make, set or lock the target (logged by the driver).
RefPtr<Image> renderTestScene(VideoDriver* driver, Texture* texture);

} // namespace qe::test
