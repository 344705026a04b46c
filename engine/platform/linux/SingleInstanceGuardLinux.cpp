// The guard on Linux: an exclusive lock on a file in the user's runtime
// folder ($XDG_RUNTIME_DIR, or /tmp with the user id in the name). The file
// holds the first instance's window id as decimal text, for a later instance
// to raise. The lock goes with the process, so a crashed instance leaves
// nothing that blocks the next start.

#include "engine/platform/SingleInstanceGuard.h"

#include "engine/core/system/Logger.h"
#include "engine/core/text/Utf8.h"
#include "engine/platform/linux/DisplayConnectionLinux.h"
#include "engine/platform/linux/XdgFoldersLinux.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qe {

namespace {

// What m_mapping and m_view point to while the lock is held.
struct LockFile
{
    int descriptor;
};

// The window id is written at full width, so that a reader never sees a
// shorter number half overwritten.
constexpr int kWindowDigits = 20;
constexpr std::size_t kWindowRecordSize = kWindowDigits + 1; // and a line end

// The guard's name as a file name: letters, digits, '.', '_' and '-' stay,
// anything else (separators included) becomes '_'.
string fileNameOf(const stringw& name)
{
    const string bytes = toUtf8(name);
    string safe;
    for (u32 i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '_' || c == '-';
        const char unit[2] = {kept ? c : '_', 0};
        safe.append(unit);
    }
    // Names of dots alone would name folders.
    if (safe.findFirstCharNotInList(".", 1) < 0)
        safe = string("instance");
    return safe;
}

string lockFilePath(const stringw& name)
{
    const string runtime = os::xdgRuntimeDir();
    string path;
    if (!runtime.empty()) {
        path = runtime;
        path.append("/").append(fileNameOf(name)).append(".lock");
    } else {
        path = string("/tmp/");
        path.append(fileNameOf(name)).append("-").appendUnsigned(static_cast<u32>(::getuid())).append(".lock");
    }
    return path;
}

void writeWindow(int descriptor, std::uintptr_t window)
{
    char record[kWindowRecordSize + 1];
    std::snprintf(record, sizeof(record), "%0*llu\n", kWindowDigits, static_cast<unsigned long long>(window));
    // A failed write leaves 0 or an older id: a later instance then raises
    // nothing, or a window that is gone, which it survives.
    [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, record, kWindowRecordSize, 0);
}

// The id in the file; 0 when it holds anything but digits and a line end.
unsigned long readWindow(int descriptor)
{
    char record[kWindowRecordSize];
    const ssize_t length = ::pread(descriptor, record, sizeof(record), 0);
    if (length <= 0)
        return 0;
    unsigned long window = 0;
    for (ssize_t i = 0; i < length && record[i] != '\n'; ++i) {
        const char c = record[i];
        if (c < '0' || c > '9' || window > (~0ul - 9) / 10)
            return 0;
        window = window * 10 + static_cast<unsigned long>(c - '0');
    }
    return window;
}

void raiseWindow(unsigned long window)
{
    DisplayConnectionLinux* connection = DisplayConnectionLinux::acquire();
    if (!connection)
        return;
    connection->activateWindow(window);
    connection->release();
}

void logFailure()
{
    getLogger()->log("Could not create the single-instance guard.", LogLevel::ERR);
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const stringw& name)
{
    const string path = lockFilePath(name);
    // Never through a link: in /tmp another user could plant one.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        logFailure();
        return;
    }
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(descriptor);
        logFailure();
        return;
    }

    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        unsigned long window = held ? readWindow(descriptor) : 0;
        ::close(descriptor);
        if (!held) {
            logFailure();
            return;
        }
        // The first instance may not have stored its window yet.
        if (window != 0)
            raiseWindow(window);
        m_state = State::AnotherInstance;
        return;
    }

    writeWindow(descriptor, 0);
    LockFile* lock = new LockFile{descriptor};
    m_mapping = lock;
    m_view = lock;
    m_state = State::Held;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

void SingleInstanceGuard::setWindow(void* window)
{
    if (m_view)
        writeWindow(static_cast<LockFile*>(m_view)->descriptor, reinterpret_cast<std::uintptr_t>(window));
}

void SingleInstanceGuard::release()
{
    if (LockFile* lock = static_cast<LockFile*>(m_view)) {
        // The file stays: removing it could let a starting instance lock a
        // file that is no longer the one others find.
        writeWindow(lock->descriptor, 0);
        ::close(lock->descriptor);
        delete lock;
    }
    m_view = nullptr;
    m_mapping = nullptr;
}

} // namespace qe
