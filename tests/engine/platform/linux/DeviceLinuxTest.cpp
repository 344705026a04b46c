/*
 * Drives the Linux device against a live X server. The fixture creates a device with a real window
 * and opens a second display connection. That connection plays the window manager, the user and
 * other programs: it sends synthetic events, moves focus and the pointer, and reads the window's
 * properties and attributes as other clients see them. pump syncs both connections, then runs the
 * device until its own connection has nothing queued. So a test sends, pumps, and then checks what
 * the device did through an event recorder, its getters or the captured log. Without a display the
 * tests are skipped.
 */
#include "engine/platform/linux/device/CVQMDeviceLinux.h"

#include "engine/core/device/DisplayModeList.h"
#include "engine/core/device/WindowCursor.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/VideoDriver.h"
#include "engine/video/image/Image.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingReceivers.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/linux/XlibHeader.h"
#include <X11/extensions/Xfixes.h>

namespace qe {
namespace {

using test::DeviceEventRecorder;
using test::LogCapture;
using test::ScopedEnvironment;
using test::ScratchFolder;
using test::TickRecorder;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr s32 kWidth = 320;
constexpr s32 kHeight = 240;

// OpenGL is requested as the numeric DriverType value.
DeviceCreationParameters windowParameters(s32 width = kWidth, s32 height = kHeight)
{
    DeviceCreationParameters parameters;
    parameters.driverType = static_cast<u32>(DriverType::OpenGL);
    parameters.width = width;
    parameters.height = height;
    return parameters;
}

long milliseconds(Clock::duration duration)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// A device with a real window, asked for OpenGL, which the null driver
// stands in for. A second connection plays the other clients: the window
// manager, the user's input, another program.
class DisplayLinuxDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        // Where no display is reachable the test is skipped; TearDown copes with client and device
        // being unset.
        QE_SKIP_WITHOUT_DISPLAY();
        // For the test's length, XDG_DATA_HOME names the scratch folder.
        dataHome = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", scratch.path().c_str());
        client = XOpenDisplay(nullptr);
        ASSERT_NE(client, nullptr);
        open(windowParameters());
    }

    void TearDown() override
    {
        close();
        if (client)
            XCloseDisplay(client);
    }

    void open(const DeviceCreationParameters& parameters)
    {
        // adopt takes over the new device's initial reference.
        device = RefPtr<CVQMDeviceLinux>::adopt(new CVQMDeviceLinux(parameters));
        window = device->getWindow();
        // The recorder listens at priority 0; tests that add a TickRecorder put it at 1.
        device->addEventReceiver(&recorder, 0);
        // A reference to the display connection is held so that pump can sync and poll the
        // connection the device reads from.
        connection = RefPtr<DisplayConnectionLinux>::adopt(DisplayConnectionLinux::acquire());
    }

    void close()
    {
        // The recorder is removed before the device is released, and its lines are discarded so
        // nothing from one device reaches the next take.
        if (device)
            device->removeEventReceiver(&recorder);
        device.reset();
        connection.reset();
        recorder.take();
    }

    // Hands every event that has reached the device's connection to it.
    void pump()
    {
        // Syncing the test's connection and then the device's makes the server handle every
        // request sent so far and queue the resulting events for the device. The loop then runs
        // the device until that queue is empty, at most 1000 times, and stops early once run
        // reports the device closed.
        XSync(client, False);
        Display* own = connection->getDisplay();
        XSync(own, False);
        for (int i = 0; i < 1000 && XPending(own) > 0; ++i)
            if (!device->run())
                break;
    }

    void send(XEvent event)
    {
        // With an empty event mask, XSendEvent delivers the event to the window's creator, the
        // device.
        event.xany.window = window;
        event.xany.display = client;
        XSendEvent(client, window, False, 0, &event);
    }

    XEvent key(int type, KeySym symbol, unsigned int state)
    {
        XEvent event = {};
        event.xkey.type = type;
        // Keycodes come from the test connection's keyboard mapping.
        event.xkey.keycode = XKeysymToKeycode(client, symbol);
        event.xkey.state = state;
        event.xkey.root = DefaultRootWindow(client);
        event.xkey.same_screen = True;
        return event;
    }

