/*
 * Runs CVQMDeviceWin32 against a real window and its video drivers, skipping when no display is
 * available. The fixture opens a device with a 320 x 240 Direct3D 9 window and a
 * DeviceEventRecorder added as receiver, and close removes the receiver, drops the device and
 * empties the recorder. Most tests post Windows messages to the window, call pump so that
 * device->run takes and dispatches them, then use take to keep only recorder lines of the kinds
 * they check, because the window system adds events of its own. Other tests call device methods
 * directly and check the window, the driver or the log.
 */
#include "engine/platform/win32/device/CVQMDeviceWin32.h"

#include "engine/core/device/DisplayModeList.h"
#include "engine/core/events/KeyCodes.h"
#include "engine/platform/win32/WindowsHeader.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/VideoDriver.h"
#include "engine/video/image/Image.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingReceivers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::DeviceEventRecorder;
using test::LogCapture;
using test::TickRecorder;
using Lines = std::vector<std::string>;

// Key message lParam bits: bit 29 says Alt was held, bit 30 says the key was already down, bits 16
// to 23 hold the scan code, and the low word is the repeat count, which posts below set to 1.
constexpr LPARAM kAltHeld = LPARAM(1) << 29;
constexpr LPARAM kWasDown = LPARAM(1) << 30;
constexpr LPARAM kReturnScan = LPARAM(0x1C) << 16;

LPARAM position(s32 x, s32 y)
{
    // Mouse messages carry two signed 16-bit coordinates; going through s16 keeps negatives in 16
    // bits, so -7 becomes the low word 0xFFF9.
    return MAKELPARAM(static_cast<WORD>(static_cast<s16>(x)), static_cast<WORD>(static_cast<s16>(y)));
}

std::wstring windowText(HWND window)
{
    wchar_t text[256] = {};
    // At most 255 characters and a terminator; the zeroed buffer gives an empty string if the call
    // fails.
    GetWindowTextW(window, text, 256);
    return text;
}

// Only the driver and the size are set; every other field keeps its default.
DeviceCreationParameters windowParameters(s32 width = 320, s32 height = 240)
{
    DeviceCreationParameters parameters;
    parameters.driverType = static_cast<u32>(DriverType::Direct3D9);
    parameters.width = width;
    parameters.height = height;
    return parameters;
}

// A device with a real window, drawn by Direct3D 9.
class DisplayWin32Device : public testing::Test
{
protected:
    void SetUp() override
    {
        QE_SKIP_WITHOUT_DISPLAY();
        open(windowParameters());
    }

    void TearDown() override { close(); }

    void open(const DeviceCreationParameters& parameters)
    {
        // The device makes its window in the constructor; with default parameters the handle is
        // null until setVideoSettings makes one.
        device = RefPtr<CVQMDeviceWin32>::adopt(new CVQMDeviceWin32(parameters));
        window = static_cast<HWND>(device->getWindowHandle());
        device->addEventReceiver(&recorder, 0);
    }

    void close()
    {
        if (device)
            device->removeEventReceiver(&recorder);
        device.reset();
        // Emptying the recorder keeps one device's events out of the lines seen for the next.
        recorder.take();
    }

    // Hands every message that waits for this thread to the device.
    void pump()
    {
        MSG message;
        // PM_NOREMOVE only peeks, so device->run does the taking and dispatching; the cap of 1000
        // bounds the loop if messages keep arriving, and a false run means the device has ended.
        for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); ++i)
            if (!device->run())
                break;
    }

    void post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A failed ASSERT returns only from this helper; the failure is recorded but the test goes
        // on.
        ASSERT_TRUE(PostMessageW(window, message, wParam, lParam));
    }

    // What the recorder saw of the given kinds (first words); the window
    // system adds events of its own, such as focus changes and moves of the
    // real pointer.
    Lines take(const std::set<std::string>& kinds)
    {
        Lines kept;
        for (const std::string& line : recorder.take())
            if (kinds.count(line.substr(0, line.find(' '))))
                kept.push_back(line);
        return kept;
    }

    RefPtr<CVQMDeviceWin32> device;
    HWND window = nullptr;
    DeviceEventRecorder recorder;
};

