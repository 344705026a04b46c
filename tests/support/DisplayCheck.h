#pragma once

// Tests that open windows are tagged with a suite name starting with
// "Display" and begin with QE_SKIP_WITHOUT_DISPLAY(): without a display they
// are skipped with a message, never silently.

#include <gtest/gtest.h>

#ifdef _WIN32
#include "engine/platform/win32/WindowsHeader.h"
#else
#include <cstdlib>
#endif

namespace qe::test {

// Whether the tests can open windows: under Wine, whether a window can be
// made at all.
inline bool hasDisplay()
{
#ifdef _WIN32
    static const bool available = [] {
        HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (!probe)
            return false;
        DestroyWindow(probe);
        return true;
    }();
    return available;
#else
    const char* display = std::getenv("DISPLAY");
    return display && display[0];
#endif
}

} // namespace qe::test

#define QE_SKIP_WITHOUT_DISPLAY()                                                                                      \
    do {                                                                                                               \
        if (!::qe::test::hasDisplay())                                                                                 \
            GTEST_SKIP() << "no display: this test opens windows";                                                     \
    } while (false)
