#include "engine/platform/linux/SystemInfoLinux.h"

#include "engine/platform/linux/ClipboardLinux.h"
#include "engine/platform/linux/SystemTextLinux.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace qe {

namespace {

// Enough for any of the files read here; a longer one is read in part.
constexpr u32 kMaxFileBytes = 64 * 1024;
constexpr u64 kKilohertzPerMegahertz = 1000;

} // namespace

SystemInfoLinux::SystemInfoLinux() = default;

SystemInfoLinux::~SystemInfoLinux() = default;

ClipboardLinux* SystemInfoLinux::clipboard()
{
    if (!m_clipboard)
        m_clipboard = std::make_unique<ClipboardLinux>();
    return m_clipboard.get();
}

string SystemInfoLinux::getOSVersionText()
{
    // The distribution's own file, or the vendor's copy when it has none.
    string release = os::readSmallFile("/etc/os-release", kMaxFileBytes);
    if (release.empty())
        release = os::readSmallFile("/usr/lib/os-release", kMaxFileBytes);
    string distribution;
    if (!os::osReleaseValue(release.c_str(), release.size(), "PRETTY_NAME", distribution) || distribution.empty())
        os::osReleaseValue(release.c_str(), release.size(), "NAME", distribution);

    string kernel;
    utsname names;
    if (::uname(&names) == 0)
        kernel.append(names.sysname).append(" ").append(names.release).append(" ").append(names.machine);

    if (distribution.empty() || kernel.empty())
        return distribution.empty() ? kernel : distribution;
    return distribution + " (" + kernel + ")";
}

void SystemInfoLinux::copyToClipboard(const stringw& text)
{
    if (!text.empty())
        clipboard()->setText(text);
}

stringw SystemInfoLinux::getClipboardText()
{
    return clipboard()->getText();
}

bool SystemInfoLinux::getProcessorSpeedMHz(u32& megahertz)
{
    u64 value = 0;
    const string cpuInfo = os::readSmallFile("/proc/cpuinfo", kMaxFileBytes);
    if (!os::keyedNumber(cpuInfo.c_str(), cpuInfo.size(), "cpu MHz", value)) {
        // Processors that /proc/cpuinfo gives no speed for may have a
        // frequency driver, which counts in kHz.
        const string limit = os::readSmallFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", kMaxFileBytes);
        const string line = string("kHz:") + limit;
        if (!os::keyedNumber(line.c_str(), line.size(), "kHz", value))
            return false;
        value /= kKilohertzPerMegahertz;
    }
    if (value == 0 || value > 0xFFFFFFFFull)
        return false;
    megahertz = static_cast<u32>(value);
    return true;
}

bool SystemInfoLinux::getSystemMemory(u64& totalKilobytes, u64& availableKilobytes)
{
    // MemAvailable counts the caches the kernel would give up; the system
    // call's free memory does not.
    const string memory = os::readSmallFile("/proc/meminfo", kMaxFileBytes);
    u64 total = 0;
    u64 available = 0;
    if (os::keyedNumber(memory.c_str(), memory.size(), "MemTotal", total) &&
        os::keyedNumber(memory.c_str(), memory.size(), "MemAvailable", available)) {
        totalKilobytes = total;
        availableKilobytes = available;
        return true;
    }
    struct sysinfo counts;
    if (::sysinfo(&counts) != 0)
        return false;
    totalKilobytes = static_cast<u64>(counts.totalram) * counts.mem_unit >> 10;
    availableKilobytes = static_cast<u64>(counts.freeram) * counts.mem_unit >> 10;
    return true;
}

} // namespace qe
