// The moving-sprites scene of the OpenGL benchmark drawn by the Direct3D 9
// driver and by the OpenGL driver of the same Windows build, in one run, at
// 1,000, 10,000 and 50,000 sprites. Prints frames per second of both (the
// best of three turns each), their ratio, and how each driver's frame time
// splits into moving the sprites, the render pass with its draw calls, and
// presenting. Under Wine with Xvfb:
//
//     tools/bench-drivers [seconds per run [sprites [d3d9|opengl]]]

#include "bench/sprites/MovingSprites.h"
#include "engine/core/system/Logger.h"
#include "engine/d3d/MakeD3D9Driver.h"
#include "engine/platform/win32/WindowsHeader.h"
#include "tests/engine/video/opengl/GlTestWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace qe;
using namespace qe::bench;

void discardLog(const char*, u32, void*)
{
}

// Lets the window system see the window, as a game's message loop would.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

Run runDirect3D9(u32 count, f64 seconds)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"Direct3D 9 sprites", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr, nullptr, nullptr);
    if (!window)
        return {0.0, 0};
    ShowWindow(window, SW_SHOW);
    pumpMessages();
    DeviceCreationParameters parameters;
    parameters.driverType = static_cast<u32>(DriverType::Direct3D9);
    parameters.width = kWidth;
    parameters.height = kHeight;
    parameters.colorBits = 32;
    parameters.window = window;
    Run run{0.0, 0};
    if (VideoDriver* driver = makeD3D9Driver(parameters, nullptr)) {
        run = runEngineSprites(driver, count, seconds);
        driver->release();
    }
    DestroyWindow(window);
    pumpMessages();
    return run;
}

Run runOpenGL(u32 count, f64 seconds)
{
    test::GlTestWindow window(kWidth, kHeight);
    if (!window.isOpen())
        return {0.0, 0};
    RefPtr<OpenGLVideoDriver> driver = window.makeDriver();
    return driver ? runEngineSprites(driver.get(), count, seconds) : Run{0.0, 0};
}

} // namespace

int main(int argc, char** argv)
{
    const BenchOptions options = readBenchOptions(argc, argv);
    const f64 seconds = options.seconds;
    const std::string& only = options.only;
    Logger::setOutput(&discardLog, nullptr);
    std::printf("%8s %12s %12s %8s   %-22s %-22s\n", "sprites", "D3D9 fps", "OpenGL fps", "ratio",
                "D3D9 move/draw/present", "OpenGL move/draw/present");
    for (const u32 count : options.counts) {
        const Turns turns = bestOfTurns(
            only != "opengl", only != "d3d9", [&] { return runDirect3D9(count, seconds); },
            [&] { return runOpenGL(count, seconds); });
        const Run& direct3D = turns.first;
        const Run& openGL = turns.second;
        if ((only != "opengl" && direct3D.frames == 0) || (only != "d3d9" && openGL.frames == 0)) {
            std::fprintf(stderr, "a driver did not start: is DISPLAY set, with Direct3D 9 and OpenGL under Wine?\n");
            return 1;
        }
        const auto shares = [](const Run& run) {
            char text[32];
            std::snprintf(text, sizeof text, "%3.0f%% %3.0f%% %3.0f%%", run.moveShare * 100.0, run.drawShare * 100.0,
                          run.presentShare * 100.0);
            return std::string(text);
        };
        std::printf("%8u %12.1f %12.1f %8.2f   %-22s %-22s\n", count, direct3D.fps, openGL.fps,
                    fpsRatio(direct3D, openGL), shares(direct3D).c_str(), shares(openGL).c_str());
        std::fflush(stdout);
    }
    return 0;
}