TEST_F(DisplayWin32Device, TheWindowOpensWithItsCaptionOnTheDirect3D9Driver)
{
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(windowText(window), L"VQM Title");
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    // The client area, not the outer window, has the requested size.
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), DriverType::Direct3D9);
    EXPECT_NE(device->getCursorControl(), nullptr);
    EXPECT_EQ(device->getCreationParameters().window, window);

    // A non-ASCII caption checks that wide text reaches the window unchanged.
    device->setWindowCaption(stringw(u"Quiven \u00E9"));
    EXPECT_EQ(windowText(window), L"Quiven \u00E9");
}

// Every driver the game may ask for starts on the window and runs frames.
// Wine reads the Direct3D front buffer back black, so the picture is
// compared for OpenGL only (the Direct3D drivers' own tests read their back
// buffers).
TEST_F(DisplayWin32Device, EachDriverTypeStartsOnTheWindow)
{
    struct Case
    {
        DriverType asked;
        bool comparesPicture;
    };
    const Case cases[] = {
        {DriverType::Direct3D8, false},
        {DriverType::Direct3D9, false},
        {DriverType::OpenGL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.asked));
        // Only one device is open at a time: the fixture's device, or the previous case's, is
        // closed first.
        close();
        DeviceCreationParameters parameters = windowParameters();
        parameters.driverType = static_cast<u32>(c.asked);
        parameters.colorBits = 32;
        // The capture starts before open so any driver start-up errors are recorded.
        LogCapture log;
        open(parameters);
        VideoDriver* driver = device->getVideoDriver();
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->getDriverType(), c.asked);
        EXPECT_FALSE(log.contains("ERR:")) << log.text();
        EXPECT_EQ(driver->getNativeHandles().window, window);

        ASSERT_TRUE(driver->beginFrame(true, true, color(0xFF336699u), nullptr, nullptr));
        if (c.comparesPicture) {
            const RefPtr<Image> shot = RefPtr<Image>::adopt(driver->captureScreen());
            ASSERT_NE(shot.get(), nullptr);
            EXPECT_EQ(shot->getSize(), size2du(320, 240));
            // The centre pixel of the captured frame must be the clear colour.
            EXPECT_EQ(shot->getPixel(160, 120), color(0xFF336699u));
        }
        EXPECT_TRUE(driver->endFrame());
    }
}

TEST_F(DisplayWin32Device, TheGamesSettingsNameTheWindowItMakesLater)
{
    close();
    LogCapture log;
    DeviceCreationParameters none;
    // Default parameters make no window but still give a driver.
    open(none);
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(device->getVideoDriver(), nullptr);

    // The caption setting names both the window's text and its class, as the checks below show.
    device->getSettings()->setStringW(CVQMDeviceWin32::kCaptionSetting, stringw(u"Caption Test"));
    EXPECT_TRUE(device->setVideoSettings(windowParameters(400, 300)));
    window = static_cast<HWND>(device->getWindowHandle());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windowText(window), L"Caption Test");
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"Caption Test");
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), DriverType::Direct3D9);
    EXPECT_FALSE(log.contains("ERR:")) << log.text();
    pump();
    // Changing the video settings replaces the driver, and the recorder must see the removal
    // before the creation.
    EXPECT_EQ(take({"video-removed", "video-created"}), (Lines{"video-removed", "video-created"}));
}

