/*
 * Tests Win32 platform services against the real system. The single-instance guard and the crash
 * handler are run in a second process, instance_helper.exe, which runHelper starts and judges by
 * its exit code. Clipboard and system queries go through SystemInfoWin32, and data and cache
 * folders through FileSystemWin32 with its identity held in a Properties object. The Users access
 * list is checked as the folder-access helpers build it. Names from uniqueName keep guards and
 * publisher folders of different runs apart, and the tests whose names begin with Display are
 * skipped when there is no display.
 */
#include "engine/core/device/DataFolderNames.h"
#include "engine/core/system/EngineServices.h"
#include "engine/platform/CrashHandler.h"
#include "engine/platform/OsPath.h"
#include "engine/platform/SingleInstanceGuard.h"
#include "engine/platform/win32/device/FileSystemWin32.h"
#include "engine/platform/win32/FolderAccessWin32.h"
#include "engine/platform/win32/SystemInfoWin32.h"
#include "engine/platform/win32/WindowsHeader.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace qe {
namespace {

using test::LogCapture;
using test::ScratchFolder;
namespace fs = std::filesystem;

fs::path pathOf(const stringw& text)
{
    // Builds the path from the string's 16-bit units and its length, so no conversion through a
    // narrow encoding takes place.
    return fs::path(std::u16string(text.c_str(), text.size()));
}

// The helper program beside this test program.
std::wstring helperPath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Keeps everything up to and including the last backslash of this program's own path and
    // appends the helper's file name, so the helper must be built into the same folder.
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"instance_helper.exe";
}

