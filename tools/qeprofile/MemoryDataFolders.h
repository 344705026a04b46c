#pragma once

// A file system whose files live in memory, for running the profile manager
// on bytes that did not come from a disk: the tool's seeds and checks, and
// the profile fuzzer. Only plain file operations are served (no archives);
// the user and all-users data folders are kUserFolder and kCommonFolder.

#include "engine/core/io/FileSystem.h"
#include "engine/core/io/MemoryFile.h"

#include <map>
#include <string>

namespace qe {

class MemoryDataFolders : public FileSystem
{
public:
    static constexpr const wchar* kUserFolder = u"user";
    static constexpr const wchar* kCommonFolder = u"common";

    MemoryDataFolders();

    // The bytes of the file at path; empty when there is none.
    std::string getFile(const stringw& path) const;
    void setFile(const stringw& path, const std::string& bytes);
    bool hasFile(const stringw& path) const;

    bool fileExists(const stringw& path, bool alsoInArchives) override;
    bool removeFile(const stringw& path) override;
    bool renameFile(const stringw& oldPath, const stringw& newPath) override;
    bool replaceFile(const stringw& source, const stringw& target) override;
    // A copy of the bytes as they are now.
    IInputFile* createReadFile(const stringw& path) override;
    IOutputFile* createWriteFile(const stringw& path, bool append) override;

private:
    using Key = std::u16string;
    static Key key(const stringw& path) { return Key(path.c_str(), path.size()); }

    std::map<Key, RefPtr<MemoryFile>> m_files;
};

} // namespace qe
