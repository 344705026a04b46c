#include "engine/d3d/CD3D9Driver.h"

#include "tests/engine/d3d/CrossDriverPicture.h"
#include "tests/engine/d3d/D3D9DriverFixture.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::DisplayD3D9Driver;

// Largest difference per channel between the two drivers' pictures: their
// blending and interpolation round differently.
constexpr u32 kTolerance = 3;

class D3D9AgainstOpenGL : public DisplayD3D9Driver
{
protected:
    void SetUp() override { openDriver(test::kSceneWidth, test::kSceneHeight); }
};

TEST_F(D3D9AgainstOpenGL, TheSpriteSceneLooksAsTheOpenGLDriverDrawsIt)
{
    const RefPtr<Image> direct3D = test::drawSceneWith(driver);
    ASSERT_NE(direct3D, nullptr);
    const RefPtr<Image> openGL = test::drawSceneWithOpenGL();
    if (!openGL)
        GTEST_SKIP() << "the display offers no OpenGL window";
    ASSERT_EQ(direct3D->getSize(), openGL->getSize());

    // Both pictures hold the scene: the background, the frame's closing
    // side, a sprite's centre.
    const color frame(0xFFE0E0E0u);
    EXPECT_EQ(direct3D->getPixel(5, 60).value | 0xFF000000u, test::kSceneBackground.value);
    EXPECT_EQ(direct3D->getPixel(2, 60).value | 0xFF000000u, frame.value);
    EXPECT_NE(direct3D->getPixel(16, 16).value | 0xFF000000u, test::kSceneBackground.value);

    EXPECT_EQ(test::pixelsApart(*direct3D, *openGL, kTolerance), "");
}

} // namespace
} // namespace qe