    XEvent button(int type, unsigned int which, int x, int y)
    {
        XEvent event = {};
        event.xbutton.type = type;
        event.xbutton.button = which;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        return event;
    }

    XEvent closeRequest()
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        // The same message a window manager sends when the user closes a window.
        event.xclient.message_type = XInternAtom(client, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(client, "WM_DELETE_WINDOW", False));
        return event;
    }

    bool windowExists()
    {
        XWindowAttributes attributes;
        // A zero result means the server no longer knows the window.
        const bool exists = XGetWindowAttributes(client, window, &attributes) != 0;
        XSync(client, False);
        return exists;
    }

    int mapState()
    {
        XWindowAttributes attributes = {};
        XGetWindowAttributes(client, window, &attributes);
        return attributes.map_state;
    }

    // The property's bytes as the other clients see them.
    std::string property(const char* name)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::string bytes;
        // The length of 1024 is counted in 32-bit units. Only 8-bit properties, such as the
        // caption strings, are returned; any other format gives an empty string.
        if (XGetWindowProperty(client, window, XInternAtom(client, name, False), 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &remaining, &data) == Success &&
            data) {
            if (format == 8)
                bytes.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return bytes;
    }

    // What the recorder saw of the given kinds (first words).
    Lines take(const std::set<std::string>& kinds)
    {
        Lines kept;
        // recorder.take empties the recorder, so lines of other kinds are dropped as well.
        for (const std::string& line : recorder.take())
            if (kinds.count(line.substr(0, line.find(' '))))
                kept.push_back(line);
        return kept;
    }

    ScratchFolder scratch;
    std::unique_ptr<ScopedEnvironment> dataHome;
    // The test's own connection, playing the other clients.
    Display* client = nullptr;
    RefPtr<CVQMDeviceLinux> device;
    RefPtr<DisplayConnectionLinux> connection;
    Window window = 0;
    DeviceEventRecorder recorder;
};

TEST_F(DisplayLinuxDevice, TheWindowOpensWithItsCaptionAndAGlReadyVisual)
{
    ASSERT_NE(window, 0u);
    XWindowAttributes attributes = {};
    ASSERT_TRUE(XGetWindowAttributes(client, window, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    // The default caption appears in both name properties.
    EXPECT_EQ(property("_NET_WM_NAME"), "VQM Title");
    EXPECT_EQ(property("WM_NAME"), "VQM Title");
    // WM_CLASS holds the instance name and the class name, each followed by a NUL: two times 10
    // bytes.
    EXPECT_EQ(property("WM_CLASS"), std::string("VQM Title\0VQM Title\0", 20));
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), DriverType::OpenGL);
    EXPECT_NE(device->getCursorControl(), nullptr);
    EXPECT_EQ(device->getCreationParameters().window, reinterpret_cast<void*>(window));
    EXPECT_TRUE(device->isWindowActive());

    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(client, window, &protocols, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], XInternAtom(client, "WM_DELETE_WINDOW", False));
    XFree(protocols);
    // Not resizable: the window manager is asked to keep the size.
    XSizeHints hints = {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(client, window, &hints, &supplied));
    // Both size limits are supplied, and the maximum equals the requested size.
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
    EXPECT_EQ(hints.max_width, kWidth);
    EXPECT_EQ(hints.max_height, kHeight);

    // The visual comes from a double-buffered RGBA configuration, which an
    // OpenGL context is made from.
    const GlWindowTarget& target = device->getGlWindowTarget();
    EXPECT_EQ(target.window, window);
    ASSERT_NE(target.framebufferConfig, nullptr);
    int value = 0;
    ASSERT_EQ(glXGetFBConfigAttrib(target.display, target.framebufferConfig, GLX_DOUBLEBUFFER, &value), Success);
    EXPECT_EQ(value, True);
    ASSERT_EQ(glXGetFBConfigAttrib(target.display, target.framebufferConfig, GLX_RENDER_TYPE, &value), Success);
    EXPECT_NE(value & GLX_RGBA_BIT, 0);
    // The window was created with the visual of that configuration.
    EXPECT_EQ(target.visualId, XVisualIDFromVisual(attributes.visual));

    device->setWindowCaption(stringw(u"Quiven \u00E9 \u2713"));
    // _NET_WM_NAME carries UTF-8. WM_NAME carries Latin-1, where é is one byte and the check mark,
    // which Latin-1 lacks, becomes '?'.
    EXPECT_EQ(property("_NET_WM_NAME"), "Quiven \xC3\xA9 \xE2\x9C\x93");
    EXPECT_EQ(property("WM_NAME"), "Quiven \xE9 ?");

    device->closeDevice();
    // closeDevice clears the window and configuration of the GL target.
    EXPECT_EQ(device->getGlWindowTarget().window, 0u);
    EXPECT_EQ(device->getGlWindowTarget().framebufferConfig, nullptr);
    close();
    EXPECT_FALSE(windowExists());
}

