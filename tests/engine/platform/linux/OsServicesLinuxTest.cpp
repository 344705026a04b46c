/*
 * Exercises the Linux platform layer: the single-instance guard, the crash handler, the clipboard,
 * the system description, the os-release and keyed-number parsers, and the XDG data folders.
 * Cross-process cases start QE_PLATFORM_HELPER through Helper with a command such as guard, hold,
 * own, paste, crash or overflow, then check its exit code or the lines it writes. Fixtures point
 * XDG_RUNTIME_DIR, XDG_DATA_HOME, XDG_CACHE_HOME and HOME at scratch folders through
 * ScopedEnvironment, so each test sees only its own files. Tests that need an X display call
 * QE_SKIP_WITHOUT_DISPLAY first.
 */
#include "engine/core/system/EngineServices.h"
#include "engine/platform/CrashHandler.h"
#include "engine/platform/linux/device/FileSystemLinux.h"
#include "engine/platform/linux/DisplayConnectionLinux.h"
#include "engine/platform/linux/SystemInfoLinux.h"
#include "engine/platform/linux/SystemTextLinux.h"
#include "engine/platform/SingleInstanceGuard.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/platform/linux/XlibHeader.h"

// Passed to posix_spawn so the helper inherits the current environment, including variables such
// as XDG_RUNTIME_DIR that a fixture has just set.
extern char** environ;

