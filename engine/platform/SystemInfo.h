#pragma once

// What the operating system tells about itself, and its clipboard. This base
// knows nothing: texts are empty, queries fail, the clipboard is left alone;
// a platform derives its own. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class SystemInfo : public ReferenceCounted
{
public:
    // The OS's name, edition and build for the log.
    virtual string getOSVersionText() { return string(); }

    // Puts text on the clipboard; an empty text leaves the clipboard as it is.
    virtual void copyToClipboard(const stringw&) {}

    // The clipboard's text; empty when it holds none or cannot be read.
    virtual stringw getClipboardText() { return stringw(); }

    // The first processor's speed; false when the OS does not tell.
    virtual bool getProcessorSpeedMHz(u32&) { return false; }

    // Physical memory in kilobytes: all of it, and what is free now.
    virtual bool getSystemMemory(u64&, u64&) { return false; }
};

} // namespace qe