TEST_F(DisplayLinuxDevice, TheGamesSettingsNameTheWindowItMakesLater)
{
    close();
    LogCapture log;
    // Default parameters ask for no window, yet a video driver is still made.
    open(DeviceCreationParameters());
    EXPECT_EQ(window, 0u);
    EXPECT_EQ(device->getCreationParameters().window, nullptr);
    ASSERT_NE(device->getVideoDriver(), nullptr);
    // Without a window nothing would end a wait: a run returns.
    EXPECT_TRUE(device->run());

    // The caption setting is read when setVideoSettings later creates the 400 x 300 window.
    device->getSettings()->setStringW(CVQMDeviceLinux::kCaptionSetting, stringw(u"Caption Test"));
    EXPECT_TRUE(device->setVideoSettings(windowParameters(400, 300)));
    window = device->getWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(property("_NET_WM_NAME"), "Caption Test");
    // 26 bytes: two copies of the 12-character caption, each with its NUL.
    EXPECT_EQ(property("WM_CLASS"), std::string("Caption Test\0Caption Test\0", 26));
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), DriverType::OpenGL);
    EXPECT_FALSE(log.contains("ERR:")) << log.text();
    pump();
    // Changing the video settings replaces the driver, which is reported as a removal and then a
    // creation.
    EXPECT_EQ(take({"video-removed", "video-created"}), (Lines{"video-removed", "video-created"}));
}

TEST_F(DisplayLinuxDevice, AnAdoptedWindowKeepsItsSizeAndOutlivesTheDevice)
{
    close();
    const Window theirs = XCreateSimpleWindow(client, DefaultRootWindow(client), 0, 0, 200, 150, 0, 0, 0);
    XMapWindow(client, theirs);
    XSync(client, False);
    // The size of -1 and fullscreen are both overridden by the adopted window: the device reports
    // its 200 x 150 and windowed mode.
    DeviceCreationParameters parameters = windowParameters(-1, -1);
    parameters.fullscreen = true;
    parameters.window = reinterpret_cast<void*>(theirs);
    open(parameters);

    EXPECT_EQ(window, theirs);
    EXPECT_TRUE(device->isExternalWindow());
    EXPECT_EQ(device->getCreationParameters().width, 200);
    EXPECT_EQ(device->getCreationParameters().height, 150);
    EXPECT_FALSE(device->getCreationParameters().fullscreen);
    // No configuration was chosen for it: a context takes its visual's.
    const GlWindowTarget& target = device->getGlWindowTarget();
    EXPECT_EQ(target.window, theirs);
    EXPECT_EQ(target.framebufferConfig, nullptr);
    XWindowAttributes attributes = {};
    ASSERT_TRUE(XGetWindowAttributes(client, theirs, &attributes));
    EXPECT_EQ(target.visualId, XVisualIDFromVisual(attributes.visual));

    close();
    // Releasing the device leaves a window it did not create in place, so the test destroys it.
    EXPECT_TRUE(windowExists());
    XDestroyWindow(client, theirs);
}