TEST_F(DisplayWin32Device, PostedMessagesBecomeDeviceEvents)
{
    pump();
    // Start-up events are dropped so only the posted messages' events are compared.
    recorder.take();
    POINT origin = {0, 0};
    // Wheel messages carry screen coordinates, so they are built from the client origin; origin
    // plus 1 and 2 is expected back as "wheel 1 2 1". Mouse moves carry client coordinates as they
    // stand.
    ClientToScreen(window, &origin);

    post(WM_ACTIVATEAPP, TRUE, 0);
    post(WM_MOUSEMOVE, 0, position(-7, 9));
    post(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), position(origin.x + 1, origin.y + 2));
    post(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), position(origin.x + 3, origin.y + 4));
    post(WM_SYSKEYDOWN, VK_RETURN, kReturnScan | kAltHeld | 1);
    // These two have the was-down bit set; the expected lines hold a single Alt-Return key-down,
    // so they give none.
    post(WM_SYSKEYDOWN, VK_RETURN, kReturnScan | kAltHeld | kWasDown | 1);
    post(WM_SYSKEYDOWN, VK_RETURN, kReturnScan | kAltHeld | kWasDown | 1);
    post(WM_KEYDOWN, 'A', (LPARAM(0x1E) << 16) | 1);
    // The display change carries its bit depth in wParam and its width and height in lParam.
    post(WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    pump();
    EXPECT_EQ(take({"move", "wheel", "key-down", "display"}),
              (Lines{"move -7 9", "wheel 1 2 1", "wheel 3 4 -1", "key-down 13 13 alt", "key-down 97 65",
                     "display 32 1024 768"}));
}

TEST_F(DisplayWin32Device, TheCaptureIsKeptAcrossTwoButtons)
{
    pump();
    recorder.take();
    post(WM_LBUTTONDOWN, MK_LBUTTON, position(5, -6));
    post(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, position(7, 8));
    post(WM_LBUTTONUP, MK_RBUTTON, position(9, 10));
    // With the right button still down after the left one went up, the window keeps the capture
    // and the device counts one.
    pump();
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(device->getMouseCaptureCount(), 1);
    post(WM_RBUTTONUP, 0, position(-11, 12));
    // The last button up brings the count to 0 and releases the capture.
    pump();
    EXPECT_NE(GetCapture(), window);
    EXPECT_EQ(device->getMouseCaptureCount(), 0);
    EXPECT_EQ(take({"left-down", "right-down", "left-up", "right-up"}),
              (Lines{"left-down 5 -6", "right-down 7 8", "left-up 9 10", "right-up -11 12"}));
}

TEST_F(DisplayWin32Device, AHandledCloseRequestKeepsTheWindow)
{
    LogCapture log;
    // The recorder reports the close request as handled, so the device keeps its window and run
    // stays true.
    recorder.closeHandled = true;
    post(WM_SYSCOMMAND, SC_CLOSE, 0);
    pump();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(device->run());
    EXPECT_EQ(take({"close-request", "destroyed"}), Lines{"close-request"});

    // Unhandled this time, so the window is destroyed, a destroyed event follows, and run returns
    // false.
    recorder.closeHandled = false;
    post(WM_SYSCOMMAND, SC_CLOSE, 0);
    pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(take({"close-request", "destroyed"}), (Lines{"close-request", "destroyed"}));
    EXPECT_FALSE(device->run());
    EXPECT_TRUE(log.contains("INF: SC_CLOSE command received\r\n"));
    EXPECT_TRUE(log.contains("INF: WM_DESTROY command received\r\n"));
}

