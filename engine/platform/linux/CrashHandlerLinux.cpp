// The crash handler on Linux: a handler of the fatal signals, run on an
// alternate stack so that a stack overflow is reported too. It writes a text
// report (the signal, the faulting address and the call stack) and ends the
// process with kCrashExitCode. Nothing can be asked from inside a signal
// handler: the report is always written and its path (or the failure) goes
// to standard error. Only async-signal-safe calls run in the handler; what
// it needs is prepared at installation and when the folder is set.

#include "engine/platform/CrashHandler.h"

#include "engine/core/text/Utf8.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace qe {

namespace {

constexpr std::size_t kPathBytes = 4096;
constexpr int kMaxFrames = 64;
constexpr std::size_t kAlternateStackBytes = 64 * 1024;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

bool g_installed = false;
char g_program[kPathBytes];
// Two folder buffers: the handler reads the published one while a new
// folder is written into the other.
char g_folders[2][kPathBytes];
std::atomic<int> g_folder{-1};
std::atomic<bool> g_crashing{false};
alignas(16) unsigned char g_alternateStack[kAlternateStackBytes];

// A bounded text buffer filled without the C library's formatting, which is
// not async-signal-safe.
struct Text
{
    char bytes[kPathBytes + 256];
    std::size_t length = 0;
    bool overflowed = false;

    Text& add(const char* text)
    {
        for (; *text; ++text) {
            if (length + 1 >= sizeof(bytes)) {
                overflowed = true;
                break;
            }
            bytes[length++] = *text;
        }
        bytes[length] = 0;
        return *this;
    }

    Text& addNumber(unsigned long long value, unsigned base = 10)
    {
        char digits[24];
        int count = 0;
        do {
            const unsigned digit = static_cast<unsigned>(value % base);
            digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
            value /= base;
        } while (value != 0 && count < 24);
        char reversed[25];
        for (int i = 0; i < count; ++i)
            reversed[i] = digits[count - 1 - i];
        reversed[count] = 0;
        return add(reversed);
    }
};

void writeAll(int descriptor, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(int descriptor, const Text& text)
{
    writeAll(descriptor, text.bytes, text.length);
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    // A second crashing thread waits here until the first has ended the process.
    if (g_crashing.exchange(true)) {
        for (;;)
            ::pause();
    }

    Text path;
    const int folder = g_folder.load();
    if (folder >= 0)
        path.add(g_folders[folder]);
    else
        path.add("/tmp/");
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    path.add(g_program).add(".").addNumber(static_cast<unsigned long long>(now.tv_sec)).add(".dmp");

    Text notice;
    const int report =
        path.overflowed ? -1
                        : ::open(path.bytes, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (report < 0) {
        notice.add("Failed to create the crash report '").add(path.bytes).add("' (error ");
        notice.addNumber(static_cast<unsigned long long>(errno)).add(")\n");
        writeText(STDERR_FILENO, notice);
        ::_exit(static_cast<int>(kCrashExitCode));
    }

    Text header;
    header.add("Program: ").add(g_program).add("\nSignal: ").addNumber(static_cast<unsigned>(signal));
    header.add(" (").add(signalName(signal)).add("), code ").addNumber(static_cast<unsigned>(info->si_code));
    header.add("\nAddress: 0x").addNumber(reinterpret_cast<std::uintptr_t>(info->si_addr), 16).add("\nStack:\n");
    writeText(report, header);
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, report);
    ::close(report);

    notice.add("There was an unexpected error. A crash report was written to ").add(path.bytes).add("\n");
    writeText(STDERR_FILENO, notice);
    ::_exit(static_cast<int>(kCrashExitCode));
}

// Copies text into buffer when it fits (with its terminator); false otherwise.
bool copyText(char (&buffer)[kPathBytes], const char* text, std::size_t length)
{
    if (length + 1 > kPathBytes)
        return false;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    return true;
}

} // namespace

void installCrashHandler(bool, CrashDumpKind)
{
    if (g_installed)
        return;
    g_installed = true;

    char executable[kPathBytes];
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    const char* name = "program";
    if (length > 0) {
        executable[length] = 0;
        const char* slash = std::strrchr(executable, '/');
        name = slash ? slash + 1 : executable;
    }
    copyText(g_program, name, std::strlen(name));

    // The first call of backtrace loads the unwinder, which allocates: done
    // here, not in the handler.
    void* frames[1];
    ::backtrace(frames, 1);

    stack_t stack = {};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof(g_alternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

void setCrashDumpFolder(const stringw& folder)
{
    string bytes = toUtf8(folder);
    if (!bytes.empty() && bytes[bytes.size() - 1] != '/')
        bytes.append("/");
    // The buffer not published is free; the handler never reads it.
    const int free = g_folder.load() == 0 ? 1 : 0;
    if (!folder.empty() && copyText(g_folders[free], bytes.c_str(), bytes.size()))
        g_folder.store(free);
    else
        g_folder.store(-1);
}

} // namespace qe