TEST_F(DisplayLinuxDevice, SentEventsBecomeDeviceEvents)
{
    // Events already pending, such as those from the window's first mapping, are run and dropped
    // before the test sends its own.
    pump();
    recorder.take();
    XEvent move = {};
    move.xmotion.type = MotionNotify;
    // Negative coordinates pass through unchanged.
    move.xmotion.x = -7;
    move.xmotion.y = 9;
    send(move);
    // Buttons 4 and 5 are the wheel: button 4 gives +1 and button 5 gives -1, at the event's
    // position.
    send(button(ButtonPress, Button4, 1, 2));
    send(button(ButtonPress, Button5, 3, 4));
    // Alt+Enter held: the server repeats the press alone.
    for (int i = 0; i < 3; ++i)
        send(key(KeyPress, XK_Return, Mod1Mask));
    send(key(KeyRelease, XK_Return, Mod1Mask));
    send(key(KeyPress, XK_a, 0));
    send(key(KeyRelease, XK_a, 0));
    pump();
    // The three Alt+Enter presses and their release produce a single key-down and no key-up, while
    // 'a' yields both.
    EXPECT_EQ(
        take({"move", "wheel", "key-down", "key-up"}),
        (Lines{"move -7 9", "wheel 1 2 1", "wheel 3 4 -1", "key-down 13 13 alt", "key-down 97 65", "key-up 97 65"}));
}

TEST_F(DisplayLinuxDevice, TheCaptureIsKeptAcrossTwoButtons)
{
    pump();
    recorder.take();
    send(button(ButtonPress, Button1, 5, -6));
    send(button(ButtonPress, Button3, 7, 8));
    send(button(ButtonRelease, Button1, 9, 10));
    pump();
    // Releasing the left button while the right one is held keeps the capture; the count drops
    // only when both buttons are up.
    EXPECT_EQ(device->getMouseCaptureCount(), 1);
    send(button(ButtonRelease, Button3, -11, 12));
    pump();
    EXPECT_EQ(device->getMouseCaptureCount(), 0);
    EXPECT_EQ(take({"left-down", "right-down", "left-up", "right-up"}),
              (Lines{"left-down 5 -6", "right-down 7 8", "left-up 9 10", "right-up -11 12"}));
}

TEST_F(DisplayLinuxDevice, AHandledCloseRequestKeepsTheWindow)
{
    LogCapture log;
    // When the receiver handles the close, the request is reported and the window stays.
    recorder.closeHandled = true;
    send(closeRequest());
    pump();
    EXPECT_TRUE(windowExists());
    EXPECT_TRUE(device->run());
    EXPECT_EQ(take({"close-request", "destroyed"}), Lines{"close-request"});

    // Unhandled, the same request destroys the window and the loop ends.
    recorder.closeHandled = false;
    send(closeRequest());
    pump();
    EXPECT_FALSE(windowExists());
    EXPECT_EQ(take({"close-request", "destroyed"}), (Lines{"close-request", "destroyed"}));
    EXPECT_FALSE(device->run());
    EXPECT_TRUE(log.contains("INF: SC_CLOSE command received\r\n"));
    EXPECT_TRUE(log.contains("INF: WM_DESTROY command received\r\n"));
}

TEST_F(DisplayLinuxDevice, TheFrameLoopRunsUntilACloseRequest)
{
    TickRecorder ticks;
    // A second receiver at priority 1 collects letters from each run of the loop.
    device->addEventReceiver(&ticks, 1);
    int runs = 0;
    while (runs < 2000 && device->run()) {
        // The user closes the window after a while.
        if (++runs == 100) {
            XEvent request = closeRequest();
            send(request);
            // XFlush sends the request without waiting, so the loop itself must pick it up.
            XFlush(client);
        }
    }
    // The loop ran past the request and ended well before the 2000-run cap.
    EXPECT_GT(runs, 100);
    EXPECT_LT(runs, 2000) << "the loop did not end";
    EXPECT_FALSE(windowExists());
    const std::string seen = ticks.take();
    EXPECT_NE(seen.find('U'), std::string::npos) << seen;
    EXPECT_NE(seen.find('R'), std::string::npos) << seen;
    device->removeEventReceiver(&ticks);
}

