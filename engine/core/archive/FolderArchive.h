#pragma once

// Serves a disk folder through the archive interface. There is no entry
// table: names are looked up on disk, compared as the disk compares them, and
// a name that could lead out of the folder is refused.

#include "engine/core/archive/IMountedArchive.h"

namespace qe {

class FolderArchive : public IMountedArchive
{
public:
    // folder is a full path; "\" become "/" and a final "/" is added when
    // missing.
    explicit FolderArchive(const stringw& folder);

    // Whether name stays inside the folder: not empty, not absolute (a
    // leading "/" or "\"), no ":" (drive letters and alternate streams) and
    // no ".." component between "/" or "\".
    static bool isNameInside(const stringw& name);

    // The folder with a final "/".
    const stringw& getArchivePath() const override { return m_path; }
    const stringw& getTypeName() const override { return m_typeName; }

    // 0: the folder has no entry table.
    u32 getFileCount() const override { return 0; }

    // Always null.
    IInputFile* openFile(u32 index) override;

    // Opens folder + name from disk; the file gives name, not the full path,
    // as its file name. Null when it does not open or would leave the folder.
    IInputFile* openFile(const stringw& name) override;

    // 1 when openFile (name) would open a file, else -1; not an index.
    s32 findFile(const stringw& name) const override;

    // Always null.
    const ArchiveEntry* getEntry(u32 index) const override;

    // Stored but not used: names are taken as they come.
    void setPathPrefix(const stringw& prefix) override { m_prefix = prefix; }

private:
    IInputFile* openInside(const stringw& name) const;

    stringw m_typeName;
    stringw m_path;
    stringw m_prefix;
};

} // namespace qe
