/*
 * Checks how WindowEventLinux turns hand-built X events into WindowInput values, using a real X
 * connection only for its key map, RandR event base and atoms. The fixture makes a window on the
 * shared connection and a translator for it. Each test builds XEvent structs with the fixture's
 * helpers and passes them through convert, which renders every resulting input with describeInput
 * so whole lines can be compared. Key events get rising time stamps from the fixture's counter.
 * Tests that step through tables build a fresh translator per row, so a key held in one row is not
 * still held in the next.
 */
#include "engine/platform/linux/device/WindowEventLinux.h"

#include "engine/core/events/KeyCodes.h"
#include "engine/platform/linux/DisplayConnectionLinux.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/WindowInputRows.h"
#include "tests/support/WindowInputText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/linux/XlibHeader.h"

namespace qe {
namespace {

using test::describeInput;
using Lines = std::vector<std::string>;

// The translator is given this size at construction, so the MapNotify case below expects "size 320
// 240 0" without any ConfigureNotify having arrived.
constexpr s32 kWidth = 320;
constexpr s32 kHeight = 240;

// A window of the shared connection and a translator for it. The events are
// made here and never reach the server; only the key map comes from it.
class DisplayWindowEventLinux : public testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown still runs after a skip, with window left at 0 and no translator, which is why
        // it checks window before destroying it.
        QE_SKIP_WITHOUT_DISPLAY();
        // ASSERT_TRUE ends SetUp if acquire gave no connection; the following lines need the
        // display it holds.
        connection = RefPtr<DisplayConnectionLinux>::adopt(DisplayConnectionLinux::acquire());
        ASSERT_TRUE(connection);
        display = connection->getDisplay();
        // The window is never mapped, and none of the events below are sent to the server; it only
        // gives the events a window id to carry.
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
        translator = std::make_unique<WindowEventLinux>(connection.get(), window, kWidth, kHeight);
        // With detectable auto-repeat on, each release is converted on its own; the test that
        // turns it off checks the pairing of a release with the next press.
        translator->setDetectableAutoRepeat(true);
    }

    void TearDown() override
    {
        // The translator goes first because it was built for this window and connection.
        translator.reset();
        if (window)
            XDestroyWindow(display, window);
    }

    // The key code comes from the server's current key map, so the symbol must be mapped there;
    // the euro test remaps a free key code for this reason.
    XEvent key(int type, KeySym symbol, unsigned int state)
    {
        XEvent event = {};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.keycode = XKeysymToKeycode(display, symbol);
        event.xkey.state = state;
        // Pre-increment: the first event gets time 1, the next 2, and so on, so no two events
        // share a stamp unless a test copies one on purpose.
        event.xkey.time = ++time;
        return event;
    }

    XEvent button(int type, unsigned int which, s32 x, s32 y)
    {
        XEvent event = {};
        event.xbutton.type = type;
        event.xbutton.window = window;
        event.xbutton.button = which;
        event.xbutton.x = x;
        event.xbutton.y = y;
        return event;
    }

    // The mode and detail decide whether the translator reports a change; see the grab and
    // inferior cases in the window-event table.
    XEvent focus(int type, int mode, int detail)
    {
        XEvent event = {};
        event.xfocus.type = type;
        event.xfocus.window = window;
        event.xfocus.mode = mode;
        event.xfocus.detail = detail;
        return event;
    }

    // Only type and window are set; callers fill in the union member that the event type needs.
    XEvent ofType(int type)
    {
        XEvent event = {};
        event.type = type;
        event.xany.window = window;
        return event;
    }

    // One event can give several inputs, such as FocusIn giving both activate and focus, so the
    // array holds kMaxInputs and only the first count entries are read.
    Lines convert(XEvent event)
    {
        WindowInput inputs[WindowEventLinux::kMaxInputs];
        const u32 count = translator->convert(event, inputs);
        Lines lines;
        for (u32 i = 0; i < count; ++i)
            lines.push_back(describeInput(inputs[i]));
        return lines;
    }

    // The modifier mask that Num Lock sets.
    unsigned int numLockMask()
    {
        // The modifier map has eight rows of max_keypermod key codes each; finding Num Lock in row
        // 4 would give 1 << 4, the Mod2 bit. The numLock != 0 test keeps an unmapped Num Lock from
        // matching the map's empty slots, which hold 0.
        unsigned int mask = 0;
        XModifierKeymap* map = XGetModifierMapping(display);
        const ::KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < map->max_keypermod; ++i)
                if (numLock != 0 && map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                    mask = 1u << modifier;
        // The map is allocated by Xlib and has to be freed with this call.
        XFreeModifiermap(map);
        return mask;
    }

