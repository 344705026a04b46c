#pragma once

// The fixture of the tests that draw: a window of the test's own with an
// OpenGL driver. Its suites are named "Display..." and skip without a
// display, or when the display offers no OpenGL, with a message.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/image/Image.h"
#include "engine/video/opengl/OpenGLVideoDriver.h"
#include "tests/engine/video/opengl/GlTestWindow.h"
#include "tests/support/DisplayCheck.h"

#include <gtest/gtest.h>

#include <memory>

namespace qe::test {

class OpenGLDisplayTest : public testing::Test
{
protected:
    static constexpr u32 kWidth = 160;
    static constexpr u32 kHeight = 120;

    void SetUp() override
    {
        QE_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<GlTestWindow>(kWidth, kHeight);
        if (!window->isOpen())
            GTEST_SKIP() << "the display offers no OpenGL window";
        driver = window->makeDriver();
        ASSERT_NE(driver.get(), nullptr);
    }

    // The driver goes before its window.
    void TearDown() override
    {
        driver.reset();
        window.reset();
    }

    // What the back buffer shows now.
    RefPtr<Image> capture() { return RefPtr<Image>::adopt(driver->captureScreen()); }

    std::unique_ptr<GlTestWindow> window;
    RefPtr<OpenGLVideoDriver> driver;
};

} // namespace qe::test
