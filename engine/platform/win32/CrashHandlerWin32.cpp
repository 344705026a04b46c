#include "engine/platform/CrashHandler.h"

#include "engine/platform/win32/WindowsHeader.h"

#include <dbghelp.h>

#include <cstdio>
#include <ctime>
#include <cwchar>

namespace qe {

namespace {

using MiniDumpWriter = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                     PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

constexpr DWORD kPathUnits = MAX_PATH;
constexpr DWORD kMessageUnits = 2 * MAX_PATH;

// Set once by installCrashHandler; the dump folder may change later. The
// handler reads them while the lock is held.
bool g_installed = false;
bool g_askUser = true;
CrashDumpKind g_kind = CrashDumpKind::Normal;
CRITICAL_SECTION g_lock;
wchar_t g_dumpFolder[kPathUnits];

void showMessage(const wchar_t* text)
{
    if (g_askUser)
        MessageBoxW(nullptr, text, nullptr, MB_OK | MB_SYSTEMMODAL);
}

[[noreturn]] void endProcess()
{
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    ExitProcess(kCrashExitCode);
}

// The executable's file name, without its folder; false when unknown.
bool programFileName(wchar_t (&name)[kPathUnits])
{
    wchar_t path[kPathUnits];
    const DWORD length = GetModuleFileNameW(nullptr, path, kPathUnits);
    if (length == 0 || length >= kPathUnits)
        return false;
    const wchar_t* start = std::wcsrchr(path, L'\\');
    std::wcsncpy(name, start ? start + 1 : path, kPathUnits - 1);
    name[kPathUnits - 1] = 0;
    return true;
}

// The dump folder with a final separator: the one set, else the temporary
// folder.
bool dumpFolder(wchar_t (&folder)[kPathUnits])
{
    if (g_dumpFolder[0]) {
        std::wcsncpy(folder, g_dumpFolder, kPathUnits - 1);
        folder[kPathUnits - 1] = 0;
    } else {
        const DWORD length = GetTempPathW(kPathUnits, folder);
        if (length == 0 || length >= kPathUnits)
            return false;
    }
    const std::size_t length = std::wcslen(folder);
    if (length > 0 && folder[length - 1] != L'\\' && folder[length - 1] != L'/') {
        if (length + 1 >= kPathUnits)
            return false;
        folder[length] = L'\\';
        folder[length + 1] = 0;
    }
    return true;
}

// DbgHelp from the system folder only: a copy beside the program, or in the
// working folder, is never loaded.
HMODULE loadDbgHelp()
{
    wchar_t path[kPathUnits];
    const UINT length = GetSystemDirectoryW(path, kPathUnits);
    if (length == 0 || length + 14 >= kPathUnits)
        return nullptr;
    std::wcscat(path, L"\\dbghelp.dll");
    return LoadLibraryW(path);
}

// Writes the dump of the exception; ends the process in every case.
[[noreturn]] void writeDump(EXCEPTION_POINTERS* exception)
{
    wchar_t message[kMessageUnits];
    HMODULE dbgHelp = loadDbgHelp();
    if (!dbgHelp) {
        showMessage(L"Call to LoadLibrary failed to find DBGHELP.DLL.");
        endProcess();
    }
    MiniDumpWriter writer =
        reinterpret_cast<MiniDumpWriter>(reinterpret_cast<void*>(GetProcAddress(dbgHelp, "MiniDumpWriteDump")));
    if (!writer) {
        showMessage(L"Call to GetProcAddress failed to find MiniDumpWriteDump. The DBGHELP.DLL is possibly outdated.");
        endProcess();
    }

    wchar_t folder[kPathUnits];
    wchar_t program[kPathUnits];
    wchar_t path[kPathUnits];
    if (!dumpFolder(folder) || !programFileName(program))
        endProcess();
    const int written = std::swprintf(path, kPathUnits, L"%ls%ls.%lld.dmp", folder, program,
                                      static_cast<long long>(std::time(nullptr)));
    if (written < 0)
        endProcess();

    if (g_askUser) {
        std::swprintf(message, kMessageUnits,
                      L"There was an unexpected error:\n\nWould you like to create a mini-dump file?\n\n%ls ", path);
        if (MessageBoxW(nullptr, message, nullptr, MB_YESNO | MB_SYSTEMMODAL) != IDYES)
            endProcess();
    }

    // Nobody else may write the dump while it is being written.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::swprintf(message, kMessageUnits, L"Failed to create the mini-dump file '%ls' (error %d)", path,
                      static_cast<int>(GetLastError()));
        showMessage(message);
        endProcess();
    }

    MINIDUMP_EXCEPTION_INFORMATION information;
    information.ThreadId = GetCurrentThreadId();
    information.ExceptionPointers = exception;
    information.ClientPointers = FALSE;
    const MINIDUMP_TYPE type = g_kind == CrashDumpKind::FullMemory ? MiniDumpWithFullMemory : MiniDumpNormal;
    if (!writer(GetCurrentProcess(), GetCurrentProcessId(), file, type, &information, nullptr, nullptr)) {
        std::swprintf(message, kMessageUnits, L"Failed to save the mini-dump file to '%ls' (error %d)", path,
                      static_cast<int>(GetLastError()));
        CloseHandle(file);
        showMessage(message);
        endProcess();
    }
    CloseHandle(file);
    endProcess();
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception)
{
    // A second crashing thread waits here until the first has ended the process.
    EnterCriticalSection(&g_lock);
    writeDump(exception);
}

} // namespace

void installCrashHandler(bool askUser, CrashDumpKind kind)
{
    if (g_installed)
        return;
    g_installed = true;
    g_askUser = askUser;
    g_kind = kind;
    // Never deleted: the handler may need it until the very end of the process.
    InitializeCriticalSection(&g_lock);
    SetUnhandledExceptionFilter(onUnhandledException);
}

void setCrashDumpFolder(const stringw& folder)
{
    const bool fits = folder.size() < kPathUnits;
    if (g_installed)
        EnterCriticalSection(&g_lock);
    if (fits) {
        std::wmemcpy(g_dumpFolder, reinterpret_cast<const wchar_t*>(folder.c_str()), folder.size() + 1);
    } else {
        g_dumpFolder[0] = 0;
    }
    if (g_installed)
        LeaveCriticalSection(&g_lock);
}

} // namespace qe
