/*
 * Exercises the operating-system layer directly: the clock and sleep, a recursive mutex, a thread
 * handle, shared-library loading, and the path and working-folder functions. Path results are
 * compared as UTF-16 units after backslashes are turned into slashes, so one expectation serves
 * Windows and Unix. Only the absolute-path cases are split by platform.
 */
#include "engine/platform/OsClock.h"
#include "engine/platform/OsLibrary.h"
#include "engine/platform/OsMutex.h"
#include "engine/platform/OsPath.h"
#include "engine/platform/OsThread.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace qe {
namespace {

std::u16string units(const stringw& text)
{
    // Copies the code units as they are, with no conversion.
    return std::u16string(text.c_str(), text.size());
}

// Both separators read as "/", so results compare alike on every platform.
std::u16string withSlashes(const stringw& text)
{
    std::u16string result = units(text);
    for (char16_t& unit : result) {
        if (unit == u'\\')
            unit = u'/';
    }
    return result;
}

bool endsWith(const std::u16string& text, const std::u16string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool isAbsolute(const std::u16string& path)
{
    if (!path.empty() && path[0] == u'/')
        return true; // a Unix root, or a Windows network path in slashes
    // A drive letter, a colon and a slash, as a Windows path reads after withSlashes.
    return path.size() >= 3 && path[1] == u':' && path[2] == u'/';
}

TEST(OsClock, TickCountAndCounterAdvanceWhileSleeping)
{
    u64 frequency = 0;
    ASSERT_TRUE(os::getPerformanceFrequency(frequency));
    EXPECT_GT(frequency, 0u);

    u64 countBefore = 0;
    ASSERT_TRUE(os::readPerformanceCounter(countBefore));
    const u32 ticksBefore = os::getTickCount();
    // Sleep until the counter has seen 60 ms pass: on a loaded machine one
    // sleep may return early or late, and tick counts move in coarse steps.
    u64 countAfter = countBefore;
    // The cap of 100 sleeps of 20 ms ends the loop after about two seconds if the counter never
    // reaches 60 ms. With a frequency of 10,000,000, a delta of 600,000 counts gives 600,000 *
    // 1000 / 10,000,000 = 60 ms.
    for (int i = 0; i < 100 && (countAfter - countBefore) * 1000 / frequency < 60; ++i) {
        os::sleepMilliseconds(20);
        ASSERT_TRUE(os::readPerformanceCounter(countAfter));
    }
    const u32 ticksAfter = os::getTickCount();

    const u64 counterMs = (countAfter - countBefore) * 1000 / frequency;
    EXPECT_GE(counterMs, 60u);
    EXPECT_LT(counterMs, 5000u);
    // The tick count agrees within its coarse step.
    const u32 tickDelta = ticksAfter - ticksBefore;
    // Unsigned subtraction gives the right delta even if the tick count wraps between the two
    // reads.
    EXPECT_GE(tickDelta, 30u);
    EXPECT_LT(tickDelta, 5000u);

    os::sleepMilliseconds(0); // only yields
}

// A lock that is not recursive deadlocks here, and the test runner's time-out
// reports it; the cross-thread side is checked through Mutex in MutexTest.
TEST(OsMutex, IsRecursive)
{
    os::RecursiveMutex mutex;
    mutex.lock();
    mutex.lock();
    mutex.unlock();
    mutex.unlock();
}

// The thread entry point: user is the std::atomic<bool> that the test passes to start.
void setFlag(void* user)
{
    static_cast<std::atomic<bool>*>(user)->store(true);
}

TEST(OsThread, StartsJoinsAndRefusesASecondStart)
{
    std::atomic<bool> ran{false};
    os::ThreadHandle thread;
    os::ThreadPriority priority;
    // Before start there is no thread, so the priority can be neither set nor read.
    EXPECT_FALSE(thread.setPriority(os::ThreadPriority::Lowest));
    EXPECT_FALSE(thread.getPriority(priority));
    ASSERT_TRUE(thread.start(&setFlag, &ran));
    // A second start fails while the handle is still started, which holds until join whether or
    // not the first thread has already finished.
    EXPECT_FALSE(thread.start(&setFlag, &ran));
    thread.join();
    EXPECT_TRUE(ran);
    // join returns the handle to the unstarted state.
    EXPECT_FALSE(thread.isStarted());
}

TEST(OsLibrary, LoadsASystemLibraryAndFindsItsFunctions)
{
#ifdef _WIN32
    const char* name = "kernel32.dll";
    const char* function = "GetTickCount";
#else
    const char* name = "libc.so.6";
    const char* function = "strlen";
#endif
    os::SharedLibrary library;
    EXPECT_FALSE(library.isOpen());
    // A library that is not open finds nothing.
    EXPECT_EQ(library.findFunction(function), nullptr);
    ASSERT_TRUE(library.open(name));
    EXPECT_NE(library.findFunction(function), nullptr);
    EXPECT_EQ(library.findFunction("noSuchFunctionAnywhere"), nullptr);

    os::SharedLibrary missing;
    EXPECT_FALSE(missing.open("no-such-library-anywhere.dll"));
    EXPECT_FALSE(missing.isOpen());
}

TEST(OsPath, RelativePathBecomesAbsolute)
{
    const std::u16string relative = u"some folder/file.txt";
    const std::u16string full = withSlashes(os::getFullPath(stringw(relative.c_str())));
    EXPECT_TRUE(isAbsolute(full)) << std::string(full.begin(), full.end());
    // The relative path is appended to the working folder, separator included.
    EXPECT_TRUE(endsWith(full, u"/" + relative));

    // Text beyond ASCII passes through the OS's encoding unchanged.
    const std::u16string accented = withSlashes(os::getFullPath(stringw(u"\u00e9t\u00e9/\u20ac.png")));
    EXPECT_TRUE(endsWith(accented, u"/\u00e9t\u00e9/\u20ac.png"));
}

TEST(OsPath, DotComponentsAreResolved)
{
    const stringw here = os::getFullPath(stringw(u"."));
    ASSERT_FALSE(here.empty());
    EXPECT_EQ(withSlashes(os::getFullPath(stringw(u"x/.."))), withSlashes(here));
    EXPECT_EQ(withSlashes(os::getFullPath(stringw(u"./a/./b/../c.txt"))), withSlashes(os::getFullPath(stringw(u"a/c.txt"))));
    // Backslashes separate components as well as slashes.
    EXPECT_EQ(withSlashes(os::getFullPath(stringw(u"a\\b\\..\\c.txt"))), withSlashes(os::getFullPath(stringw(u"a/c.txt"))));
    const std::u16string upward = withSlashes(os::getFullPath(stringw(u"../up.txt")));
    // ".." climbs above the working folder and leaves no ".." in the result.
    EXPECT_EQ(upward.find(u".."), std::u16string::npos);
    EXPECT_TRUE(endsWith(upward, u"/up.txt"));
}

TEST(OsPath, AbsolutePathsAreNormalised)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* expected;
    };
#if defined(_WIN32)
    // On Windows, slashes become backslashes, ".." at the root stays at the root, and a trailing
    // separator is kept.
    const Case cases[] = {
        {u"C:\\a\\.\\b", u"C:\\a\\b"},
        {u"C:/a/../b", u"C:\\b"},
        {u"C:\\a\\b\\..", u"C:\\a"},
        {u"C:\\..\\..\\x", u"C:\\x"},
        {u"C:\\a\\b\\", u"C:\\a\\b\\"},
    };
#else
    // Runs of slashes collapse, ".." at the root stays there, a trailing slash survives, names
    // that merely start with dots are kept, and backslashes count as separators.
    const Case cases[] = {
        {u"/a/./b", u"/a/b"},
        {u"/a//b///c", u"/a/b/c"},
        {u"/a/b/..", u"/a"},
        {u"/a/b/../", u"/a/"},
        {u"/../../x", u"/x"},
        {u"/..", u"/"},
        {u"/", u"/"},
        {u"/a/b/", u"/a/b/"},
        {u"/a/.hidden/..name", u"/a/.hidden/..name"},
        {u"/a\\b\\..\\c", u"/a/c"},
    };
#endif
    for (const Case& c : cases)
        EXPECT_EQ(units(os::getFullPath(stringw(c.path))), c.expected);
}

TEST(OsPath, EmptyPathFails)
{
    // An empty input gives an empty result, the failure value.
    EXPECT_TRUE(os::getFullPath(stringw()).empty());
}

TEST(OsPath, TheWorkingFolderCanBeChangedAndReadBack)
{
    const stringw before = os::getCurrentDirectory();
    ASSERT_FALSE(before.empty());
    {
        // The original folder is restored inside this scope, before the scratch folder object is
        // destroyed.
        test::ScratchFolder folder;
        ASSERT_TRUE(os::setCurrentDirectory(test::toStringw(folder.path())));
        // equivalent compares the two as the same file-system entry, so differences in spelling do
        // not matter.
        EXPECT_TRUE(std::filesystem::equivalent(std::u16string(units(os::getCurrentDirectory())), folder.path()));
        EXPECT_TRUE(os::setCurrentDirectory(before));
    }
    // Failed changes, to a missing folder or to an empty path, leave the working folder as it was.
    EXPECT_FALSE(os::setCurrentDirectory(stringw(u"no such folder")));
    EXPECT_FALSE(os::setCurrentDirectory(stringw()));
    EXPECT_EQ(os::getCurrentDirectory(), before);
}

} // namespace
} // namespace qe
