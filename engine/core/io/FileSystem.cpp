/*
 * Resolves reads against the disk first and then the mounted archives in mount order, and builds
 * disk, memory and XML readers and writers over those files. Archives are mounted by trying the
 * registered loaders in order, first by name and then by probing a file's bytes. The file system
 * holds one reference to each loader and each mounted archive and drops them when destroyed.
 * Whole-file saves go to a sibling file named with kSavingSuffix, which replaces the target only
 * after its size is checked. Unique names come from the random generator and are checked against
 * the disk only.
 */
#include "engine/core/io/FileSystem.h"

#include "engine/core/archive/FolderArchiveLoader.h"
#include "engine/core/archive/PackedArchiveLoader.h"
#include "engine/core/archive/ZipArchiveLoader.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/DiskReadFile.h"
#include "engine/core/io/DiskWriteFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/math/RandomGenerator.h"
#include "engine/core/system/Logger.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/platform/OsFile.h"

#include <cstdio>

namespace qe {

namespace {

// Bytes moved at a time from memory to disk by writeWholeFile.
constexpr s32 kCopyBlockSize = 16 * 1024;

} // namespace

FileSystem::FileSystem(RandomGenerator* random) : m_random(random)
{
    // The packed loader comes first: the game's content is a packed archive.
    m_loaders.push_back(new PackedArchiveLoader(this));
    m_loaders.push_back(new ZipArchiveLoader(this));
    m_loaders.push_back(new FolderArchiveLoader());
}

FileSystem::~FileSystem()
{
    // Archives are released before loaders, so no archive outlives the file system's hold on the
    // loader that made it.
    for (IMountedArchive* archive : m_archives)
        archive->release();
    for (IArchiveOpener* loader : m_loaders)
        loader->release();
}

bool FileSystem::fileExists(const stringw& path, bool alsoInArchives)
{
    // Existence on disk means the file opens for reading; the stream is closed at once.
    if (std::FILE* stream = os::openFile(path, "rb")) {
        std::fclose(stream);
        return true;
    }
    if (alsoInArchives) {
        // An index of -1 from findFile means the archive lacks the name.
        for (IMountedArchive* archive : m_archives)
            if (archive->findFile(path) != -1)
                return true;
    }
    return false;
}

bool FileSystem::removeFile(const stringw& path)
{
    return os::removeFile(path);
}

bool FileSystem::renameFile(const stringw& oldPath, const stringw& newPath)
{
    return os::renameFile(oldPath, newPath);
}

bool FileSystem::replaceFile(const stringw& source, const stringw& target)
{
    return os::replaceFile(source, target);
}

bool FileSystem::writeWholeFile(const stringw& path, MemoryFile& content)
{
    const stringw saving = path + kSavingSuffix;
    IOutputFile* file = createWriteFile(saving, false);
    if (!file)
        return false;
    // Content is read from its start whatever its position was; a failed seek skips the copy and
    // ends in cleanup.
    bool written = content.seek(0);
    u8 block[kCopyBlockSize];
    // The loop stops at the end of content, where read returns 0, or at the first short write.
    for (s32 count = 0; written && (count = content.read(block, kCopyBlockSize)) > 0;)
        written = file->write(block, count) == count;
    file->release();
    // Measured once closed: a full disk may only show with the last bytes.
    if (written) {
        IInputFile* check = createReadFile(saving);
        // Compared with content's size, so a file that stayed short, or one that cannot be
        // reopened, counts as failed.
        written = check && check->getSize() == content.getSize();
        if (check)
            check->release();
    }
    if (written && replaceFile(saving, path))
        return true;
    // Reached on any failure after the saving file was created; the old file at path is left as it
    // was.
    removeFile(saving);
    return false;
}

stringw FileSystem::makeUniqueFileName(const stringw& folder, const stringw& prefix)
{
    if (!m_random)
        return stringw();
    // An empty folder means the working folder, not the root.
    const stringw base = folder.empty() ? stringw() : folder + "/";
    for (u32 attempt = 0; attempt < kUniqueNameTries; ++attempt) {
        char digits[8];
        // %06u pads the draw to six digits, e.g. 42 becomes "000042"; the 8-byte buffer holds
        // those six plus the terminator.
        std::snprintf(digits, sizeof(digits), "%06u", static_cast<unsigned>(m_random->next() % 999999u));
        const stringw candidate = prefix + digits;
        // Only the disk is checked, so a name that exists just inside an archive can still be
        // returned.
        if (!fileExists(base + candidate, false))
            return candidate;
    }
    return stringw();
}

IInputFile* FileSystem::createReadFile(const stringw& path)
{
    // Disk wins: a loose file shadows an archive entry of the same name.
    if (IInputFile* file = DiskReadFile::create(path))
        return file;
    for (IMountedArchive* archive : m_archives)
        if (IInputFile* file = archive->openFile(path))
            return file;
    return nullptr;
}

IInputFile* FileSystem::createMemoryReadFile(void* block, s32 size, const stringw& name, bool freesBlock)
{
    // The size is not checked here; BufferReadFile turns a negative size into an empty file.
    if (!block)
        return nullptr;
    return new BufferReadFile(block, size, name, freesBlock);
}

IOutputFile* FileSystem::createMemoryWriteFile(const stringw& name, s32 chunkSize)
{
    // MemoryFile raises a chunk size below 1 to 1.
    return new MemoryFile(name, chunkSize);
}

IOutputFile* FileSystem::createMemoryWriteFile(void* block, s32 size, const stringw& name, bool freesBlock)
{
    if (!block)
        return nullptr;
    return new BufferReadFile(block, size, name, freesBlock);
}

IOutputFile* FileSystem::createWriteFile(const stringw& path, bool append)
{
    return DiskWriteFile::create(path, append);
}

IMountedArchive* FileSystem::createArchiveByContent(IInputFile* file, const char* password)
{
    for (IArchiveOpener* loader : m_loaders) {
        // Rewound before each probe because an earlier loader's probe or failed create may have
        // moved the position.
        file->seek(0, false);
        if (!loader->probe(file))
            continue;
        // Rewound again because probing read from the file.
        file->seek(0, false);
        if (IMountedArchive* archive = loader->createFromFile(file, password))
            return archive;
    }
    return nullptr;
}

void FileSystem::logArchiveFailure(const stringw& name) const
{
    // Logged as wide text so that a non-ASCII path reaches the log intact.
    logLine(LogLevel::ERR, "Could not create archive for: ", name);
}

IMountedArchive* FileSystem::addArchive(IInputFile* file, const char* password)
{
    if (!file)
        return nullptr;
    IMountedArchive* archive = createArchiveByContent(file, password);
    if (!archive) {
        logArchiveFailure(file->getFileName());
        return nullptr;
    }
    // Appended, so this archive is searched after every archive mounted before it.
    m_archives.push_back(archive);
    return archive;
}

IMountedArchive* FileSystem::addArchive(const stringw& path, const char* password)
{
    IMountedArchive* archive = nullptr;
    // Name-based loaders are tried first; the first that both accepts the name and creates an
    // archive wins.
    for (IArchiveOpener* loader : m_loaders) {
        if (!loader->canLoadByName(path))
            continue;
        archive = loader->createFromName(path, password);
        if (archive)
            break;
    }
    if (!archive) {
        // Content probing is the fallback, over whatever createReadFile finds, disk or an earlier
        // mounted archive.
        if (IInputFile* file = createReadFile(path)) {
            archive = createArchiveByContent(file, password);
            // This function's reference to file is dropped whether or not an archive was made.
            file->release();
        }
    }
    if (!archive) {
        logArchiveFailure(path);
        return nullptr;
    }
    m_archives.push_back(archive);
    return archive;
}

bool FileSystem::removeArchive(IMountedArchive* archive)
{
    const s32 index = m_archives.linearSearch(archive);
    if (index < 0)
        return false;
    // The array entry goes without a release; the reference passes to the caller as the header
    // states.
    m_archives.erase(static_cast<u32>(index));
    return true;
}

u32 FileSystem::getArchiveCount() const
{
    return m_archives.size();
}

IMountedArchive* FileSystem::getArchive(u32 index) const
{
    return index < m_archives.size() ? m_archives[index] : nullptr;
}

void FileSystem::addArchiveLoader(IArchiveOpener* loader)
{
    // Appended after the built-in loaders, so it is consulted only when none of them succeeds
    // first.
    if (loader)
        m_loaders.push_back(loader);
}

XmlReader* FileSystem::createXmlReader(IInputFile* file)
{
    if (!file)
        return nullptr;
    return new XmlReader(file);
}

XmlReader* FileSystem::createXmlReader(const stringw& path)
{
    IInputFile* file = createReadFile(path);
    if (!file)
        return nullptr;
    XmlReader* reader = new XmlReader(file);
    file->release();
    return reader;
}

XmlWriter* FileSystem::createXmlWriter(IOutputFile* file)
{
    return new XmlWriter(file);
}

XmlWriter* FileSystem::createXmlWriter(const stringw& path)
{
    IOutputFile* file = createWriteFile(path, false);
    if (!file)
        return nullptr;
    XmlWriter* writer = new XmlWriter(file);
    // Once the writer holds its own reference, dropping this one leaves the writer as the file's
    // only holder.
    file->release();
    return writer;
}

void FileSystem::setUserDataFolder(const stringw& path)
{
    // Stored as given; no separator is added or checked.
    m_userDataFolder = path;
}

stringw FileSystem::getUserDataFolder()
{
    return m_userDataFolder;
}

void FileSystem::setCommonDataFolder(const stringw& path)
{
    m_commonDataFolder = path;
}

stringw FileSystem::getCommonDataFolder()
{
    return m_commonDataFolder;
}

void FileSystem::setCacheFolder(const stringw& path)
{
    m_cacheFolder = path;
}

stringw FileSystem::getCacheFolder()
{
    return m_cacheFolder;
}

} // namespace qe
