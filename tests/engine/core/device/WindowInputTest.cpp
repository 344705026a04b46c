/*
 * Drives a HeadlessDevice with synthetic WindowInput messages and checks three things: which
 * device events reach a recording receiver, whether sendWindowInput reports each message as
 * consumed, and how window flags, mouse capture and the run loop react. The fixture registers one
 * DeviceEventRecorder on a device that reads time from a ManualClock. The table test builds a new
 * device and recorder for each row, so activation, minimization or an earlier Alt+Enter cannot
 * leak between rows. Recorded events come back as text lines from take(), which also empties the
 * recorder, so each later take() holds only what arrived since.
 */
#include "engine/core/device/WindowInput.h"

#include "engine/core/device/HeadlessDevice.h"
#include "engine/core/events/KeyCodes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordingReceivers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::DeviceEventRecorder;
using test::LogCapture;
using test::ManualClock;
using Lines = std::vector<std::string>;

// Only the key code and character are set; every modifier and flag keeps its default.
KeyInput key(u32 code, wchar character = 0)
{
    KeyInput input;
    input.keyCode = code;
    input.character = character;
    return input;
}

// Builds Alt+Return as a system key with alt held. autoRepeat marks a repeat from a held key, and
// extended marks the keypad's Enter.
KeyInput altEnter(bool autoRepeat = false, bool extended = false)
{
    KeyInput input = key(KeyCode::Return);
    input.alt = true;
    input.systemKey = true;
    input.autoRepeat = autoRepeat;
    input.extended = extended;
    return input;
}

class WindowInputTest : public testing::Test
{
protected:
    // The recorder is registered before any test step, so events from the first input on are
    // captured.
    WindowInputTest() { device->addEventReceiver(&recorder, 0); }

    ManualClock clock;
    RefPtr<HeadlessDevice> device =
        RefPtr<HeadlessDevice>::adopt(new HeadlessDevice(DeviceCreationParameters(), &clock));
    DeviceEventRecorder recorder{true};
};