// Runs the helper with arguments and returns its exit code, handling this
// thread's window messages while it runs (it may ask this thread's windows
// to come to the front). -1 when it cannot start or hangs.
int runHelper(const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + helperPath() + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    // The helper gets 60 seconds. After that it counts as hung, is terminated and gives -1.
    const DWORD deadline = GetTickCount() + 60000;
    for (;;) {
        const DWORD now = GetTickCount();
        if (now >= deadline)
            break;
        // Wakes either when the helper ends (WAIT_OBJECT_0) or when input arrives for this thread
        // (WAIT_OBJECT_0 + 1). Only the second case keeps the loop going, and a timeout or failure
        // also ends it.
        const DWORD waited = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, deadline - now, QS_ALLINPUT);
        if (waited != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        // Pumps every waiting message so that a window of this thread can react to the helper
        // while it still runs.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DWORD code = static_cast<DWORD>(-1);
    // A process still running at this point is killed with the same -1 code. Because code already
    // holds -1 as a DWORD, the cast at the return gives -1 in that case too.
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, code);
    else
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// A name no other run uses.
std::wstring uniqueName(const wchar_t* prefix)
{
    // Process id plus tick count keeps names apart across concurrent runs and across runs of one
    // process.
    return prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
}

TEST(SingleInstanceGuardWin32, ASecondInstanceEndsQuietlyAndAFailedGuardWithAnError)
{
    const std::wstring name = uniqueName(L"QE guard ");
    // The cast reads the Windows wide characters as the engine's wchar units, with no conversion.
    const stringw engineName(reinterpret_cast<const wchar*>(name.c_str()));
    // Exit code 2 means the helper became the first instance. Its guard is let go when it exits,
    // so this process can still take the name afterwards.
    EXPECT_EQ(runHelper(L"guard \"" + name + L"\""), 2) << "nobody holds the guard yet";

    SingleInstanceGuard guard(engineName);
    ASSERT_EQ(guard.getState(), SingleInstanceGuard::State::Held);
    EXPECT_FALSE(guard.isEmpty());
    // No window stored yet: the second instance raises nothing and ends.
    EXPECT_EQ(runHelper(L"guard \"" + name + L"\""), 0);

    // A name in a namespace that does not exist cannot be made.
    EXPECT_EQ(runHelper(L"guard \"NoSuchNamespace\\" + name + L"\""), 1);

    // After release the name is free again, which the helper's exit code 2 below proves.
    guard.release();
    EXPECT_TRUE(guard.isEmpty());
    EXPECT_EQ(runHelper(L"guard \"" + name + L"\""), 2);
}

TEST(SingleInstanceGuardWin32, AFailedGuardIsLogged)
{
    LogCapture log;
    SingleInstanceGuard guard(stringw(u"NoSuchNamespace\\QE guard"));
    EXPECT_EQ(guard.getState(), SingleInstanceGuard::State::Failed);
    EXPECT_TRUE(guard.isEmpty());
    EXPECT_EQ(log.text(), "ERR: Could not create the single-instance guard.\r\n");
}

TEST(DisplaySingleInstanceGuardWin32, TheSecondInstanceRestoresTheFirstInstancesWindow)
{
    QE_SKIP_WITHOUT_DISPLAY();
    const std::wstring name = uniqueName(L"QE raise ");
    SingleInstanceGuard guard(stringw(reinterpret_cast<const wchar*>(name.c_str())));
    ASSERT_EQ(guard.getState(), SingleInstanceGuard::State::Held);
    // A plain STATIC window is enough here: the test only needs a top-level window it can minimize
    // and check.
    HWND window = CreateWindowExW(0, L"STATIC", L"first instance", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(window));
    // Storing the window is what gives the helper something to raise. runHelper pumps this
    // thread's messages so that the restore can happen before the helper exits.
    guard.setWindow(window);

    EXPECT_EQ(runHelper(L"guard \"" + name + L"\""), 0);
    EXPECT_FALSE(IsIconic(window));
    DestroyWindow(window);
}

TEST(CrashHandlerWin32, ACrashWritesADumpToTheFolderAndEndsWithAnError)
{
    ScratchFolder folder;
    const std::wstring folderText = folder.path().wstring();
    // The helper exits through the crash handler rather than with one of its own codes, so the
    // handler's exit code is expected.
    EXPECT_EQ(runHelper(L"crash \"" + folderText + L"\""), static_cast<int>(kCrashExitCode));

    int dumps = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        // "<program>.<seconds>.dmp"
        ASSERT_EQ(name.rfind("instance_helper.exe.", 0), 0u);
        ASSERT_GE(name.size(), 4u);
        EXPECT_EQ(name.substr(name.size() - 4), ".dmp");
        // The prefix "instance_helper.exe." is 20 characters long and ".dmp" is 4, so the seconds
        // part starts at 20 and is size - 24 long. For "instance_helper.exe.17.dmp" (26
        // characters) that gives "17".
        const std::string seconds = name.substr(20, name.size() - 24);
        EXPECT_FALSE(seconds.empty());
        EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos);
        std::ifstream dump(entry.path(), std::ios::binary);
        char signature[4] = {};
        dump.read(signature, sizeof(signature));
        // Every minidump file begins with the four-byte signature MDMP.
        EXPECT_EQ(std::string(signature, sizeof(signature)), "MDMP");
        ++dumps;
    }
    // Exactly one file must be in the folder: the one dump.
    EXPECT_EQ(dumps, 1);
}

TEST(DisplaySystemInfoWin32, TheClipboardRoundTripsText)
{
    QE_SKIP_WITHOUT_DISPLAY();
    RefPtr<SystemInfoWin32> info = makeRef<SystemInfoWin32>();
    // Holds characters outside ASCII, so the round trip also checks the text encoding.
    const stringw text(u"Gr\u00FC\u00DFe \u2713 from the engine");
    info->copyToClipboard(text);
    EXPECT_EQ(info->getClipboardText(), text);

    // An empty text leaves the clipboard alone.
    info->copyToClipboard(stringw());
    EXPECT_EQ(info->getClipboardText(), text);
}