    RefPtr<DisplayConnectionLinux> connection;
    Display* display = nullptr;
    Window window = 0;
    std::unique_ptr<WindowEventLinux> translator;
    Time time = 0;
};

// Turns a shared row's engine key code back into an X symbol. Return maps to keypad Enter when the
// row is extended, and F10 to XK_F10. Any other row is taken to be a letter: letter('C') minus
// letter('A') is 2, and XK_a + 2 is XK_c.
KeySym symbolOf(const test::SharedKeyRow& row)
{
    if (row.keyCode == KeyCode::Return)
        return row.extended ? XK_KP_Enter : XK_Return;
    if (row.keyCode == KeyCode::function(10))
        return XK_F10;
    return XK_a + (row.keyCode - KeyCode::letter('A'));
}

TEST_F(DisplayWindowEventLinux, SharedKeysGiveWhatWindowsGives)
{
    for (const test::SharedKeyRow& row : test::kSharedKeyRows) {
        SCOPED_TRACE(row.name);
        // A fresh translator per row, so wasDown is set only by this row's own first press.
        translator = std::make_unique<WindowEventLinux>(connection.get(), window, kWidth, kHeight);
        translator->setDetectableAutoRepeat(true);
        // Shift and Alt in the rows become the X Shift and Mod1 state bits.
        const unsigned int state = (row.shift ? ShiftMask : 0) | (row.alt ? Mod1Mask : 0);
        // Rows marked wasDown press the key once first, so the compared event meets a key that is
        // already down.
        if (row.wasDown)
            convert(key(KeyPress, symbolOf(row), state));
        const Lines lines = convert(key(row.release ? KeyRelease : KeyPress, symbolOf(row), state));
        EXPECT_EQ(lines, Lines{row.input});
    }
}

TEST_F(DisplayWindowEventLinux, SharedPointerInputGivesWhatWindowsGives)
{
    for (const test::SharedPointerRow& row : test::kSharedPointerRows) {
        SCOPED_TRACE(row.name);
        XEvent event = {};
        switch (row.kind) {
        case test::SharedPointerKind::Move:
            event = ofType(MotionNotify);
            event.xmotion.x = row.x;
            event.xmotion.y = row.y;
            break;
        case test::SharedPointerKind::LeftDown:
            event = button(ButtonPress, Button1, row.x, row.y);
            break;
        case test::SharedPointerKind::RightUp:
            event = button(ButtonRelease, Button3, row.x, row.y);
            break;
        case test::SharedPointerKind::MiddleDown:
            event = button(ButtonPress, Button2, row.x, row.y);
            break;
        case test::SharedPointerKind::Wheel:
            // One press per row: Button4 for a positive notch count, Button5 for a negative one.
            event = button(ButtonPress, row.notches > 0 ? Button4 : Button5, row.x, row.y);
            break;
        }
        EXPECT_EQ(convert(event), Lines{row.input});
    }
}

