/*
 * Maps archive calls onto disk paths under one folder. Each name is checked by isNameInside,
 * joined to the folder and opened as a disk file that reports the short name. Index-based calls
 * answer nothing, since there is no entry table.
 */
#include "engine/core/archive/FolderArchive.h"

#include "engine/core/io/DiskReadFile.h"
#include "engine/core/io/PathUtil.h"

namespace qe {

namespace {

// A disk file that answers the name it was asked for, not the full path.
class NamedDiskReadFile : public DiskReadFile
{
public:
    NamedDiskReadFile(const stringw& path, const stringw& name) : DiskReadFile(path), m_shownName(name) {}

    const stringw& getFileName() const override { return m_shownName; }

private:
    stringw m_shownName;
};

bool isSeparator(wchar unit)
{
    return unit == u'/' || unit == u'\\';
}

} // namespace

FolderArchive::FolderArchive(const stringw& folder) : m_typeName(u"mount"), m_path(withForwardSlashes(folder))
{
    // Ensures that m_path + name always has a separator between the two parts.
    if (m_path.empty() || m_path[m_path.size() - 1] != u'/')
        m_path.append(u"/");
}

bool FolderArchive::isNameInside(const stringw& name)
{
    if (name.empty() || isSeparator(name[0]) || name.findFirst(u':') >= 0)
        return false;
    u32 start = 0;
    // The loop runs one past the end so the last component is checked too: in "a/../b" the
    // component from 2 to 4 is "..", and the name is refused.
    for (u32 i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isSeparator(name[i]))
            continue;
        if (i - start == 2 && name[start] == u'.' && name[start + 1] == u'.')
            return false;
        start = i + 1;
    }
    return true;
}

IInputFile* FolderArchive::openFile(u32)
{
    return nullptr;
}

IInputFile* FolderArchive::openFile(const stringw& name)
{
    return openInside(name);
}

IInputFile* FolderArchive::openInside(const stringw& name) const
{
    if (!isNameInside(name))
        return nullptr;
    return DiskReadFile::keepIfOpen(new NamedDiskReadFile(m_path + name, name));
}

s32 FolderArchive::findFile(const stringw& name) const
{
    // Existence is tested by opening the file and releasing it at once.
    IInputFile* file = openInside(name);
    if (!file)
        return -1;
    file->release();
    return 1;
}

const ArchiveEntry* FolderArchive::getEntry(u32) const
{
    return nullptr;
}

} // namespace qe
