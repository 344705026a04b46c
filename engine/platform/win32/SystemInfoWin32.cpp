/*
 * Reports facts about the running Windows system: a readable version text, the clipboard's Unicode
 * text, the first processor's speed and physical memory. getOSVersionText fills an
 * OSVERSIONINFOEXA, falling back to the shorter structure, then builds the text by platform. For
 * NT the helpers add the name, the edition and the build in that order, each name part ending in a
 * space. Registry reads go under the local machine and check the stored type before using a value.
 * Each clipboard call opens and closes the clipboard itself.
 */
#include "engine/platform/win32/SystemInfoWin32.h"

#include "engine/platform/win32/WindowsHeader.h"

#include <cstdio>
#include <cstring>

namespace qe {

namespace {

// Registry places the queries read, under the local machine.
constexpr const char* kProductOptionsKey = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
// The key of the first processor only; getProcessorSpeedMHz reads its ~MHz value.
constexpr const char* kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// Windows 95 family releases by minor version.
constexpr DWORD kWindows95Minor = 0;
constexpr DWORD kWindows98Minor = 10;
constexpr DWORD kWindowsMeMinor = 90;

// A text value of the registry (at most 79 characters); false when it cannot
// be read.
bool readRegistryText(const char* keyName, const char* valueName, char (&text)[80])
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // One byte is held back so that a terminator always fits, even when the stored text lacks one.
    DWORD size = sizeof(text) - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // Only plain REG_SZ text is accepted.
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // E.g. "WINNT" stored with its zero gives size 6, and text[6] is set to 0; size never exceeds
    // 79 here, and the test only guards the index.
    text[size < sizeof(text) ? size : sizeof(text) - 1] = 0;
    return true;
}

const char* productEdition(DWORD productType)
{
    // Each name ends in a space to join the build text that follows; an unknown product type adds
    // nothing.
    switch (productType) {
    case PRODUCT_ULTIMATE:
    case PRODUCT_ULTIMATE_N:
    case PRODUCT_ULTIMATE_E:
        return "Ultimate Edition ";
    case PRODUCT_HOME_BASIC:
    case PRODUCT_HOME_BASIC_N:
    case PRODUCT_HOME_BASIC_E:
        return "Home Basic Edition ";
    case PRODUCT_HOME_PREMIUM:
    case PRODUCT_HOME_PREMIUM_N:
    case PRODUCT_HOME_PREMIUM_E:
        return "Home Premium Edition ";
    case PRODUCT_ENTERPRISE:
    case PRODUCT_ENTERPRISE_N:
    case PRODUCT_ENTERPRISE_E:
        return "Enterprise Edition ";
    case PRODUCT_BUSINESS:
    case PRODUCT_BUSINESS_N:
        return "Business Edition ";
    case PRODUCT_STARTER:
    case PRODUCT_STARTER_N:
    case PRODUCT_STARTER_E:
        return "Starter Edition ";
    case PRODUCT_PROFESSIONAL:
    case PRODUCT_PROFESSIONAL_N:
    case PRODUCT_PROFESSIONAL_E:
        return "Professional Edition ";
    default:
        return "";
    }
}

void appendNtName(string& text, const OSVERSIONINFOEXA& info)
{
    const DWORD major = info.dwMajorVersion;
    const DWORD minor = info.dwMinorVersion;
    const bool workstation = info.wProductType == VER_NT_WORKSTATION;
    // Versions not listed here, such as 6.2 and later, add no name, so the text starts with the
    // edition or the build.
    if (major <= 4)
        text.append("Microsoft Windows NT ");
    else if (major == 5 && minor == 0)
        text.append("Microsoft Windows 2000 ");
    else if (major == 5 && minor == 1)
        text.append("Microsoft Windows XP ");
    else if (major == 6 && minor == 0)
        text.append(workstation ? "Microsoft Windows Vista " : "Microsoft Windows Server 2008 ");
    else if (major == 6 && minor == 1)
        text.append(workstation ? "Microsoft Windows 7 " : "Microsoft Windows Server 2008 R2 ");
}

void appendNtEdition(string& text, const OSVERSIONINFOEXA& info, bool extended)
{
    // Without the extended structure the suite mask and product type are unread, so the edition
    // comes from the registry's ProductType text.
    if (!extended) {
        char productType[80];
        if (!readRegistryText(kProductOptionsKey, "ProductType", productType))
            return;
        if (lstrcmpiA("WINNT", productType) == 0)
            text.append("Professional ");
        else if (lstrcmpiA("LANMANNT", productType) == 0)
            text.append("Server ");
        else if (lstrcmpiA("SERVERNT", productType) == 0)
            text.append("Advanced Server ");
        return;
    }
    if (info.dwMajorVersion == 6) {
        DWORD productType = 0;
        // GetProductInfo is asked with service pack 0.0, and its product code picks the edition.
        if (GetProductInfo(info.dwMajorVersion, info.dwMinorVersion, 0, 0, &productType))
            text.append(productEdition(productType));
        return;
    }
    // Releases after 6 get no edition text.
    if (info.dwMajorVersion > 6)
        return;
    if (info.wProductType == VER_NT_WORKSTATION)
        text.append((info.wSuiteMask & VER_SUITE_PERSONAL) ? "Personal " : "Professional ");
    else if (info.wSuiteMask & VER_SUITE_DATACENTER)
        text.append("DataCenter Server ");
    else if (info.wSuiteMask & VER_SUITE_ENTERPRISE)
        text.append("Advanced Server ");
    else
        text.append("Server ");
}

void appendNtBuild(string& text, const OSVERSIONINFOEXA& info)
{
    char line[256];
    // Only the low 16 bits of the build number are shown.
    const long build = static_cast<long>(info.dwBuildNumber & 0xFFFF);
    // E.g. 5.1 with "Service Pack 3" and build 2600 gives "Service Pack 3 (Build 2600)"; 4.0 with
    // "Service Pack 6" and build 1381 gives "version 4.0 Service Pack 6 (Build 1381)".
    if (info.dwMajorVersion > 4)
        std::snprintf(line, sizeof(line), "%s (Build %ld)", info.szCSDVersion, build);
    else
        std::snprintf(line, sizeof(line), "version %ld.%ld %s (Build %ld)", static_cast<long>(info.dwMajorVersion),
                      static_cast<long>(info.dwMinorVersion), info.szCSDVersion, build);
    text.append(line);
}

} // namespace

