#include "engine/platform/win32/FolderAccessWin32.h"

#include "engine/platform/win32/WindowsHeader.h"

#include <aclapi.h>

namespace qe::os {

namespace {

// Read, write, run and delete: everything short of changing the access list
// or taking ownership.
constexpr DWORD kModifyRights = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;

} // namespace

bool grantUsersModifyAccess(const stringw& folder)
{
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(folder.c_str()), WRITE_DAC | READ_CONTROL, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    bool granted = false;
    PACL oldList = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    BYTE sidBuffer[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sidBuffer);
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldList, nullptr,
                        &descriptor) == ERROR_SUCCESS &&
        CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sidBuffer, &sidSize)) {
        EXPLICIT_ACCESSW access = {};
        access.grfAccessPermissions = kModifyRights;
        access.grfAccessMode = GRANT_ACCESS;
        access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sidBuffer);
        PACL newList = nullptr;
        if (SetEntriesInAclW(1, &access, oldList, &newList) == ERROR_SUCCESS) {
            granted = SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, newList,
                                      nullptr) == ERROR_SUCCESS;
            LocalFree(newList);
        }
    }
    if (descriptor)
        LocalFree(descriptor);
    CloseHandle(handle);
    return granted;
}

} // namespace qe::os
