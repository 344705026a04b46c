/*
 * Handles text on the X CLIPBOARD selection through a hidden InputOnly window made on first use.
 * setText claims the selection and keeps the text as UTF-8 while it is owned. The connection hands
 * that window's events to handleXEvent: answerRequest serves other clients' SelectionRequest
 * events, and SelectionClear drops the text. getText returns the stored text while this object
 * owns the selection; otherwise requestText asks the owner and pumps only selection events until
 * the answer is marked or the time-out passes. Text always travels as one whole property and is
 * never sent in pieces.
 */
#include "engine/platform/linux/ClipboardLinux.h"

#include "engine/core/text/Utf8.h"
#include "engine/platform/linux/SystemTextLinux.h"

#include <chrono>
#include <poll.h>

#include "engine/platform/linux/XlibHeader.h"

namespace qe {

namespace {

// Property formats in bits per item: 8 for text bytes, 32 for the atom list that answers TARGETS.
constexpr int kPropertyFormat8 = 8;
constexpr int kPropertyFormat32 = 32;
// Request bytes kept for the request's own header when a property is sent whole.
constexpr long kRequestHeaderBytes = 256;

// The events a waiting request handles: the answer, and the requests and
// losses of clipboards of this process, which may be the owner asked.
Bool isSelectionEvent(Display*, XEvent* event, XPointer)
{
    return event->type == SelectionNotify || event->type == SelectionRequest || event->type == SelectionClear;
}

// Each Latin-1 byte becomes one wide unit of the same value, since Latin-1 matches the first 256
// code points; for example 0xE9 becomes U+00E9. Reading stops at length or at the first zero byte.
stringw fromLatin1(const unsigned char* bytes, unsigned long length)
{
    stringw text;
    for (unsigned long i = 0; i < length && bytes[i] != 0; ++i) {
        const wchar unit[2] = {static_cast<wchar>(bytes[i]), 0};
        text.append(unit);
    }
    return text;
}

} // namespace

ClipboardLinux::ClipboardLinux()
{
    // adopt takes over the reference that acquire gave. The pointer is null without an X server,
    // and makeWindow checks for that.
    m_connection = RefPtr<DisplayConnectionLinux>::adopt(DisplayConnectionLinux::acquire());
}

ClipboardLinux::~ClipboardLinux()
{
    // A window exists only when makeWindow succeeded. The handler is removed first so that no
    // event reaches this object after it is gone.
    if (m_window) {
        m_connection->removeHandler(m_window);
        XDestroyWindow(m_connection->getDisplay(), m_window);
        XFlush(m_connection->getDisplay());
    }
}

bool ClipboardLinux::makeWindow()
{
    if (m_window)
        return true;
    if (!m_connection)
        return false;
    Display* display = m_connection->getDisplay();
    // Never mapped: it only owns and receives the selection.
    m_window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    if (!m_window)
        return false;
    m_connection->addHandler(m_window, this);
    return true;
}

bool ClipboardLinux::setText(const stringw& text)
{
    if (text.empty())
        return false;
    if (!makeWindow())
        return false;
    Display* display = m_connection->getDisplay();
    const Atom clipboard = m_connection->atom("CLIPBOARD");
    // The server may ignore the request, so ownership is read back instead of assumed. Text is
    // kept only while owned, so answerRequest never serves text that has been lost.
    XSetSelectionOwner(display, clipboard, m_window, CurrentTime);
    m_owner = XGetSelectionOwner(display, clipboard) == m_window;
    m_text = m_owner ? toUtf8(text) : string();
    return m_owner;
}

stringw ClipboardLinux::getText()
{
    if (!makeWindow())
        return stringw();
    Display* display = m_connection->getDisplay();
    const Window owner = XGetSelectionOwner(display, m_connection->atom("CLIPBOARD"));
    if (owner == x11::kNone)
        return stringw();
    // Serving the stored text directly avoids a round trip through the server to this same object.
    if (owner == m_window && m_owner)
        return fromUtf8(m_text);

    stringw text;
    // An owner that cannot give UTF-8 text may still give Latin-1.
    if (requestText(m_connection->atom("UTF8_STRING"), text) || requestText(XA_STRING, text))
        return text;
    return stringw();
}

bool ClipboardLinux::requestText(unsigned long target, stringw& text)
{
    Display* display = m_connection->getDisplay();
    const Atom property = m_connection->atom("QE_CLIPBOARD");
    // Clearing the property keeps a leftover from an earlier request from being read as this
    // answer.
    XDeleteProperty(display, m_window, property);
    // A nonzero target marks a request as under way, so handleXEvent accepts a SelectionNotify
    // only for this target.
    m_requestTarget = target;
    m_answered = false;
    m_answerProperty = x11::kNone;
    XConvertSelection(display, m_connection->atom("CLIPBOARD"), target, property, m_window, CurrentTime);

    // Other events stay queued for the device's pump.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kAnswerTimeout);
    // Selection events are handled before the deadline is checked. poll waits at most for the time
    // left: with a time-out of 1000 ms and no answer after 300 ms, it waits up to 700 ms for new
    // data from the server.
    while (!m_answered) {
        XEvent event;
        if (XCheckIfEvent(display, &event, &isSelectionEvent, nullptr)) {
            m_connection->dispatch(event);
            continue;
        }
        const long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left));
    }
    // Resetting the target makes a late answer count for nothing.
    m_requestTarget = 0;
    // A property of None means the owner refused the target.
    if (!m_answered || m_answerProperty == x11::kNone)
        return false;

    Atom type = x11::kNone;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The whole property at once: a transfer in pieces (INCR) is not taken.
    const long maxWords =
        XExtendedMaxRequestSize(display) ? XExtendedMaxRequestSize(display) : XMaxRequestSize(display);
    DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
    // The length is counted in 32-bit units. Passing True deletes the property once it has been
    // read whole.
    const int status = XGetWindowProperty(display, m_window, property, 0, maxWords, True, AnyPropertyType, &type,
                                          &format, &count, &remaining, &data);
    bool taken = false;
    // Only 8-bit data of the requested type is taken; an answer of any other type is refused.
    if (status == Success && data && type == target && format == kPropertyFormat8) {
        text = target == XA_STRING ? fromLatin1(data, count)
                                   : fromUtf8(reinterpret_cast<const char*>(data), static_cast<u32>(count));
        taken = true;
    }
    if (data)
        XFree(data);
    return taken;
}