TEST_F(DisplayLinuxDevice, CloseDeviceEndsTheLoop)
{
    LogCapture log;
    device->closeDevice();
    EXPECT_FALSE(windowExists());
    EXPECT_FALSE(device->run());
    EXPECT_EQ(take({"destroyed"}), Lines{"destroyed"});
    // The call is logged first, then the window's destruction.
    EXPECT_TRUE(log.contains("INF: closeDevice() was called\r\nINF: WM_DESTROY command received\r\n"));
}

TEST_F(DisplayLinuxDevice, ResizesReachTheDriverButNotOneTo1x1)
{
    close();
    DeviceCreationParameters parameters = windowParameters();
    parameters.resizable = true;
    open(parameters);
    pump();
    recorder.take();
    LogCapture log;

    XResizeWindow(client, window, 400, 300);
    pump();
    device->run();
    EXPECT_EQ(take({"resized"}), Lines{"resized 400 300"});
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), size2du(400, 300));

    // A 1 x 1 size is logged and ignored: no event is sent and the driver keeps 400 x 300.
    XResizeWindow(client, window, 1, 1);
    pump();
    device->run();
    EXPECT_TRUE(log.contains("INF: Ignoring resize operation to (1 1)\r\n")) << log.text();
    EXPECT_EQ(take({"resized"}), Lines{});
    EXPECT_EQ(device->getVideoDriver()->getScreenSize(), size2du(400, 300));
}

