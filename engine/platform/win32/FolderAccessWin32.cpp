/*
 * Grants the built-in Users group modify rights on a folder and its future contents.
 * makeUsersModifyList merges one access entry into an existing list, and grantUsersModifyAccess
 * reads the folder's list, applies the merged one and frees both allocations.
 */
#include "engine/platform/win32/FolderAccessWin32.h"

#include <aclapi.h>

namespace qe::os {

PACL makeUsersModifyList(PACL existing)
{
    BYTE users[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(users);
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size))
        return nullptr;
    EXPLICIT_ACCESSW access = {};
    access.grfAccessPermissions = kModifyRights;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    // Because TrusteeForm is TRUSTEE_IS_SID, ptstrName carries the SID buffer itself rather than a
    // name.
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(users);
    PACL list = nullptr;
    if (SetEntriesInAclW(1, &access, existing, &list) != ERROR_SUCCESS)
        return nullptr;
    return list;
}

bool grantUsersModifyAccess(const stringw& folder)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder; WRITE_DAC and READ_CONTROL are
    // the rights to read and replace its access list.
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(folder.c_str()), WRITE_DAC | READ_CONTROL, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    bool granted = false;
    PACL existing = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &existing, nullptr,
                        &descriptor) == ERROR_SUCCESS) {
        if (PACL list = makeUsersModifyList(existing)) {
            granted = SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, list,
                                      nullptr) == ERROR_SUCCESS;
            LocalFree(list);
        }
        // existing points into descriptor, so descriptor is freed only after the new list has been
        // built and set.
        LocalFree(descriptor);
    }
    CloseHandle(handle);
    return granted;
}

} // namespace qe::os
