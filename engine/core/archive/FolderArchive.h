#pragma once

// A folder on disk mounted like an archive (type name "mount"). It has no
// entry table: names are looked up on disk inside the folder, with the
// disk's own comparison. Only names inside the folder are opened: absolute
// names, drive letters and ".." components are refused.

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

    // The file folder + name opened from disk, reporting name (not the full
    // path) from getFileName; null when it does not open or the name is not
    // inside the folder.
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
