#pragma once

// The last stop of an exception nobody handled: offer to write a mini dump
// of the process, write it, and end the process with kCrashExitCode.
// Installed once at start-up; the handler may run on any thread.

#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

// Exit code of a process that the crash handler ended.
inline constexpr u32 kCrashExitCode = 3;

// What goes into a dump besides the threads and stacks.
enum class CrashDumpKind : s32
{
    Normal = 0,
    FullMemory = 1,
};

// Installs the handler; later calls change nothing. With askUser the user is
// asked before a dump is written and told about failures.
void installCrashHandler(bool askUser, CrashDumpKind kind);

// The folder dumps go to, normally the user's data folder; until one is set,
// the system's temporary folder. Named "<program file>.<seconds since
// 1970>.dmp".
void setCrashDumpFolder(const stringw& folder);

} // namespace qe
