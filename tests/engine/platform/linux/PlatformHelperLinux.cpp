// A small program that the Linux platform tests start as another process.
//
//   platform_helper guard NAME     behaves as the game's entry function does
//                                  with a single-instance guard named NAME:
//                                  exit code 0 when another instance holds it
//                                  (that one is raised), 1 when the guard
//                                  cannot be made, 2 when this is the first
//   platform_helper hold NAME      holds the guard, says "held", and lets go
//                                  when its input ends
//   platform_helper crash FOLDER   installs the crash handler with reports
//                                  going to FOLDER, and touches memory it may
//                                  not
//   platform_helper overflow FOLDER  the same, overflowing its stack
//   platform_helper own TEXT       puts TEXT (UTF-8) on the X clipboard, says
//                                  "owned", and answers requests until its
//                                  input ends
//   platform_helper paste          writes the clipboard's text as UTF-8

#include "engine/core/text/Utf8.h"
#include "engine/platform/CrashHandler.h"
#include "engine/platform/linux/DisplayConnectionLinux.h"
#include "engine/platform/linux/SystemInfoLinux.h"
#include "engine/platform/SingleInstanceGuard.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kFirstInstance = 2;
constexpr int kUsage = 64;
constexpr int kServeStep = 50;

qe::stringw fromUtf8(const char* text)
{
    return qe::fromUtf8(text, static_cast<qe::u32>(std::strlen(text)));
}

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// Whether standard input has ended (the test closed it), waiting at most
// milliseconds.
bool inputEnded(int milliseconds)
{
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, milliseconds) <= 0)
        return false;
    char byte = 0;
    return read(STDIN_FILENO, &byte, 1) <= 0;
}

// Never ends: frame[0] is never 2.
int recurse(volatile char* previous)
{
    volatile char frame[1024];
    frame[0] = previous ? previous[0] : 1;
    if (frame[0] == 2)
        return 0;
    return recurse(frame) + frame[0];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "paste") == 0) {
        qe::RefPtr<qe::SystemInfoLinux> info = qe::makeRef<qe::SystemInfoLinux>();
        const qe::string text = qe::toUtf8(info->getClipboardText());
        std::fwrite(text.c_str(), 1, text.size(), stdout);
        return 0;
    }
    if (argc != 3)
        return kUsage;
    const char* command = argv[1];
    if (std::strcmp(command, "guard") == 0 || std::strcmp(command, "hold") == 0) {
        qe::SingleInstanceGuard guard(fromUtf8(argv[2]));
        switch (guard.getState()) {
        case qe::SingleInstanceGuard::State::AnotherInstance:
            return 0;
        case qe::SingleInstanceGuard::State::Failed:
            return 1;
        case qe::SingleInstanceGuard::State::Held:
            break;
        }
        if (std::strcmp(command, "hold") == 0) {
            say("held");
            while (!inputEnded(-1)) {
            }
        }
        return kFirstInstance;
    }
    if (std::strcmp(command, "crash") == 0 || std::strcmp(command, "overflow") == 0) {
        qe::installCrashHandler(false, qe::CrashDumpKind::Normal);
        qe::setCrashDumpFolder(fromUtf8(argv[2]));
        if (std::strcmp(command, "overflow") == 0)
            return recurse(nullptr);
        // A page nobody may touch: a real fault, which no sanitizer reports first.
        void* page =
            mmap(nullptr, static_cast<std::size_t>(getpagesize()), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        return kUsage;
    }
    if (std::strcmp(command, "own") == 0) {
        qe::RefPtr<qe::SystemInfoLinux> info = qe::makeRef<qe::SystemInfoLinux>();
        info->copyToClipboard(fromUtf8(argv[2]));
        qe::RefPtr<qe::DisplayConnectionLinux> connection =
            qe::RefPtr<qe::DisplayConnectionLinux>::adopt(qe::DisplayConnectionLinux::acquire());
        if (!connection)
            return 1;
        say("owned");
        while (!inputEnded(0)) {
            connection->dispatchPending();
            connection->waitForEvent(kServeStep);
        }
        return 0;
    }
    return kUsage;
}
