#pragma once

// The sprite scene of the driver tests drawn by a driver under test and by
// the OpenGL driver over a window of the test's own, for comparing the two
// pictures. Needs a display with OpenGL (the Direct3D tests run under Wine).

#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/image/Image.h"
#include "tests/engine/video/opengl/GlTestWindow.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/SpriteTestScene.h"

#include <sstream>
#include <string>

namespace qe::test {

// The scene drawn by driver with a sprite texture of its own; null when the
// driver could not draw it.
inline RefPtr<Image> drawSceneWith(VideoDriver* driver)
{
    const RefPtr<Image> picture = makeSpritePicture();
    const RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(picture.get()));
    return texture ? renderTestScene(driver, texture.get()) : nullptr;
}

// The scene drawn by an OpenGL driver over a scene-sized window; null when
// there is no OpenGL window to be had.
inline RefPtr<Image> drawSceneWithOpenGL()
{
    GlTestWindow window(kSceneWidth, kSceneHeight);
    if (!window.isOpen())
        return nullptr;
    RefPtr<OpenGLVideoDriver> driver = window.makeDriver();
    return driver ? drawSceneWith(driver.get()) : nullptr;
}

// The pixels of tested farther than tolerance in a colour channel from the
// same pixels of reference (alpha aside): their count and the first few, as
// a text for the failure message; empty when there are none.
inline std::string pixelsApart(const Image& tested, const Image& reference, u32 tolerance)
{
    constexpr u32 kListed = 8;
    std::ostringstream text;
    u32 apart = 0;
    for (u32 y = 0; y < tested.getHeight(); ++y)
        for (u32 x = 0; x < tested.getWidth(); ++x) {
            const color a(tested.getPixel(x, y).value | 0xFF000000u);
            const color b(reference.getPixel(x, y).value | 0xFF000000u);
            if (channelDistance(a, b) <= tolerance)
                continue;
            if (apart++ < kListed)
                text << " (" << x << ", " << y << ") " << std::hex << a.value << " vs " << b.value << std::dec;
        }
    if (apart == 0)
        return {};
    std::ostringstream summary;
    summary << apart << " pixels apart:" << text.str();
    return summary.str();
}

} // namespace qe::test