TEST(SystemInfoWin32, TheSystemDescribesItself)
{
    RefPtr<SystemInfoWin32> info = makeRef<SystemInfoWin32>();
    const string version = info->getOSVersionText();
    // Only the " (Build " part of the text is checked, because the version itself varies by
    // machine.
    EXPECT_NE(std::string(version.c_str()).find(" (Build "), std::string::npos) << version.c_str();

    u64 total = 0;
    u64 available = 0;
    ASSERT_TRUE(info->getSystemMemory(total, available));
    EXPECT_GT(total, 0u);
    // Available memory can never exceed the total.
    EXPECT_LE(available, total);
}

// Identity settings for the data folders, under names of this run, removed
// again at the end.
class DataFoldersWin32 : public testing::Test
{
protected:
    DataFoldersWin32()
    {
        // A publisher name unique to this run, so parallel runs and leftovers from earlier runs
        // cannot share folders.
        const std::wstring name = uniqueName(L"QE publisher ");
        publisher = stringw(reinterpret_cast<const wchar*>(name.c_str()));
        settings->setStringW(DataFolderNames::kPublisherSetting, publisher);
        settings->setStringW(DataFolderNames::kTitleSetting, stringw(u"Title"));
    }

    ~DataFoldersWin32() override
    {
        std::error_code ignored;
        // Errors are collected in ignored rather than thrown, so the teardown never fails a test.
        // Empty bases are skipped so that no path relative to the working folder is removed.
        for (const stringw& base : {os::getAppDataFolder(), os::getCommonAppDataFolder()})
            if (!base.empty())
                fs::remove_all(pathOf(base) / pathOf(publisher), ignored);
    }

    RefPtr<Properties> settings = makeRef<Properties>(nullptr);
    RefPtr<FileSystemWin32> fileSystem =
        makeRef<FileSystemWin32>(EngineServices::instance()->getRandomGenerator(), settings.get());
    stringw publisher;
};

// The user folder is created when first asked for, and it follows the identity settings as they
// are at the time of each call.
TEST_F(DataFoldersWin32, TheUserFolderIsMadeFromTheIdentity)
{
    const fs::path appData = pathOf(os::getAppDataFolder());
    ASSERT_FALSE(appData.empty());

    const stringw plain = fileSystem->getUserDataFolder();
    EXPECT_EQ(pathOf(plain), appData / pathOf(publisher) / "Title");
    EXPECT_TRUE(fs::is_directory(pathOf(plain)));
    // A second call gives the same path.
    EXPECT_EQ(fileSystem->getUserDataFolder(), plain);

    settings->setStringW(DataFolderNames::kStudioSetting, stringw(u"Studio"));
    // Setting a studio after the first call changes the result: the studio becomes a level between
    // publisher and title.
    const stringw withStudio = fileSystem->getUserDataFolder();
    EXPECT_EQ(pathOf(withStudio), appData / pathOf(publisher) / "Studio" / "Title");
    EXPECT_TRUE(fs::is_directory(pathOf(withStudio)));

    // A folder that was set is used as it is, and nothing is created.
    fileSystem->setUserDataFolder(stringw(u"Z:\\no\\such\\folder"));
    EXPECT_EQ(fileSystem->getUserDataFolder(), stringw(u"Z:\\no\\such\\folder"));
    EXPECT_FALSE(fs::exists("Z:\\no\\such\\folder"));

    // Existing folders are found, unlike by the base class's file test.
    EXPECT_TRUE(fileSystem->fileExists(plain, false));
}

TEST_F(DataFoldersWin32, TheCommonFolderHasNoStudioLevel)
{
    const fs::path common = pathOf(os::getCommonAppDataFolder());
    ASSERT_FALSE(common.empty());
    settings->setStringW(DataFolderNames::kStudioSetting, stringw(u"Studio"));
    const stringw folder = fileSystem->getCommonDataFolder();
    // The studio is set, yet the common folder stays at publisher/title.
    EXPECT_EQ(pathOf(folder), common / pathOf(publisher) / "Title");
    EXPECT_TRUE(fs::is_directory(pathOf(folder)));
    EXPECT_EQ(fileSystem->getCommonDataFolder(), folder);
}

