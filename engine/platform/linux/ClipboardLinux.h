#pragma once

// Text on the X clipboard (the CLIPBOARD selection). Owning it means
// answering other clients' requests for as long as the text is ours: those
// arrive as events of a hidden window of this object, which the device's
// message pump (or a clipboard of this process waiting for an answer) hands
// over. Text goes as UTF8_STRING, or as Latin-1 STRING for older clients.
// Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/text/String.h"
#include "engine/platform/linux/DisplayConnectionLinux.h"

namespace qe {

class ClipboardLinux : public IXEventHandlerLinux
{
public:
    // How long a request waits for the owner's answer.
    static constexpr s32 kAnswerTimeout = 1000;

    ClipboardLinux();
    ~ClipboardLinux();
    ClipboardLinux(const ClipboardLinux&) = delete;
    ClipboardLinux& operator=(const ClipboardLinux&) = delete;

    // Makes text the clipboard's, this object its owner; false without an X
    // server, or when the server refused. An empty text changes nothing.
    bool setText(const stringw& text);

    // The clipboard's text; empty when it holds none, the owner does not
    // answer in time, or there is no X server.
    stringw getText();

    // Whether this object owns the clipboard now.
    bool ownsText() const { return m_owner; }

    void handleXEvent(_XEvent& event) override;

private:
    bool makeWindow();
    void answerRequest(_XEvent& event);
    // Asks the owner for the text as target; false when refused or unanswered.
    bool requestText(unsigned long target, stringw& text);

    RefPtr<DisplayConnectionLinux> m_connection;
    unsigned long m_window = 0;
    string m_text; // UTF-8, while owned
    bool m_owner = false;

    // The request under way.
    unsigned long m_requestTarget = 0;
    bool m_answered = false;
    unsigned long m_answerProperty = 0;
};

} // namespace qe