namespace qe {
namespace {

using test::LogCapture;
using test::narrowUtf8;
using test::ScopedEnvironment;
using test::ScratchFolder;
using test::toStringw;
using test::widenUtf8;
namespace fs = std::filesystem;

// Exit codes of the helper's guard command.
constexpr int kAnotherInstance = 0;
constexpr int kGuardFailed = 1;
constexpr int kFirstInstance = 2;

// The helper program started as another process, its standard input and
// output connected to this test. Closing its input tells the "hold" and
// "own" commands to end.
class Helper
{
public:
    // Builds two pipes, maps the input pipe's read end onto the child's stdin and the output
    // pipe's write end onto its stdout. The dup2 copies do not carry close-on-exec, so only those
    // two reach the helper program.
    explicit Helper(const std::vector<std::string>& arguments)
    {
        int input[2];
        int output[2];
        // O_CLOEXEC keeps these ends, and those of any other live Helper, out of spawned children,
        // so a child sees end of input only when this side closes m_input.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // argv[0] is the helper path. The argument pointers borrow from `arguments`, which stays
        // alive for the whole posix_spawn call.
        std::vector<char*> argv{const_cast<char*>(QE_PLATFORM_HELPER)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // On failure m_pid stays -1, so wait() returns -1 and ended() reports true. The
        // descriptors are still kept and closed later.
        if (posix_spawn(&m_pid, QE_PLATFORM_HELPER, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        // The child's ends were closed just above. Had this process kept the output write end,
        // readLine and readAll would never see end of file.
        m_input = input[1];
        m_output = output[0];
    }

    // Input is closed first so hold and own can end. Any child not already reaped is then killed
    // with SIGKILL and reaped, which the guard test uses to mimic a crashed first instance.
    ~Helper()
    {
        closeInput();
        if (m_pid > 0 && !m_code) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        if (m_output >= 0)
            ::close(m_output);
    }

    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // One line of its output, without the line end; empty at its end.
    std::string readLine()
    {
        std::string line;
        char byte = 0;
        // Reads one byte at a time so nothing past the newline is consumed. A read of 0 or an
        // error also stops the loop, so end of output gives whatever was gathered, possibly empty.
        while (::read(m_output, &byte, 1) == 1 && byte != '\n')
            line += byte;
        return line;
    }

    // All of its output up to its end.
    std::string readAll()
    {
        std::string text;
        char bytes[256];
        ssize_t got = 0;
        // Stops only when read returns 0, which happens once every write end is closed, normally
        // when the helper exits, or on an error.
        while ((got = ::read(m_output, bytes, sizeof(bytes))) > 0)
            text.append(bytes, static_cast<std::size_t>(got));
        return text;
    }

    void closeInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        // Resetting to -1 lets closeInput run more than once, since both wait() and the destructor
        // call it.
        m_input = -1;
    }

    // Whether it has ended; its exit code is then in code().
    bool ended()
    {
        // A child can be reaped only once, so the cached code is reused.
        if (m_code)
            return true;
        int status = 0;
        // WNOHANG polls without blocking. When no child was started this returns true while m_code
        // stays empty.
        if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return m_pid <= 0;
        // Deaths by signal are stored negated, e.g. SIGKILL gives -9, so they cannot clash with
        // exit codes 0 to 255.
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return true;
    }

    // Waits for its end; its exit code, -1 when it could not start.
    int wait()
    {
        // hold and own only end at end of input, so without this the loop below would never
        // finish.
        closeInput();
        if (m_pid <= 0)
            return -1;
        while (!ended())
            ::usleep(1000);
        return *m_code;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    // Empty until the child is reaped.
    std::optional<int> m_code;
};

// Starts the helper and waits for its exit code; the Helper destructor then closes the output
// pipe.
int runHelper(const std::vector<std::string>& arguments)
{
    Helper helper(arguments);
    return helper.wait();
}

// A private runtime folder of the test's own, so that lock files of other
// runs are never seen.
class SingleInstanceGuardLinux : public testing::Test
{
protected:
    // Owner-only permissions. The guard uses the runtime folder only when others cannot enter it,
    // as ARuntimeFolderOthersCanEnterIsNotUsed shows.
    SingleInstanceGuardLinux() { fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace); }

    ScratchFolder runtime;
    // Declared after runtime because members initialise in declaration order, and the folder path
    // must exist first.
    ScopedEnvironment runtimeDir{"XDG_RUNTIME_DIR", runtime.path().c_str()};
};

TEST_F(SingleInstanceGuardLinux, ASecondInstanceEndsQuietlyUntilTheFirstLetsGo)
{
    EXPECT_EQ(runHelper({"guard", "QE guard"}), kFirstInstance) << "nobody holds the guard yet";

    // Held by this process until release() below.
    SingleInstanceGuard guard(stringw(u"QE guard"));
    ASSERT_EQ(guard.getState(), SingleInstanceGuard::State::Held);
    EXPECT_FALSE(guard.isEmpty());
    // No window stored yet: the second instance raises nothing and ends.
    EXPECT_EQ(runHelper({"guard", "QE guard"}), kAnotherInstance);
    // The lock is per name, and a name is never a path.
    EXPECT_EQ(runHelper({"guard", "QE guard 2"}), kFirstInstance);
    EXPECT_EQ(runHelper({"guard", "../QE guard"}), kFirstInstance);
    // The lock file name turns spaces into underscores, so an escaping "../QE guard" would land
    // here as QE_guard.lock in the parent folder.
    EXPECT_FALSE(fs::exists(runtime.path().parent_path() / "QE_guard.lock"));

    guard.release();
    EXPECT_TRUE(guard.isEmpty());
    // Once released, the name is free for another process.
    EXPECT_EQ(runHelper({"guard", "QE guard"}), kFirstInstance);

    // A crashed first instance leaves the file but no lock.
    {
        // readLine blocks until the helper reports "held", so the lock is taken before the state
        // is checked.
        Helper holder({"hold", "QE guard"});
        ASSERT_EQ(holder.readLine(), "held");
        // A temporary guard, gone at the end of this statement.
        EXPECT_EQ(SingleInstanceGuard(stringw(u"QE guard")).getState(), SingleInstanceGuard::State::AnotherInstance);
    }
    // Leaving the block destroyed holder, which killed the helper. Its lock file stays, but the
    // new guard still gets the lock.
    EXPECT_EQ(SingleInstanceGuard(stringw(u"QE guard")).getState(), SingleInstanceGuard::State::Held);
}

TEST_F(SingleInstanceGuardLinux, ALinkPlantedAsTheLockFileIsNotFollowed)
{
    ScratchFolder elsewhere;
    const fs::path target = elsewhere.path() / "target";
    std::ofstream(target) << "keep";
    // A symlink at the exact lock path for "QE guard", pointing at a file outside the runtime
    // folder.
    fs::create_symlink(target, runtime.path() / "QE_guard.lock");

    LogCapture log;
    SingleInstanceGuard guard(stringw(u"QE guard"));
    EXPECT_EQ(guard.getState(), SingleInstanceGuard::State::Failed);
    EXPECT_TRUE(guard.isEmpty());
    EXPECT_EQ(log.text(), "ERR: Could not create the single-instance guard.\r\n");
    std::ifstream kept(target);
    // The target's contents are unchanged, so the guard did not write through the link.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_EQ(runHelper({"guard", "QE guard"}), kGuardFailed);
}

TEST_F(SingleInstanceGuardLinux, ARuntimeFolderOthersCanEnterIsNotUsed)
{
    // perms::all makes the folder world-writable, so the guard must not use it.
    fs::permissions(runtime.path(), fs::perms::all, fs::perm_options::replace);
    SingleInstanceGuard guard(stringw(u"QE guard"));
    ASSERT_EQ(guard.getState(), SingleInstanceGuard::State::Held);
    EXPECT_FALSE(fs::exists(runtime.path() / "QE_guard.lock"));
    // The fallback is /tmp/<name>-<uid>.lock; for uid 1000 that is /tmp/QE_guard-1000.lock.
    const fs::path fallback = "/tmp/QE_guard-" + std::to_string(::getuid()) + ".lock";
    EXPECT_TRUE(fs::exists(fallback));
    guard.release();
    // Removed by hand because it lies outside every scratch folder.
    fs::remove(fallback);
}

using DisplaySingleInstanceGuardLinux = SingleInstanceGuardLinux;

TEST_F(DisplaySingleInstanceGuardLinux, TheSecondInstanceRestoresTheFirstInstancesWindow)
{
    QE_SKIP_WITHOUT_DISPLAY();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    SingleInstanceGuard guard(stringw(u"QE raise"));
    ASSERT_EQ(guard.getState(), SingleInstanceGuard::State::Held);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    // Unmapped stands for minimized: no window manager runs here.
    XSync(display, False);
    // The X window id travels through the void* parameter. The second instance finds the guard
    // taken and must map and focus this window.
    guard.setWindow(reinterpret_cast<void*>(window));

    EXPECT_EQ(runHelper({"guard", "QE raise"}), kAnotherInstance);
    XWindowAttributes attributes = {};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, window);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

TEST(CrashHandlerLinux, ACrashWritesAReportToTheFolderAndEndsWithAnError)
{
    // Both commands must go through the same handler and report SIGSEGV.
    for (const char* command : {"crash", "overflow"}) {
        SCOPED_TRACE(command);
        ScratchFolder folder;
        Helper helper({command, folder.path().string()});
        // wait() gives deaths by signal as negative numbers, so this checks that the handler ends
        // the process with its own exit code.
        EXPECT_EQ(helper.wait(), static_cast<int>(kCrashExitCode));

        int reports = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            // "<program>.<seconds>.dmp"
            const std::string program = "platform_helper.";
            // rfind at position 0 is a starts-with test.
            ASSERT_EQ(name.rfind(program, 0), 0u);
            // Leaves room for at least one character between prefix and ".dmp". For example,
            // "platform_helper.42.dmp" gives seconds "42".
            ASSERT_GT(name.size(), program.size() + 4);
            EXPECT_EQ(name.substr(name.size() - 4), ".dmp");
            const std::string seconds = name.substr(program.size(), name.size() - program.size() - 4);
            EXPECT_FALSE(seconds.empty());
            EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos);
            std::ifstream file(entry.path());
            const std::string report((std::istreambuf_iterator<char>(file)), {});
            EXPECT_EQ(report.rfind("Program: platform_helper\nSignal: 11 (SIGSEGV)", 0), 0u) << report;
            EXPECT_NE(report.find("\nStack:\n"), std::string::npos) << report;
            ++reports;
        }
        // Exactly one report per crash.
        EXPECT_EQ(reports, 1);
    }
}

TEST(DisplaySystemInfoLinux, TheClipboardRoundTripsTextWithinAndBetweenProcesses)
{
    QE_SKIP_WITHOUT_DISPLAY();
    RefPtr<SystemInfoLinux> info = makeRef<SystemInfoLinux>();
    const stringw text(u"Gr\u00FC\u00DFe \u2713 from the engine");
    info->copyToClipboard(text);
    EXPECT_EQ(info->getClipboardText(), text);
    // An empty text leaves the clipboard alone.
    info->copyToClipboard(stringw());
    // The earlier text is still on the clipboard.
    EXPECT_EQ(info->getClipboardText(), text);

    // Another process asks this one, which answers while it waits.
    {
        Helper paste({"paste"});
        RefPtr<DisplayConnectionLinux> connection =
            RefPtr<DisplayConnectionLinux>::adopt(DisplayConnectionLinux::acquire());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The helper's request must be answered by this process's event loop, so events are
        // dispatched until the helper ends or ten seconds pass.
        while (!paste.ended() && std::chrono::steady_clock::now() < deadline) {
            connection->dispatchPending();
            connection->waitForEvent(10);
        }
        EXPECT_EQ(paste.wait(), 0);
        // Output stays buffered in the pipe after exit, so reading it after wait() still gets all
        // of it.
        EXPECT_EQ(paste.readAll(), narrowUtf8(text));
    }

    // Another process takes the clipboard over.
    const std::string theirs = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x9C\x93"; // Cyrillic, a check
    Helper own({"own", theirs});
    // Waiting for "owned" ensures ownership has moved before the clipboard is queried.
    ASSERT_EQ(own.readLine(), "owned");
    EXPECT_EQ(info->getClipboardText(), widenUtf8(theirs));
    own.closeInput();
    // Closing its input lets own exit with 0.
    EXPECT_EQ(own.wait(), 0);
    // Gone with its owner.
    EXPECT_EQ(info->getClipboardText(), stringw());
}

TEST(SystemInfoLinux, TheSystemDescribesItself)
{
    RefPtr<SystemInfoLinux> info = makeRef<SystemInfoLinux>();
    // Copied into std::string so find can be used.
    const std::string version = info->getOSVersionText().c_str();
    EXPECT_NE(version.find("(Linux "), std::string::npos) << version;

    u64 total = 0;
    u64 available = 0;
    ASSERT_TRUE(info->getSystemMemory(total, available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
}

TEST(SystemTextLinux, OsReleaseValues)
{
    // Covers double and single quotes, a commented-out line, an empty value, escapes and a quote
    // left open to the end of the text.
    const std::string text = "NAME=\"Debian GNU/Linux\"\n"
                             "# PRETTY_NAME=commented out\n"
                             "ID=debian\n"
                             "VERSION='12 (bookworm)'\n"
                             "PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME\\\\\"\n"
                             "EMPTY=\n"
                             "UNTERMINATED=\"open";
    struct Case
    {
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"NAME", "Debian GNU/Linux"},
        {"ID", "debian"},
        {"VERSION", "12 (bookworm)"},
        {"PRETTY_NAME", "Say \"hi\" $HOME\\"},
        {"EMPTY", ""},
        {"VERSION_ID", std::nullopt},
        {"NAM", std::nullopt},
        {"UNTERMINATED", "open"}, // to the end of the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        string value;
        std::optional<std::string> found;
        if (os::osReleaseValue(text.c_str(), static_cast<u32>(text.size()), c.key, value))
            found = value.c_str();
        EXPECT_EQ(found, c.value);
    }
}

TEST(SystemTextLinux, KeyedNumbers)
{
    const std::string text = "processor\t: 0\n"
                             "cpu MHz\t\t: 2400.518\n"
                             "MemTotal:       16318632 kB\n"
                             "Huge: 99999999999999999999999 kB\n"
                             "Word: many\n";
    struct Case
    {
        const char* key;
        std::optional<u64> value;
    };
    // 2400.518 yields its integer part 2400. Huge is beyond u64's range and Word is not a number,
    // so both fail. "cpu" is only a prefix of "cpu MHz", and tabs may sit before the colon.
    const Case cases[] = {
        {"cpu MHz", 2400},      {"MemTotal", 16318632},    {"processor", 0},      {"Huge", std::nullopt},
        {"Word", std::nullopt}, {"MemFree", std::nullopt}, {"cpu", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        u64 value = 0;
        std::optional<u64> found;
        if (os::keyedNumber(text.c_str(), static_cast<u32>(text.size()), c.key, value))
            found = value;
        EXPECT_EQ(found, c.value);
    }
}

// The XDG folders point into a scratch folder; the identity settings are the
// game's.
class DataFoldersLinux : public testing::Test
{
protected:
    DataFoldersLinux()
    {
        // The identity settings the folder names are built from.
        settings->setStringW("PublisherName", stringw(u"Publisher"));
        settings->setStringW("TitleName", stringw(u"Title"));
    }

    fs::path pathOf(const stringw& text) { return fs::path(narrowUtf8(text)); }

    ScratchFolder scratch;
    ScopedEnvironment dataHome{"XDG_DATA_HOME", (scratch.path() / "data").c_str()};
    ScopedEnvironment cacheHome{"XDG_CACHE_HOME", (scratch.path() / "cache").c_str()};
    RefPtr<Properties> settings = makeRef<Properties>(nullptr);
    // Declared after settings because it takes settings.get() during initialisation.
    RefPtr<FileSystemLinux> fileSystem =
        makeRef<FileSystemLinux>(EngineServices::instance()->getRandomGenerator(), settings.get());
};

TEST_F(DataFoldersLinux, FoldersAreMadeFromTheIdentityUnderTheXdgFolders)
{
    const fs::path data = scratch.path() / "data";
    const stringw user = fileSystem->getUserDataFolder();
    EXPECT_EQ(pathOf(user), data / "Publisher" / "Title");
    EXPECT_TRUE(fs::is_directory(pathOf(user)));
    // A second call gives the same folder.
    EXPECT_EQ(fileSystem->getUserDataFolder(), user);

    const stringw common = fileSystem->getCommonDataFolder();
    EXPECT_EQ(pathOf(common), data / "Publisher" / "Title" / "common");
    EXPECT_TRUE(fs::is_directory(pathOf(common)));

    const stringw cache = fileSystem->getCacheFolder();
    EXPECT_EQ(pathOf(cache), scratch.path() / "cache" / "Publisher" / "Title");
    EXPECT_TRUE(fs::is_directory(pathOf(cache)));

    settings->setStringW("StudioName", stringw(u"Studio"));
    // Folders are rebuilt from the settings on every call, so a new StudioName goes between
    // publisher and title.
    EXPECT_EQ(pathOf(fileSystem->getUserDataFolder()), data / "Publisher" / "Studio" / "Title");
    EXPECT_EQ(pathOf(fileSystem->getCommonDataFolder()), data / "Publisher" / "Studio" / "Title" / "common");

    // Existing folders are found, and patterns match what they match.
    EXPECT_TRUE(fileSystem->fileExists(user, false));
    // * and ? wildcards match folder components.
    EXPECT_TRUE(fileSystem->fileExists(toStringw(data / "Pub*" / "T?tle"), false));
    EXPECT_FALSE(fileSystem->fileExists(toStringw(data / "Pub*" / "X*"), false));
}

TEST_F(DataFoldersLinux, AFolderThatWasSetIsUsedAsItIs)
{
    fileSystem->setUserDataFolder(stringw(u"/no/such/user"));
    fileSystem->setCommonDataFolder(stringw(u"/no/such/common"));
    fileSystem->setCacheFolder(stringw(u"/no/such/cache"));
    EXPECT_EQ(fileSystem->getUserDataFolder(), stringw(u"/no/such/user"));
    EXPECT_EQ(fileSystem->getCommonDataFolder(), stringw(u"/no/such/common"));
    EXPECT_EQ(fileSystem->getCacheFolder(), stringw(u"/no/such/cache"));
    // Folders that were set are returned as they are and are not created, nor is the XDG default.
    EXPECT_FALSE(fs::exists("/no/such"));
    EXPECT_FALSE(fs::exists(scratch.path() / "data"));
}

TEST_F(DataFoldersLinux, WithoutUsableXdgFoldersTheHomeFolderHoldsThem)
{
    const fs::path home = scratch.path() / "home";
    ScopedEnvironment homeVariable("HOME", home.c_str());
    // An unset, empty or relative XDG variable falls back to HOME.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(value ? value : "unset");
        ScopedEnvironment data("XDG_DATA_HOME", value);
        ScopedEnvironment cache("XDG_CACHE_HOME", value);
        EXPECT_EQ(pathOf(fileSystem->getUserDataFolder()), home / ".local" / "share" / "Publisher" / "Title");
        EXPECT_EQ(pathOf(fileSystem->getCacheFolder()), home / ".cache" / "Publisher" / "Title");
    }
    // The relative value was never made into a folder under the working directory.
    EXPECT_FALSE(fs::exists("relative"));

    ScopedEnvironment data("XDG_DATA_HOME", nullptr);
    ScopedEnvironment noHome("HOME", nullptr);
    // With neither XDG_DATA_HOME nor HOME, there is no user folder.
    EXPECT_TRUE(fileSystem->getUserDataFolder().empty());
}

TEST_F(DataFoldersLinux, AnIdentityThatIsNoFolderNameGivesNoFolder)
{
    // A title that climbs out of the folder is refused: each getter returns empty, a warning is
    // logged and nothing is created.
    settings->setStringW("TitleName", stringw(u"../../escape"));
    LogCapture log;
    EXPECT_TRUE(fileSystem->getUserDataFolder().empty());
    EXPECT_TRUE(fileSystem->getCommonDataFolder().empty());
    EXPECT_TRUE(fileSystem->getCacheFolder().empty());
    EXPECT_TRUE(log.contains("WRN: Not a folder name, setting TitleName"));
    EXPECT_FALSE(fs::exists(scratch.path() / "data"));
    EXPECT_FALSE(fs::exists(scratch.path() / "escape"));
}

} // namespace
} // namespace qe