// Which names are refused is the shared name check's own test; here, that a
// refused one gives no folder at all.
TEST_F(DataFoldersWin32, IdentitiesThatAreNoFolderNamesGiveNoFolder)
{
    // Each round replaces one identity setting in a fresh Properties object with a text that
    // climbs out of the base folder. Both folders must then come back empty, and the log must name
    // the refused setting.
    for (const char* setting : {DataFolderNames::kPublisherSetting, DataFolderNames::kTitleSetting}) {
        SCOPED_TRACE(setting);
        RefPtr<Properties> bad = makeRef<Properties>(nullptr);
        bad->setStringW(DataFolderNames::kPublisherSetting, publisher);
        bad->setStringW(DataFolderNames::kTitleSetting, stringw(u"Title"));
        bad->setStringW(setting, stringw(u"..\\..\\Windows"));
        // The first argument is nullptr here, while the fixture passes the engine's random
        // generator. Only the folder names are exercised.
        FileSystemWin32 files(nullptr, bad.get());
        LogCapture log;
        EXPECT_TRUE(files.getUserDataFolder().empty());
        EXPECT_TRUE(files.getCommonDataFolder().empty());
        EXPECT_TRUE(log.contains(std::string("WRN: Not a folder name, setting ") + setting));
    }
    // A studio that is set is checked too.
    settings->setStringW(DataFolderNames::kStudioSetting, stringw(u"..\\..\\Windows"));
    EXPECT_TRUE(fileSystem->getUserDataFolder().empty());
    // No publisher folder may be left behind by the refused studio, since the fixture's publisher
    // is unique to this run.
    EXPECT_FALSE(fs::exists(pathOf(os::getAppDataFolder()) / pathOf(publisher)));
}

TEST(CacheFolderWin32, TheCacheIsMadeInTheWorkingFolder)
{
    ScratchFolder working(true);
    FileSystemWin32 files(nullptr, nullptr);
    // The cache folder is given as a relative name, and the directory is expected under the
    // scratch folder's path.
    EXPECT_EQ(files.getCacheFolder(), stringw(u"cache"));
    EXPECT_TRUE(fs::is_directory(working.path() / "cache"));
    files.setCacheFolder(stringw(u"elsewhere"));
    // A set cache folder is returned as given.
    EXPECT_EQ(files.getCacheFolder(), stringw(u"elsewhere"));
}

// Wine keeps no access lists on files, so the list is checked as it is made.
TEST(FolderAccessWin32, UsersMayModifyButNotControlAGrantedFolder)
{
    // The list is owned by the caller and freed with LocalFree below.
    PACL list = os::makeUsersModifyList(nullptr);
    ASSERT_NE(list, nullptr);
    BYTE users[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(users);
    // The buffer has room for the largest SID, and size carries its length into the call and the
    // SID's real length back out.
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size));
    ASSERT_EQ(list->AceCount, 1u);
    ACCESS_ALLOWED_ACE* entry = nullptr;
    ASSERT_TRUE(GetAce(list, 0, reinterpret_cast<void**>(&entry)));
    EXPECT_EQ(entry->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    // Both flags let the entry pass down to subfolders and files created inside the folder.
    EXPECT_EQ(entry->Header.AceFlags, CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE);
    EXPECT_TRUE(EqualSid(&entry->SidStart, users));
    EXPECT_EQ(entry->Mask, os::kModifyRights);
    // None of the rights that change permissions or ownership, or grant everything, may be
    // present.
    EXPECT_EQ(entry->Mask & (WRITE_DAC | WRITE_OWNER | GENERIC_ALL), 0u);
    LocalFree(list);

    ScratchFolder folder;
    EXPECT_TRUE(os::grantUsersModifyAccess(test::toStringw(folder.path())));
    // A folder that does not exist cannot be granted, so the call reports failure.
    EXPECT_FALSE(os::grantUsersModifyAccess(test::toStringw(folder.path() / "missing")));
}

} // namespace
} // namespace qe