string SystemInfoWin32::getOSVersionText()
{
    OSVERSIONINFOEXA info;
    std::memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    bool extended = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != 0;
    // Retried with the plain structure's size; extended stays false, which makes appendNtEdition
    // use the registry.
    if (!extended) {
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
            return string();
    }

    string text;
    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        text.append("Microsoft Win32s ");
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        // The Windows 95 family must report major version 4; any other value gives an empty text.
        if (info.dwMajorVersion != 4)
            break;
        if (info.dwMinorVersion == kWindows95Minor) {
            text.append("Microsoft Windows 95 ");
            // The letter sits at index 1 of the service text, e.g. " C" adds OSR2.
            if (info.szCSDVersion[1] == 'C' || info.szCSDVersion[1] == 'B')
                text.append("OSR2 ");
        } else if (info.dwMinorVersion == kWindows98Minor) {
            text.append("Microsoft Windows 98 ");
            if (info.szCSDVersion[1] == 'A')
                text.append("SE ");
        } else if (info.dwMinorVersion == kWindowsMeMinor) {
            text.append("Microsoft Windows Me ");
        }
        break;
    case VER_PLATFORM_WIN32_NT:
        appendNtName(text, info);
        appendNtEdition(text, info, extended);
        appendNtBuild(text, info);
        break;
    default:
        break;
    }
    return text;
}

void SystemInfoWin32::copyToClipboard(const stringw& text)
{
    if (text.empty() || !OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    // The size includes the terminator, e.g. 5 units copy 12 bytes.
    const SIZE_T bytes = (static_cast<SIZE_T>(text.size()) + 1) * sizeof(wchar);
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(block)) {
            std::memcpy(target, text.c_str(), bytes);
            GlobalUnlock(block);
            // The clipboard owns the block once it takes it.
            if (!SetClipboardData(CF_UNICODETEXT, block))
                GlobalFree(block);
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

stringw SystemInfoWin32::getClipboardText()
{
    stringw text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar* units = static_cast<const wchar*>(GlobalLock(block))) {
            // Another program filled the block: read no further than it reaches.
            const SIZE_T capacity = GlobalSize(block) / sizeof(wchar);
            SIZE_T length = 0;
            while (length < capacity && units[length])
                ++length;
            // Text with no terminator inside the block is cut at the block's end.
            text.assign(units, static_cast<s32>(length));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

bool SystemInfoWin32::getProcessorSpeedMHz(u32& megahertz)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, "~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // The value must be a full 4-byte DWORD.
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return false;
    megahertz = value;
    return true;
}

bool SystemInfoWin32::getSystemMemory(u64& totalKilobytes, u64& availableKilobytes)
{
    MEMORYSTATUSEX status;
    std::memset(&status, 0, sizeof(status));
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return false;
    // Shifting by 10 divides by 1024, e.g. 8589934592 bytes gives 8388608 kilobytes.
    totalKilobytes = status.ullTotalPhys >> 10;
    availableKilobytes = status.ullAvailPhys >> 10;
    return true;
}

} // namespace qe
