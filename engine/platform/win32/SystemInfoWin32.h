#pragma once

// SystemInfo from the Win32 version, registry, memory and clipboard calls.

#include "engine/platform/SystemInfo.h"

namespace qe {

class SystemInfoWin32 : public SystemInfo
{
public:
    string getOSVersionText() override;
    void copyToClipboard(const stringw& text) override;
    stringw getClipboardText() override;
    bool getProcessorSpeedMHz(u32& megahertz) override;
    bool getSystemMemory(u64& totalKilobytes, u64& availableKilobytes) override;
};

} // namespace qe