TEST_F(DisplayLinuxDevice, FocusElsewhereDeactivatesTheWindow)
{
    pump();
    recorder.take();
    const Window other = XCreateSimpleWindow(client, DefaultRootWindow(client), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(client, other);
    XSync(client, False);
    XSetInputFocus(client, other, RevertToParent, CurrentTime);
    pump();
    EXPECT_FALSE(device->isWindowActive());
    // Losing focus reports focus before activation; regaining it below reports them in the reverse
    // order.
    EXPECT_EQ(take({"focus", "activate"}), (Lines{"focus 0", "activate 0"}));

    XSetInputFocus(client, window, RevertToParent, CurrentTime);
    pump();
    EXPECT_TRUE(device->isWindowActive());
    EXPECT_EQ(take({"focus", "activate"}), (Lines{"activate 1", "focus 1"}));
    XDestroyWindow(client, other);
}

TEST_F(DisplayLinuxDevice, AMinimizedWindowWaitsForEventsAndAHiddenOneDoesNot)
{
    TickRecorder ticks;
    device->addEventReceiver(&ticks, 1);
    pump();

    // What a window manager does to iconify a window.
    XUnmapWindow(client, window);
    pump();
    // An unmap that the device did not ask for counts as minimized and clears the visible flag.
    EXPECT_FALSE(device->getWindowFlags().visible);
    EXPECT_TRUE(device->isWindowMinimized());
    ticks.take();

    // No tick runs: the loop waits until something happens to the window.
    std::thread later([this] {
        // The waking thread uses a connection of its own, not the fixture's, and sends a client
        // message after 300 ms.
        Display* other = XOpenDisplay(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XEvent wake = {};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = window;
        wake.xclient.message_type = XInternAtom(other, "QE_TEST_WAKE", False);
        wake.xclient.format = 32;
        XSendEvent(other, window, False, 0, &wake);
        XCloseDisplay(other);
    });
    const Clock::time_point before = Clock::now();
    // run blocks until that message arrives. The 250 ms bound leaves a margin under the 300 ms
    // delay, and no tick is recorded during the wait.
    EXPECT_TRUE(device->run());
    const long waited = milliseconds(Clock::now() - before);
    later.join();
    EXPECT_GE(waited, 250);
    EXPECT_EQ(ticks.take(), "");

    // Restored, the loop ticks without waiting.
    XMapWindow(client, window);
    pump();
    EXPECT_TRUE(device->getWindowFlags().visible);
    EXPECT_FALSE(device->isWindowMinimized());
    const Clock::time_point restored = Clock::now();
    for (int i = 0; i < 20; ++i)
        device->run();
    // Mapped again, twenty runs return quickly and tick.
    EXPECT_LT(milliseconds(Clock::now() - restored), 2000);
    EXPECT_NE(ticks.take().find('R'), std::string::npos);

    // Hidden by the device itself: not minimized, and no wait.
    device->hideWindow();
    pump();
    // hideWindow unmaps the window, but since the device did it, the visible flag stays, the
    // window does not count as minimized, and run does not wait.
    EXPECT_EQ(mapState(), IsUnmapped);
    EXPECT_TRUE(device->getWindowFlags().visible);
    EXPECT_FALSE(device->isWindowMinimized());
    const Clock::time_point hidden = Clock::now();
    EXPECT_TRUE(device->run());
    EXPECT_LT(milliseconds(Clock::now() - hidden), 200);
    device->removeEventReceiver(&ticks);
}

TEST_F(DisplayLinuxDevice, TheCursorMovesHidesAndTakesPictures)
{
    WindowCursor* cursor = device->getCursorControl();
    ASSERT_NE(cursor, nullptr);
    // setPosition works relative to the window, as do XQueryPointer's x and y.
    cursor->setPosition(30, 40);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    ASSERT_TRUE(XQueryPointer(client, window, &root, &child, &rootX, &rootY, &x, &y, &buttons));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(cursor->getPosition(), vector2di(30, 40));

    XWarpPointer(client, x11::kNone, window, 0, 0, 0, 0, 50, 60);
    XSync(client, False);
    // A move made by another client is picked up by updatePosition.
    cursor->updatePosition();
    EXPECT_EQ(cursor->getPosition(), vector2di(50, 60));
    ASSERT_EQ(cursor->getPositionArray().size(), 1u);

    int eventBase = 0;
    int errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(client, &eventBase, &errorBase));
    // The cursor the server shows now, as the other clients see it.
    auto shown = [&] {
        // Syncing the device's connection first makes its cursor changes reach the server before
        // the image is read.
        XSync(connection->getDisplay(), False);
        XFixesCursorImage* image = XFixesGetCursorImage(client);
        std::ostringstream text;
        text << image->width << "x" << image->height << " at " << image->xhot << "," << image->yhot;
        bool anyVisible = false;
        for (unsigned i = 0; i < static_cast<unsigned>(image->width * image->height); ++i)
            anyVisible = anyVisible || (image->pixels[i] >> 24) != 0;
        text << (anyVisible ? " visible" : " invisible");
        if (image->width == 2 && image->height == 2)
            text << std::hex << " " << (image->pixels[0] & 0xFFFFFFFFu) << " " << (image->pixels[3] & 0xFFFFFFFFu);
        XFree(image);
        return text.str();
    };
    EXPECT_NE(shown().find(" visible"), std::string::npos);

    cursor->setVisible(false);
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_NE(shown().find("invisible"), std::string::npos);
    EXPECT_EQ(cursor->getPosition(), vector2di(50, 60));
    cursor->setVisible(true);
    EXPECT_NE(shown().find(" visible"), std::string::npos);

    // Two pixels opaque red and half-transparent white; the hot spot lies
    // outside and moves to the nearest pixel.
    RefPtr<Image> picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(2, 2));
    picture->setPixel(0, 0, color(0xFFFF0000));
    picture->setPixel(1, 0, color(0x00000000));
    picture->setPixel(0, 1, color(0x00000000));
    picture->setPixel(1, 1, color(0x80FFFFFF));
    cursor->setCursorImage(picture.get(), 5, 5);
    // The hot spot (5, 5) is clamped into the 2 x 2 image as (1, 1).
    EXPECT_EQ(shown(), "2x2 at 1,1 visible ffff0000 80808080");
    // Hidden, a picture waits until the cursor shows again.
    cursor->setVisible(false);
    cursor->setCursorImage(picture.get(), 0, 0);
    EXPECT_NE(shown().find("invisible"), std::string::npos);
    cursor->setVisible(true);
    EXPECT_EQ(shown(), "2x2 at 0,0 visible ffff0000 80808080");

    // A null picture, or a file that cannot be read, leaves a cursor other than the 2 x 2 picture.
    cursor->setCursorImage(nullptr, 0, 0);
    EXPECT_EQ(shown().find("2x2"), std::string::npos);
    cursor->setCursorFromFile(stringw(u"no such cursor file"), 0, 0);
    EXPECT_EQ(shown().find("2x2"), std::string::npos);
}