TEST_F(DisplayWindowEventLinux, KeysOfTheXKeyboard)
{
    const unsigned int numLock = numLockMask();
    // The keypad cases need a real Num Lock bit to set in the event state.
    ASSERT_NE(numLock, 0u) << "the server's key map has no Num Lock";
    struct Case
    {
        const char* name;
        std::vector<std::function<XEvent()>> events; // the last one's inputs are compared
        Lines inputs;
    };
    // Earlier events in a case only set up state, such as a held key. The third case releases a
    // keypad key after Num Lock went off and still expects the digit it was pressed as, and the
    // Shift-B case expects the release to keep Shift from its press.
    const Case cases[] = {
        {"keypad digit with Num Lock", {[&] { return key(KeyPress, XK_KP_1, numLock); }}, {"key-down 97 49"}},
        {"keypad digit without Num Lock is End", {[&] { return key(KeyPress, XK_KP_1, 0); }}, {"key-down 35 0"}},
        {"keypad digit released after Num Lock went off",
         {[&] { return key(KeyPress, XK_KP_1, numLock); }, [&] { return key(KeyRelease, XK_KP_1, 0); }},
         {"key-up 97 49 repeat"}},
        {"control types control characters",
         {[&] { return key(KeyPress, XK_a, ControlMask); }},
         {"key-down 65 1 control"}},
        {"control with alt is no menu key",
         {[&] { return key(KeyPress, XK_x, ControlMask | Mod1Mask); }},
         {"key-down 88 24 control alt"}},
        {"a modifier's own press counts", {[&] { return key(KeyPress, XK_Shift_L, 0); }}, {"key-down 16 0 shift"}},
        {"alt alone is a menu key", {[&] { return key(KeyPress, XK_Alt_L, 0); }}, {"key-down 18 0 alt system"}},
        {"a release keeps the press's modifiers",
         {[&] { return key(KeyPress, XK_b, ShiftMask); }, [&] { return key(KeyRelease, XK_b, 0); }},
         {"key-up 66 66 shift repeat"}},
        {"arrows are extended", {[&] { return key(KeyPress, XK_Left, 0); }}, {"key-down 37 0 extended"}},
        {"enter types a carriage return", {[&] { return key(KeyPress, XK_Return, 0); }}, {"key-down 13 13"}},
        {"escape", {[&] { return key(KeyPress, XK_Escape, 0); }}, {"key-down 27 27"}},
        {"digits by the key, shifted or not",
         {[&] { return key(KeyPress, XK_1, ShiftMask); }},
         {"key-down 49 33 shift"}},
        {"F1", {[&] { return key(KeyPress, XK_F1, 0); }}, {"key-down 112 0"}},
        {"punctuation", {[&] { return key(KeyPress, XK_comma, 0); }}, {"key-down 188 44"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh translator per case, so keys pressed in one case are not held in the next.
        translator = std::make_unique<WindowEventLinux>(connection.get(), window, kWidth, kHeight);
        translator->setDetectableAutoRepeat(true);
        Lines lines;
        for (const auto& make : c.events)
            lines = convert(make());
        EXPECT_EQ(lines, c.inputs);
    }
}

// With detectable repeat off, the release is converted while the matching press waits at the head
// of Xlib's queue, put there by XPutBackEvent. The expected lines show that a release followed by
// a press with the same time stamp gives nothing, and the press that follows counts as a repeat.
TEST_F(DisplayWindowEventLinux, WithoutDetectableRepeatAReleaseBeforeAPressAtTheSameTimeIsDropped)
{
    translator->setDetectableAutoRepeat(false);
    XEvent press = key(KeyPress, XK_Return, Mod1Mask);
    EXPECT_EQ(convert(press), Lines{"key-down 13 0 alt system"});
    // The server's repeat: a release and a press with one time stamp.
    XEvent release = key(KeyRelease, XK_Return, Mod1Mask);
    XEvent repeat = press;
    // Copying the release's stamp into a copy of the press makes the pair look like the server's
    // own repeat.
    repeat.xkey.time = release.xkey.time;
    XPutBackEvent(display, &repeat);
    EXPECT_EQ(convert(release), Lines{});
    XEvent queued;
    XNextEvent(display, &queued);
    EXPECT_EQ(convert(queued), Lines{"key-down 13 0 alt repeat system"});
    // A real release: nothing follows it.
    EXPECT_EQ(convert(key(KeyRelease, XK_Return, Mod1Mask)), Lines{"key-up 13 0 alt repeat system"});
}

TEST_F(DisplayWindowEventLinux, TextBeyondLatin1ComesAsOneUtf16Unit)
{
    // A key code without symbols gets the euro sign for the test.
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int unused = 0;
    // X key codes start at 8 or above, so 0 can mean none found; the search goes from the highest
    // code down and stops at the first code with no symbol.
    for (int code = last; code >= first && unused == 0; --code)
        if (XkbKeycodeToKeysym(display, static_cast<::KeyCode>(code), 0, 0) == NoSymbol)
            unused = code;
    ASSERT_NE(unused, 0);
    KeySym euro = XK_EuroSign;
    // Maps the euro sign to the free code, XSync makes the server apply it, and
    // XRefreshKeyboardMapping with a hand-made MappingNotify updates Xlib's cached map so
    // XKeysymToKeycode finds the new code.
    XChangeKeyboardMapping(display, unused, 1, &euro, 1);
    XSync(display, False);
    XEvent refresh = {};
    refresh.xmapping.type = MappingNotify;
    refresh.xmapping.display = display;
    refresh.xmapping.request = MappingKeyboard;
    refresh.xmapping.first_keycode = unused;
    refresh.xmapping.count = 1;
    XRefreshKeyboardMapping(&refresh.xmapping);

    // The translator is rebuilt after the remapping. The euro sign's code point fits in one UTF-16
    // unit, and the release carries the same text as its press.
    translator = std::make_unique<WindowEventLinux>(connection.get(), window, kWidth, kHeight);
    XEvent press = key(KeyPress, XK_EuroSign, 0);
    EXPECT_EQ(press.xkey.keycode, static_cast<unsigned>(unused));
    EXPECT_EQ(convert(press), Lines{"key-down 0 8364"});
    EXPECT_EQ(convert(key(KeyRelease, XK_EuroSign, 0)), Lines{"key-up 0 8364 repeat"});

    // The key code is set back to no symbol; the checks above are EXPECTs, so this still runs when
    // they fail, while the ASSERT above returns before anything was changed.
    KeySym nothing = NoSymbol;
    XChangeKeyboardMapping(display, unused, 1, &nothing, 1);
    XSync(display, False);
    XRefreshKeyboardMapping(&refresh.xmapping);
}

TEST_F(DisplayWindowEventLinux, WindowEventsOfTheXServer)
{
    const Atom protocols = connection->atom("WM_PROTOCOLS");
    const Atom deleteWindow = connection->atom("WM_DELETE_WINDOW");
    auto clientMessage = [&](Atom type, Atom value) {
        XEvent event = ofType(ClientMessage);
        event.xclient.message_type = type;
        // Format 32 makes data.l hold longs, so the first slot carries the protocol atom.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(value);
        return event;
    };
    auto configure = [&](s32 width, s32 height) {
        XEvent event = ofType(ConfigureNotify);
        event.xconfigure.width = width;
        event.xconfigure.height = height;
        return event;
    };
    auto expose = [&](int count) {
        XEvent event = ofType(Expose);
        event.xexpose.count = count;
        return event;
    };
    auto destroyed = [&](Window which) {
        XEvent event = ofType(DestroyNotify);
        event.xdestroywindow.window = which;
        return event;
    };
    struct Case
    {
        const char* name;
        XEvent event;
        Lines inputs;
    };
    // One translator serves every case in order, so the cases depend on each other: after
    // "resized" reports 400 x 300, the identical ConfigureNotify in "moved only" gives nothing
    // because the size did not change. FocusOut from a grab or to a child window gives no input,
    // only Expose with count 0 asks for a paint, only WM_DELETE_WINDOW is a close, and only this
    // window's own DestroyNotify reports a destroy.
    const Case cases[] = {
        {"focus from elsewhere", focus(FocusIn, NotifyNormal, NotifyNonlinear), {"activate 1", "focus 1 0"}},
        {"focus lost", focus(FocusOut, NotifyNormal, NotifyNonlinear), {"focus 0 0", "activate 0"}},
        {"a keyboard grab is no focus change", focus(FocusOut, NotifyGrab, NotifyNonlinear), {}},
        {"focus moving to a child", focus(FocusOut, NotifyNormal, NotifyInferior), {}},
        {"mapped: shown at its size", ofType(MapNotify), {"size 320 240 0"}},
        {"unmapped: minimized", ofType(UnmapNotify), {"size 0 0 1"}},
        {"resized", configure(400, 300), {"size 400 300 0"}},
        {"moved only", configure(400, 300), {}},
        {"exposed in parts", expose(2), {}},
        {"the last exposed part", expose(0), {"paint"}},
        {"close request", clientMessage(protocols, deleteWindow), {"close"}},
        {"another protocol", clientMessage(protocols, connection->atom("WM_TAKE_FOCUS")), {}},
        {"destroyed", destroyed(window), {"destroy"}},
        {"a child destroyed", destroyed(window + 1), {}},
        {"wheel releases say nothing", button(ButtonRelease, Button4, 1, 1), {}},
        {"extra buttons are no input", button(ButtonPress, 8, 1, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.event), c.inputs);
    }
}

TEST_F(DisplayWindowEventLinux, ScreenChangesReportTheNewSize)
{
    ASSERT_GE(connection->getRandrEventBase(), 0);
    XEvent event = {};
    // XEvent is a union padded to hold any event, so the RandR event can be written over it in
    // place.
    XRRScreenChangeNotifyEvent& change = reinterpret_cast<XRRScreenChangeNotifyEvent&>(event);
    // RandR event types are numbered from the base the connection got for the extension, which the
    // ASSERT above requires to be known.
    change.type = connection->getRandrEventBase() + RRScreenChangeNotify;
    change.display = display;
    change.window = window;
    change.root = DefaultRootWindow(display);
    // The screen's own size: the event also updates what Xlib knows of it.
    change.width = DisplayWidth(display, DefaultScreen(display));
    change.height = DisplayHeight(display, DefaultScreen(display));
    // The expected line is the connection's bits per pixel followed by the screen's width and
    // height.
    const std::string expected = "display " + std::to_string(connection->getBitsPerPixel()) + " " +
                                 std::to_string(change.width) + " " + std::to_string(change.height);
    EXPECT_EQ(convert(event), Lines{expected});
}

} // namespace
} // namespace qe