TEST_F(WindowInputTest, InputsBecomeDeviceEvents)
{
    KeyInput shiftedA = key(KeyCode::letter('A'), u'A');
    shiftedA.shift = true;
    KeyInput altX = key(KeyCode::letter('X'));
    altX.alt = true;
    altX.systemKey = true;
    KeyInput controlAltX = altX; // AltGr: not a menu key
    controlAltX.control = true;
    controlAltX.systemKey = false;
    controlAltX.character = u'x';

    struct Case
    {
        const char* name;
        std::vector<WindowInput> inputs;
        const char* consumed; // per input: 'y' consumed, 'n' left to the window system
        Lines posted;
    };
    // Notable rows: wheel and focus inputs are posted but still report 'n', so they also go on to
    // the window system. While the application is inactive the wheel is dropped. Of the five
    // Alt+Enter inputs, only the first press that is neither a repeat nor extended posts anything.
    // Other Alt menu keys reach no receiver and are still left to the window system. A Paint posts
    // a render only after deactivation. A minimized window drops mouse moves but still reports
    // them consumed.
    const Case cases[] = {
        {"moves keep their sign",
         {WindowInput::mouseMove(-5, 7), WindowInput::mouseMove(300, -2)},
         "yy",
         {"move -5 7", "move 300 -2"}},
        {"buttons keep their sign",
         {WindowInput::mouseDown(MouseButton::Middle, -3, -4), WindowInput::mouseUp(MouseButton::Middle, 70000, 2)},
         "yy",
         {"middle-down -3 -4", "middle-up 70000 2"}},
        {"wheel notches",
         {WindowInput::mouseWheel(3, 4, 1.0f), WindowInput::mouseWheel(3, 4, -1.0f),
          WindowInput::mouseWheel(-1, 0, -2.0f)},
         "nnn",
         {"wheel 3 4 1", "wheel 3 4 -1", "wheel -1 0 -2"}},
        {"no wheel while inactive",
         {WindowInput::appActivate(false), WindowInput::mouseWheel(3, 4, 1.0f)},
         "nn",
         {"activate 0"}},
        {"plain keys",
         {WindowInput::keyDown(shiftedA), WindowInput::keyUp(shiftedA)},
         "yy",
         {"key-down 65 65 shift", "key-up 65 65 shift"}},
        {"control with alt is no menu key", {WindowInput::keyDown(controlAltX)}, "y", {"key-down 120 88 control alt"}},
        {"alt+enter once, not on repeat, not the keypad's",
         {WindowInput::keyDown(altEnter()), WindowInput::keyDown(altEnter(true)), WindowInput::keyDown(altEnter(true)),
          WindowInput::keyUp(altEnter()), WindowInput::keyDown(altEnter(false, true))},
         "nnnnn",
         {"key-down 13 13 alt"}},
        {"other menu keys reach nobody", {WindowInput::keyDown(altX), WindowInput::keyUp(altX)}, "nn", {}},
        {"focus counts a minimized window as unfocused",
         {WindowInput::focus(true, true), WindowInput::focus(true, false), WindowInput::focus(false, false)},
         "nnn",
         {"focus 0", "focus 1", "focus 0"}},
        {"deactivation once, activation always",
         {WindowInput::appActivate(false), WindowInput::appActivate(false), WindowInput::appActivate(true),
          WindowInput::appActivate(true)},
         "nnnn",
         {"activate 0", "activate 1", "activate 1"}},
        {"paint draws an inactive window only",
         {WindowInput::of(WindowInputType::Paint), WindowInput::appActivate(false),
          WindowInput::of(WindowInputType::Paint)},
         "nnn",
         {"activate 0", "render"}},
        {"display change", {WindowInput::displayChange(32, 1024, 768)}, "n", {"display 32 1024 768"}},
        {"no moves while minimized", {WindowInput::size(0, 0, true), WindowInput::mouseMove(1, 2)}, "yy", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<HeadlessDevice> fresh =
            RefPtr<HeadlessDevice>::adopt(new HeadlessDevice(DeviceCreationParameters(), &clock));
        // A recorder per row keeps lines from earlier rows out of the comparison.
        DeviceEventRecorder events(true);
        fresh->addEventReceiver(&events, 0);
        std::string consumed;
        for (const WindowInput& input : c.inputs)
            consumed.push_back(fresh->sendWindowInput(input) ? 'y' : 'n');
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(events.take(), c.posted);
        // Unregistering here matters because `events` is destroyed before `fresh` at the end of
        // the iteration; otherwise the device would still hold its address.
        fresh->removeEventReceiver(&events);
    }
}

TEST_F(WindowInputTest, TheCaptureLastsUntilTheLastButtonIsReleased)
{
    struct Step
    {
        WindowInput input;
        s32 count;
        bool captured;
    };
    // Each step gives the capture count and flag expected after its input. Presses raise the
    // count, releases lower it, and the capture ends when the count reaches zero.
    const Step steps[] = {
        {WindowInput::mouseDown(MouseButton::Left, 1, 1), 1, true},
        {WindowInput::mouseDown(MouseButton::Right, 2, 2), 2, true},
        {WindowInput::mouseUp(MouseButton::Left, 3, 3), 1, true},
        {WindowInput::mouseUp(MouseButton::Right, 4, 4), 0, false},
        // A release without a press does not count below zero.
        {WindowInput::mouseUp(MouseButton::Left, 5, 5), 0, false},
        {WindowInput::mouseDown(MouseButton::Left, 6, 6), 1, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.count);
        device->sendWindowInput(step.input);
        EXPECT_EQ(device->getMouseCaptureCount(), step.count);
        EXPECT_EQ(device->hasMouseCapture(), step.captured);
    }
    // All six button inputs are posted, including the release without a press. Holding the count
    // at zero does not filter that event out.
    EXPECT_EQ(recorder.take(), (Lines{"left-down 1 1", "right-down 2 2", "left-up 3 3", "right-up 4 4", "left-up 5 5",
                                      "left-down 6 6"}));

    // Another window took the capture: the count starts over.
    device->loseMouseCapture();
    device->sendWindowInput(WindowInput::mouseMove(0, 0));
    // The left button pressed in the last step is forgotten: the count is 0 although no release
    // arrived.
    EXPECT_EQ(device->getMouseCaptureCount(), 0);
}

TEST_F(WindowInputTest, AHandledCloseRequestKeepsTheWindow)
{
    // With closeHandled set, the recorder answers the close request as handled. The device then
    // reports the input consumed, keeps the window open, and run() still returns true.
    recorder.closeHandled = true;
    EXPECT_TRUE(device->sendWindowInput(WindowInput::of(WindowInputType::CloseRequest)));
    EXPECT_EQ(recorder.take(), Lines{"close-request"});
    EXPECT_FALSE(device->getWindowFlags().closed);
    EXPECT_TRUE(device->run());

    // When no receiver handles the request, sendWindowInput returns false. A destroyed event
    // follows the request, the window is marked closed, and run() returns false.
    recorder.closeHandled = false;
    EXPECT_FALSE(device->sendWindowInput(WindowInput::of(WindowInputType::CloseRequest)));
    EXPECT_EQ(recorder.take(), (Lines{"close-request", "destroyed"}));
    EXPECT_TRUE(device->getWindowFlags().closed);
    EXPECT_FALSE(device->run());
}

TEST_F(WindowInputTest, DestroyQuitsTheLoop)
{
    // handleWindowInput is called directly here. A Destroy alone, with no close request before it,
    // closes the window and ends the loop.
    device->handleWindowInput(WindowInput::of(WindowInputType::Destroy));
    EXPECT_TRUE(device->getWindowFlags().closed);
    EXPECT_EQ(recorder.take(), Lines{"destroyed"});
    EXPECT_FALSE(device->run());
}

TEST_F(WindowInputTest, SizesShowHideAndResize)
{
    // LogCapture collects the log text written while it lives. Lines are compared literally,
    // including their \r\n endings.
    LogCapture log;
    // A zero size with the minimized flag hides the window and makes it inactive.
    device->sendWindowInput(WindowInput::size(0, 0, true));
    EXPECT_FALSE(device->getWindowFlags().visible);
    EXPECT_FALSE(device->isWindowActive());

    // A later size without the minimized flag shows and reactivates the window. The 1x1 size is
    // logged as an ignored resize.
    device->sendWindowInput(WindowInput::size(1, 1));
    EXPECT_TRUE(device->getWindowFlags().visible);
    EXPECT_TRUE(device->isWindowActive());
    EXPECT_TRUE(device->run());
    EXPECT_TRUE(log.contains("INF: Ignoring resize operation to (1 1)\r\n"));

    device->sendWindowInput(WindowInput::size(640, 480));
    EXPECT_TRUE(device->run());
    // The recorder has collected everything since the test began. Once the render lines from the
    // run() calls are dropped, only the 640x480 resize is left, so neither the minimizing size nor
    // the 1x1 one posted a resize.
    Lines resized;
    for (const std::string& line : recorder.take())
        if (line != "render")
            resized.push_back(line);
    EXPECT_EQ(resized, Lines{"resized 640 480"});
}

TEST_F(WindowInputTest, ActivationIsLogged)
{
    LogCapture log;
    device->sendWindowInput(WindowInput::appActivate(false));
    device->sendWindowInput(WindowInput::appActivate(true));
    // Each change of activation writes one info line, in order.
    EXPECT_EQ(log.text(), "INF: Application deactivated.\r\nINF: Application activated.\r\n");
}

} // namespace
} // namespace qe