TEST_F(DisplayWin32Device, ResizesReachTheDriverButNotOneTo1x1)
{
    close();
    DeviceCreationParameters parameters = windowParameters();
    parameters.resizable = true;
    open(parameters);
    // The window's own style is used so AdjustWindowRect adds exactly its frame, and the client
    // area gets the asked size.
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    auto resizeClient = [&](LONG width, LONG height) {
        RECT outer = {0, 0, width, height};
        AdjustWindowRect(&outer, style, FALSE);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        pump();
        // The resize reaches the driver during pump and run before the checks read its screen
        // size.
        device->run();
    };
    pump();
    recorder.take();
    LogCapture log;

    resizeClient(400, 300);
    EXPECT_EQ(take({"resized"}), Lines{"resized 400 300"});
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), size2du(400, 300));

    resizeClient(1, 1);
    RECT client;
    GetClientRect(window, &client);
    // Windows may keep a minimum window size; the guard can only be checked when the client area
    // really fell below 2, and otherwise the test reports that it could not reach that case.
    if (client.right < 2 || client.bottom < 2) {
        EXPECT_TRUE(log.contains("INF: Ignoring resize operation to (" + std::to_string(client.right) + " " +
                                 std::to_string(client.bottom) + ")\r\n"));
        EXPECT_EQ(take({"resized"}), Lines{});
        // The ignored resize leaves the driver at the previous 400 x 300.
        EXPECT_EQ(device->getVideoDriver()->getScreenSize(), size2du(400, 300));
    } else {
        ADD_FAILURE() << "the window system kept a client area of " << client.right << " x " << client.bottom;
    }
}

TEST_F(DisplayWin32Device, MinimizedIsNotMaximized)
{
    ShowWindow(window, SW_MINIMIZE);
    pump();
    EXPECT_TRUE(device->isWindowMinimized());
    // The visible flag follows the minimized state.
    EXPECT_FALSE(device->getWindowFlags().visible);
    ShowWindow(window, SW_RESTORE);
    ShowWindow(window, SW_MAXIMIZE);
    pump();
    EXPECT_FALSE(device->isWindowMinimized());
    EXPECT_TRUE(device->getWindowFlags().visible);
}

TEST_F(DisplayWin32Device, TheFrameLoopRunsUntilTheDeviceCloses)
{
    TickRecorder ticks;
    device->addEventReceiver(&ticks, 1);
    // Two hundred frames give the tick receiver time to see both tick kinds it records.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(device->run());
    const std::string seen = ticks.take();
    EXPECT_NE(seen.find('U'), std::string::npos) << seen;
    EXPECT_NE(seen.find('R'), std::string::npos) << seen;

    LogCapture log;
    device->closeDevice();
    // closeDevice destroys the window at once, and run returns false from then on.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(device->run());
    EXPECT_TRUE(log.contains("INF: closeDevice() was called\r\n"));
    device->removeEventReceiver(&ticks);
}