void ClipboardLinux::handleXEvent(_XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        answerRequest(event);
        break;
    case SelectionClear:
        m_owner = false;
        m_text = string();
        break;
    case SelectionNotify:
        if (m_requestTarget != 0 && event.xselection.target == m_requestTarget) {
            m_answered = true;
            m_answerProperty = event.xselection.property;
        }
        break;
    default:
        break;
    }
}

void ClipboardLinux::answerRequest(_XEvent& event)
{
    const XSelectionRequestEvent& request = event.xselectionrequest;
    Display* display = m_connection->getDisplay();
    const Atom targets = m_connection->atom("TARGETS");
    const Atom utf8 = m_connection->atom("UTF8_STRING");

    XSelectionEvent answer = {};
    answer.type = SelectionNotify;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    // Clients older than the current rules name no property: the target is used.
    answer.property = request.property != x11::kNone ? request.property : request.target;

    // The requestor's window may be gone by now; that error is expected.
    DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
    const long maxWords =
        XExtendedMaxRequestSize(display) ? XExtendedMaxRequestSize(display) : XMaxRequestSize(display);
    // With a request limit of 65535 words, for example, the limit is 262140 bytes minus 256, which
    // is 261884 bytes.
    const long maxBytes = maxWords * 4 - kRequestHeaderBytes;
    if (!m_owner) {
        answer.property = x11::kNone;
    } else if (request.target == targets) {
        // These are the targets this object answers: TARGETS itself, UTF-8 text and Latin-1 text.
        const Atom offered[] = {targets, utf8, XA_STRING};
        XChangeProperty(display, request.requestor, answer.property, XA_ATOM, kPropertyFormat32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 3);
    } else if (request.target == utf8 || request.target == XA_STRING) {
        // Text too long for one property would need a transfer in pieces
        // (INCR), which is not offered: the request is refused.
        const string bytes = request.target == utf8 ? m_text : os::latin1Of(fromUtf8(m_text));
        if (static_cast<long>(bytes.size()) > maxBytes) {
            answer.property = x11::kNone;
        } else {
            XChangeProperty(display, request.requestor, answer.property, request.target, kPropertyFormat8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.c_str()),
                            static_cast<int>(bytes.size()));
        }
    } else {
        answer.property = x11::kNone;
    }
    // With an empty event mask, the answer goes to the client that created the requestor's window.
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
    XFlush(display);
}

} // namespace qe
