#include "engine/d3d/d3d8/CD3D8Driver.h"

#include "engine/d3d/d3d8/MakeD3D8Driver.h"
#include "tests/engine/d3d/CrossDriverPicture.h"
#include "tests/engine/d3d/D3DDriverFixture.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

// Largest difference per channel from the OpenGL driver's picture (which the
// Direct3D 9 driver's matches as closely): blending and interpolation round
// differently.
constexpr u32 kTolerance = 3;

class D3D8AgainstOpenGL : public test::DisplayD3DDriverOf<CD3D8Driver>
{
protected:
    void SetUp() override { start(DriverType::Direct3D8, makeD3D8Driver, test::kSceneWidth, test::kSceneHeight); }
};

TEST_F(D3D8AgainstOpenGL, TheSpriteSceneLooksAsTheOtherDriversDrawIt)
{
    const RefPtr<Image> direct3D = test::drawSceneWith(driver);
    ASSERT_NE(direct3D, nullptr);
    EXPECT_NE(direct3D->getPixel(16, 16).value | 0xFF000000u, test::kSceneBackground.value) << "a sprite's centre";
    const RefPtr<Image> openGL = test::drawSceneWithOpenGL();
    if (!openGL)
        GTEST_SKIP() << "the display offers no OpenGL window";
    ASSERT_EQ(direct3D->getSize(), openGL->getSize());
    EXPECT_EQ(test::pixelsApart(*direct3D, *openGL, kTolerance), "");
}

} // namespace
} // namespace qe