TEST_F(DisplayLinuxDevice, DisplayModesComeSortedWithTheDesktop)
{
    const DisplayModeList* modes = device->getDisplayModes();
    const DisplayMode& desktop = modes->getDesktopMode();
    EXPECT_EQ(desktop.width, static_cast<u32>(DisplayWidth(client, DefaultScreen(client))));
    EXPECT_EQ(desktop.height, static_cast<u32>(DisplayHeight(client, DefaultScreen(client))));
    // Depth 24 keeps its pixels in 32 bits.
    EXPECT_EQ(desktop.bits, DefaultDepth(client, DefaultScreen(client)) == 24 ? 32u : desktop.bits);
    EXPECT_EQ(modes->getScreenSize(), desktop);
    ASSERT_FALSE(modes->getModes().empty());
    // Each mode compares less than the next, so the list is sorted with no duplicates.
    for (u32 i = 1; i < modes->getModes().size(); ++i)
        EXPECT_TRUE(modes->getModes()[i - 1] < modes->getModes()[i]);
}

TEST_F(DisplayLinuxDevice, GammaRoundTrips)
{
    struct Case
    {
        f32 red;
        f32 green;
        f32 blue;
    };
    // The second case sets 1, 1, 1 last, so the test ends with a gamma of 1.
    const Case cases[] = {{2.0f, 1.5f, 0.8f}, {1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.red);
        // A server that refuses the ramp skips the rest of the test.
        if (!device->setGammaRamp(c.red, c.green, c.blue, 0.0f, 0.0f))
            GTEST_SKIP() << "this X server takes no gamma ramp";
        f32 red = 0;
        f32 green = 0;
        f32 blue = 0;
        f32 brightness = -1;
        f32 contrast = -1;
        ASSERT_TRUE(device->getGammaRamp(red, green, blue, brightness, contrast));
        // The values read back within 0.05 of those set, and brightness and contrast read back as
        // 0.
        EXPECT_NEAR(red, c.red, 0.05f);
        EXPECT_NEAR(green, c.green, 0.05f);
        EXPECT_NEAR(blue, c.blue, 0.05f);
        EXPECT_EQ(brightness, 0.0f);
        EXPECT_EQ(contrast, 0.0f);
    }
}

TEST_F(DisplayLinuxDevice, FullscreenTakesOnlySizesTheScreenOffers)
{
    LogCapture log;
    const DisplayMode desktop = device->getDisplayModes()->getDesktopMode();
    // The desktop mode is accepted without any log line.
    EXPECT_TRUE(device->switchToFullscreen(desktop.width, desktop.height, desktop.bits));
    EXPECT_TRUE(device->isFullscreen());
    EXPECT_TRUE(log.text().empty()) << log.text();

    // One pixel wider matches no offered mode, so the call fails and logs one error.
    EXPECT_FALSE(device->switchToFullscreen(desktop.width + 1, desktop.height, desktop.bits));
    EXPECT_EQ(log.text(), "ERR: Switch to fullscreen: The graphics mode is not supported.\r\n");
}