TEST_F(DisplayWin32Device, AnImageIsDrawnOverTheClientArea)
{
    pump();
    struct Case
    {
        ColorFormat format;
        const u8* pixel; // one pixel in the format
        COLORREF expected;
    };
    const u8 argb[] = {0x20, 0xC0, 0x40, 0xFF}; // 0xFF40C020 little-endian
    const u8 rgb[] = {0x40, 0xC0, 0x20};
    // Both formats hold the same colour: R8G8B8 bytes are red first, while A8R8G8B8 is
    // little-endian and stores blue first.
    const Case cases[] = {
        {ColorFormat::A8R8G8B8, argb, RGB(0x40, 0xC0, 0x20)},
        {ColorFormat::R8G8B8, rgb, RGB(0x40, 0xC0, 0x20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        RefPtr<Image> image = makeRef<Image>(ContentKey(), c.format, size2du(2, 2));
        ASSERT_NE(image->getData(), nullptr);
        // The one pixel is copied into all four pixels of the 2 x 2 image, byte by byte.
        for (u32 i = 0; i < 4; ++i)
            for (u32 b = 0; b < bytesPerPixel(c.format); ++b)
                image->getData()[i * bytesPerPixel(c.format) + b] = c.pixel[b];
        ASSERT_TRUE(device->presentImage(image.get(), nullptr, nullptr));
        HDC context = GetDC(window);
        // The image is drawn over the whole client area, so its centre pixel must have the image's
        // colour.
        const COLORREF drawn = GetPixel(context, 160, 120);
        ReleaseDC(window, context);
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST_F(DisplayWin32Device, DisplayModesComeSortedWithTheDesktop)
{
    const DisplayModeList* modes = device->getDisplayModes();
    const DisplayMode& desktop = modes->getDesktopMode();
    EXPECT_EQ(desktop.width, static_cast<u32>(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(desktop.height, static_cast<u32>(GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(modes->getScreenSize().width, desktop.width);
    ASSERT_FALSE(modes->getModes().empty());
    // Each mode must be strictly less than the next, so the list is sorted and has no duplicates.
    for (u32 i = 1; i < modes->getModes().size(); ++i)
        EXPECT_TRUE(modes->getModes()[i - 1] < modes->getModes()[i]);
}

TEST_F(DisplayWin32Device, GammaSmoke)
{
    f32 red = 0;
    f32 green = 0;
    f32 blue = 0;
    f32 brightness = -1;
    f32 contrast = -1;
    // An identity ramp with no brightness or contrast change; displays that refuse it skip the
    // test.
    if (!device->setGammaRamp(1.0f, 1.0f, 1.0f, 0.0f, 0.0f))
        GTEST_SKIP() << "this display takes no gamma ramp";
    ASSERT_TRUE(device->getGammaRamp(red, green, blue, brightness, contrast));
    // The channels read back may differ by up to 0.05, while brightness and contrast must come
    // back exactly.
    EXPECT_NEAR(red, 1.0f, 0.05f);
    EXPECT_NEAR(green, 1.0f, 0.05f);
    EXPECT_NEAR(blue, 1.0f, 0.05f);
    EXPECT_EQ(brightness, 0.0f);
    EXPECT_EQ(contrast, 0.0f);
}

TEST_F(DisplayWin32Device, FullscreenSmoke)
{
    LogCapture log;
    const DisplayMode desktop = device->getDisplayModes()->getDesktopMode();
    // The switch may fail on a display with no 640 x 480 mode; both outcomes are checked.
    if (device->switchToFullscreen(640, 480, desktop.bits)) {
        EXPECT_TRUE(device->isFullscreen());
        DEVMODEW mode = {};
        mode.dmSize = sizeof(mode);
        ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
        EXPECT_EQ(mode.dmPelsWidth, 640u);
        // The device puts the desktop back when it goes.
        close();
        // Closing the device is expected to have restored the desktop's width.
        ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
        EXPECT_EQ(mode.dmPelsWidth, desktop.width);
    } else {
        EXPECT_TRUE(log.contains("ERR: Switch to fullscreen: ") || log.contains("ERR: An unknown error occured"))
            << log.text();
        EXPECT_FALSE(device->isFullscreen());
    }
}

TEST_F(DisplayWin32Device, OnlyWebLinksAreOpened)
{
    LogCapture log;
    EXPECT_FALSE(device->openURL(stringw(u"C:\\windows\\notepad.exe")));
    EXPECT_FALSE(device->openURL(stringw(u"file:///C:/windows/notepad.exe")));
    // The whole log is compared, so each refused link logs exactly one warning and nothing else.
    EXPECT_EQ(log.text(), "WRN: Unable to open URL: C:\\windows\\notepad.exe\r\n"
                          "WRN: Unable to open URL: file:///C:/windows/notepad.exe\r\n");
}

TEST(DisplayMakeDeviceWin32, ATypeWithoutADriverGivesNoDevice)
{
    QE_SKIP_WITHOUT_DISPLAY();
    LogCapture log;
    DeviceCreationParameters parameters = windowParameters();
    parameters.driverType = static_cast<u32>(DriverType::OpenGLES1);
    // A driver type that is not compiled in gives no device, leaves no existing device, and leaves
    // no window with the default caption behind.
    EXPECT_EQ(makeDevice(parameters), nullptr);
    EXPECT_EQ(getExistingDevice(), nullptr);
    EXPECT_TRUE(log.contains("ERR: OpenGLES1 driver was not compiled in.\r\n"));
    EXPECT_EQ(FindWindowW(L"VQM Title", nullptr), nullptr);
}

} // namespace
} // namespace qe
