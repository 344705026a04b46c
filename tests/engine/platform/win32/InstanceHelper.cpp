// A small program that the Win32 tests start as a second process.
//
//   instance_helper guard NAME     behaves as the game's entry function does
//                                  with a single-instance guard named NAME:
//                                  exit code 0 when another instance holds it
//                                  (that one is raised), 1 when the guard
//                                  cannot be made, 2 when this is the first
//   instance_helper crash FOLDER   installs the crash handler without asking,
//                                  with dumps going to FOLDER, and crashes

#include "engine/platform/CrashHandler.h"
#include "engine/platform/SingleInstanceGuard.h"

#include <cstring>

namespace {

constexpr int kFirstInstance = 2;
constexpr int kUsage = 64;

qe::stringw widen(const char* text)
{
    return qe::stringw(text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return kUsage;
    if (std::strcmp(argv[1], "guard") == 0) {
        qe::SingleInstanceGuard guard(widen(argv[2]));
        switch (guard.getState()) {
        case qe::SingleInstanceGuard::State::AnotherInstance:
            return 0;
        case qe::SingleInstanceGuard::State::Failed:
            return 1;
        case qe::SingleInstanceGuard::State::Held:
            return kFirstInstance;
        }
    }
    if (std::strcmp(argv[1], "crash") == 0) {
        qe::installCrashHandler(false, qe::CrashDumpKind::Normal);
        qe::setCrashDumpFolder(widen(argv[2]));
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    return kUsage;
}
