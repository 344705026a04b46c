#pragma once

// SystemInfo from uname, /etc/os-release and /proc, with the X clipboard.

#include "engine/platform/SystemInfo.h"

#include <memory>

namespace qe {

class ClipboardLinux;

class SystemInfoLinux : public SystemInfo
{
public:
    SystemInfoLinux();
    ~SystemInfoLinux() override;

    // The distribution's name, then the kernel's name, release and machine:
    // "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64 x86_64)".
    string getOSVersionText() override;
    void copyToClipboard(const stringw& text) override;
    stringw getClipboardText() override;
    bool getProcessorSpeedMHz(u32& megahertz) override;
    bool getSystemMemory(u64& totalKilobytes, u64& availableKilobytes) override;

private:
    // Made on first use: it needs an X server.
    ClipboardLinux* clipboard();

    std::unique_ptr<ClipboardLinux> m_clipboard;
};

} // namespace qe
