#pragma once

// The one way the engine reaches files: a name is looked for on disk first,
// then in the mounted archives in mount order. Paths are used as given, with
// no case folding or separator changes. Factories hand out objects holding
// one reference.

#include "engine/core/archive/IArchiveOpener.h"
#include "engine/core/archive/IMountedArchive.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/io/IOutputFile.h"
#include "engine/core/text/String.h"

namespace qe {

class MemoryFile;
class RandomGenerator;
class XmlReader;
class XmlWriter;

class FileSystem : public virtual ReferenceCounted
{
public:
    // Registers the packed, zip and folder archive loaders, in that order.
    // makeUniqueFileName draws from random, which must outlive the file
    // system; with a null generator it always answers an empty name.
    explicit FileSystem(RandomGenerator* random);
    ~FileSystem() override;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // True when the file opens for reading from disk, or, when asked, when a
    // mounted archive knows the name.
    virtual bool fileExists(const stringw& path, bool alsoInArchives);

    virtual bool removeFile(const stringw& path);
    // Fails when newPath already exists.
    virtual bool renameFile(const stringw& oldPath, const stringw& newPath);
    // Moves the file source over target in one step, replacing a file there;
    // what saves a file whole or not at all.
    virtual bool replaceFile(const stringw& source, const stringw& target);
    // Added to a path for the file being written until it replaces the old
    // one.
    static constexpr const wchar* kSavingSuffix = u".tmp";
    // Puts content's bytes at path whole or not at all: they go to a file
    // beside it, which replaces path once it is closed at its full size.
    // False, with nothing left behind, otherwise.
    virtual bool writeWholeFile(const stringw& path, MemoryFile& content);

    // prefix plus six random digits, chosen so that folder + "/" + name does
    // not exist yet (an empty folder means the working folder). Empty when
    // kUniqueNameTries draws all collide.
    virtual stringw makeUniqueFileName(const stringw& folder, const stringw& prefix);

    // The file from disk, else from the first archive (in mount order) that
    // opens the name; null when none has it.
    virtual IInputFile* createReadFile(const stringw& path);

    // A file over the caller's block (see BufferReadFile); null for a null
    // block.
    virtual IInputFile* createMemoryReadFile(void* block, s32 size, const stringw& name, bool freesBlock);

    // A new, empty, growable MemoryFile.
    virtual IOutputFile* createMemoryWriteFile(const stringw& name, s32 chunkSize);

    // A file that writes into the caller's block and never grows it; null for
    // a null block.
    virtual IOutputFile* createMemoryWriteFile(void* block, s32 size, const stringw& name, bool freesBlock);

    // A disk file, appended to or created afresh; null when it cannot be
    // opened.
    virtual IOutputFile* createWriteFile(const stringw& path, bool append);

    // Mounts file with the first loader that recognises its bytes; the
    // caller's reference stays the caller's. Null for a null file, null and a
    // log line when no loader fits. The file system owns the archive: the
    // result is borrowed.
    virtual IMountedArchive* addArchive(IInputFile* file, const char* password);

    // Mounts path with a loader that accepts its name, else by the content of
    // the file createReadFile finds. Null and a log line on failure; the
    // result is borrowed.
    virtual IMountedArchive* addArchive(const stringw& path, const char* password);

    // Unmounts archive and hands the file system's reference to the caller to
    // release. False, with nothing changed, when it is not mounted.
    virtual bool removeArchive(IMountedArchive* archive);

    virtual u32 getArchiveCount() const;
    // Borrowed; null for an index out of range.
    virtual IMountedArchive* getArchive(u32 index) const;

    // Adds loader last, adopting the caller's reference; null is ignored.
    virtual void addArchiveLoader(IArchiveOpener* loader);

    // A reader over the whole file; null for a null file.
    virtual XmlReader* createXmlReader(IInputFile* file);
    // A reader over the file createReadFile finds; null when none.
    virtual XmlReader* createXmlReader(const stringw& path);

    // Holds a reference to file; with a null file the writer discards all.
    virtual XmlWriter* createXmlWriter(IOutputFile* file);
    // A writer to a new disk file on path; null when it cannot be created.
    virtual XmlWriter* createXmlWriter(const stringw& path);

    // The data folders; empty when not set.
    virtual void setUserDataFolder(const stringw& path);
    virtual stringw getUserDataFolder();
    virtual void setCommonDataFolder(const stringw& path);
    virtual stringw getCommonDataFolder();
    virtual void setCacheFolder(const stringw& path);
    virtual stringw getCacheFolder();

    // Tries after which makeUniqueFileName gives up.
    static constexpr u32 kUniqueNameTries = 1000;

private:
    // The first archive that a loader makes from file, probing by content.
    IMountedArchive* createArchiveByContent(IInputFile* file, const char* password);
    void logArchiveFailure(const stringw& name) const;

    RandomGenerator* m_random;
    array<IArchiveOpener*> m_loaders;
    array<IMountedArchive*> m_archives;
    stringw m_userDataFolder;
    stringw m_commonDataFolder;
    stringw m_cacheFolder;
};

} // namespace qe
