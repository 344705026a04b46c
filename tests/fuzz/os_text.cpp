// The readers of the files in which Linux describes itself (os-release,
// /proc/cpuinfo, /proc/meminfo), given text that is not null-terminated.

#include "engine/platform/linux/SystemTextLinux.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so that a read past the end is seen.
    std::vector<char> text(data, data + size);
    const qe::u32 length = static_cast<qe::u32>(size);
    qe::string value;
    for (const char* key : {"PRETTY_NAME", "NAME", "VERSION", ""})
        (void)qe::os::osReleaseValue(text.data(), length, key, value);
    qe::u64 number = 0;
    for (const char* key : {"cpu MHz", "MemTotal", "MemAvailable", ""})
        (void)qe::os::keyedNumber(text.data(), length, key, number);
    return 0;
}
