/*
 * Keeps a named shared memory block of one window handle so that a second copy of the program can
 * find the first. The first instance creates the block, stores 0 and holds it until release, and
 * setWindow later writes its window there. A later instance opens the same block, brings that
 * window to the front, restores it if minimized and closes its own handles at once.
 */
#include "engine/platform/SingleInstanceGuard.h"

#include "engine/core/system/Logger.h"
#include "engine/platform/win32/WindowsHeader.h"

namespace qe {

namespace {

// The block holds the window handle in 32 bits: window handles are 32-bit
// values that 64-bit Windows sign-extends, so both widths read them alike.
using StoredWindow = LONG;

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const stringw& name)
{
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(StoredWindow),
                                        reinterpret_cast<const wchar_t*>(name.c_str()));
    if (!mapping) {
        getLogger()->log("Could not create the single-instance guard.", LogLevel::ERR);
        return;
    }
    // CreateFileMappingW still returns a handle when the name already exists; only GetLastError
    // tells the two cases apart, so it is read right after the call.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(StoredWindow));
    if (!view) {
        CloseHandle(mapping);
        getLogger()->log("Could not create the single-instance guard.", LogLevel::ERR);
        return;
    }

    StoredWindow* stored = static_cast<StoredWindow*>(view);
    if (existed) {
        // The first instance may not have stored its window yet.
        if (HWND window = static_cast<HWND>(LongToHandle(*stored))) {
            SetForegroundWindow(window);
            if (IsIconic(window))
                ShowWindow(window, SW_RESTORE);
        }
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        m_state = State::AnotherInstance;
        return;
    }

    *stored = 0;
    m_mapping = mapping;
    m_view = view;
    m_state = State::Held;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

void SingleInstanceGuard::setWindow(void* window)
{
    // HandleToLong keeps the low 32 bits, the width the block stores.
    if (m_view)
        *static_cast<StoredWindow*>(m_view) = HandleToLong(window);
}

void SingleInstanceGuard::release()
{
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
    // Cleared so that a second release, as from the destructor, does nothing.
    m_view = nullptr;
    m_mapping = nullptr;
}

} // namespace qe