TEST_F(DisplayLinuxDevice, AFullscreenWindowAsksTheWindowManagerAndCoversTheScreen)
{
    close();
    DeviceCreationParameters parameters = windowParameters(640, 480);
    parameters.fullscreen = true;
    open(parameters);
    // Concatenates the names of up to 16 atoms in _NET_WM_STATE.
    const std::string state = [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::string names;
        if (XGetWindowProperty(client, window, XInternAtom(client, "_NET_WM_STATE", False), 0, 16, False, XA_ATOM,
                               &type, &format, &count, &remaining, &data) == Success &&
            data) {
            for (unsigned long i = 0; i < count; ++i) {
                char* name = XGetAtomName(client, reinterpret_cast<Atom*>(data)[i]);
                names += name;
                XFree(name);
            }
            XFree(data);
        }
        return names;
    }();
    // Only the fullscreen state is set, and the window sits at the origin with the requested width
    // of 640.
    EXPECT_EQ(state, "_NET_WM_STATE_FULLSCREEN");
    XWindowAttributes attributes = {};
    ASSERT_TRUE(XGetWindowAttributes(client, window, &attributes));
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, 640);
}

TEST_F(DisplayLinuxDevice, OnlyWebLinksAreOpenedAndTheLinkStaysOneArgument)
{
    ScratchFolder tools;
    const std::filesystem::path said = tools.path() / "said";
    {
        std::ofstream script(tools.path() / "xdg-open");
        // The script written as xdg-open puts its argument count and first argument in a .part
        // file and then renames it, so the polling below never reads a half-written file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << said.string() << ".part'\n/bin/mv '" << said.string()
               << ".part' '" << said.string() << "'\n";
    }
    std::filesystem::permissions(tools.path() / "xdg-open", std::filesystem::perms::owner_all);
    // PATH holds only the tools folder, so this script is the xdg-open the device finds.
    ScopedEnvironment path("PATH", tools.path().c_str());
    LogCapture log;

    const char16_t* link = u"https://example.com/a b;touch x$(id)";
    EXPECT_TRUE(device->openURL(stringw(link)));
    // The script runs apart from the call, so the test polls up to 200 times at 10 ms for its
    // file.
    for (int i = 0; i < 200 && !std::filesystem::exists(said); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream words(said);
    std::string count;
    std::string argument;
    std::getline(words, count);
    std::getline(words, argument);
    // The link, with its space, semicolon and $(...), arrives as a single argument, byte for byte.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, "https://example.com/a b;touch x$(id)");
    EXPECT_TRUE(log.text().empty()) << log.text();

    // file: links and plain paths are refused. Once the script is gone, an http link fails as
    // well. Each failure logs one warning.
    EXPECT_FALSE(device->openURL(stringw(u"file:///etc/passwd")));
    EXPECT_FALSE(device->openURL(stringw(u"/usr/bin/xterm")));
    std::filesystem::remove(tools.path() / "xdg-open");
    EXPECT_FALSE(device->openURL(stringw(u"http://example.com/")));
    EXPECT_EQ(log.text(), "WRN: Unable to open URL: file:///etc/passwd\r\n"
                          "WRN: Unable to open URL: /usr/bin/xterm\r\n"
                          "WRN: Unable to open URL: http://example.com/\r\n");
}

TEST(DisplayMakeDeviceLinux, ATypeWithoutADriverGivesNoDevice)
{
    QE_SKIP_WITHOUT_DISPLAY();
    ScratchFolder scratch;
    ScopedEnvironment dataHome("XDG_DATA_HOME", scratch.path().c_str());
    LogCapture log;
    DeviceCreationParameters parameters = windowParameters();
    parameters.driverType = static_cast<u32>(DriverType::OpenGLES1);
    // No device is returned or left registered, and the log also shows a WM_DESTROY.
    EXPECT_EQ(makeDevice(parameters), nullptr);
    EXPECT_EQ(getExistingDevice(), nullptr);
    EXPECT_TRUE(log.contains("ERR: OpenGLES1 driver was not compiled in.\r\n"));
    EXPECT_TRUE(log.contains("INF: WM_DESTROY command received\r\n"));
}

} // namespace
} // namespace qe
