/*
 * Implements the archive tool's three commands. packFolder gathers the files below a folder, sorts
 * them by name, checks every name, and streams each file through PackedArchiveWriter. listArchive
 * prints each entry's name and size, and verifyArchive opens every entry and checks its name
 * lookup and the number of bytes it reads. All messages are appended to report.out or report.err,
 * each command returns true on success, and packFolder deletes its output when it fails after
 * creating it.
 */
#include "tools/qcapack/PackerCommands.h"

#include "engine/core/archive/PackedArchive.h"
#include "engine/core/io/DiskReadFile.h"
#include "engine/core/io/DiskWriteFile.h"
#include "engine/core/text/Utf8.h"
#include "engine/platform/OsFile.h"
#include "engine/platform/OsPath.h"
#include "tools/qcapack/PackedArchiveWriter.h"

#include <memory>

namespace qe {

namespace {

// Deeper than any asset tree; stops a loop of linked folders.
constexpr u32 kMaxFolderDepth = 64;

// Copies exactly size bytes of the UTF-8 form, so the result does not stop at the first zero byte.
std::string utf8(const stringw& text)
{
    const string bytes = toUtf8(text);
    return std::string(bytes.c_str(), bytes.size());
}

// Ordered by name alone, so sorting gives the order the entries take in the archive.
struct SourceFile
{
    stringw name; // relative, "/" between folders
    stringw path; // as the OS takes it

    bool operator<(const SourceFile& other) const { return name < other.name; }
};

// Recursively appends the files below folder, naming each one prefix plus its path with "/"
// between parts. The recursive call comes before "&& ok" so that it still runs after an earlier
// subfolder has failed, letting every unreadable folder be reported.
bool collectFiles(const stringw& folder, const stringw& prefix, u32 depth, const stringw& skipPath,
                  array<SourceFile>& files, PackerReport& report)
{
    if (depth > kMaxFolderDepth) {
        report.err += "error: folders nested too deeply at " + utf8(folder) + "\n";
        return false;
    }
    array<os::FolderItem> items;
    if (!os::listFolder(folder, items)) {
        report.err += "error: cannot read folder " + utf8(folder) + "\n";
        return false;
    }
    bool ok = true;
    for (const os::FolderItem& item : items) {
        const stringw path = folder + "/" + item.name;
        const stringw name = prefix + item.name;
        if (item.isFolder) {
            ok = collectFiles(path, name + "/", depth + 1, skipPath, files, report) && ok;
            continue;
        }
        // skipPath is the full path of the archive being written, so an archive placed inside the
        // folder it packs is not packed into itself. An empty skipPath skips nothing.
        if (!skipPath.empty() && os::getFullPath(path) == skipPath)
            continue;
        SourceFile file;
        file.name = name;
        file.path = path;
        files.push_back(file);
    }
    return ok;
}

// The archive, or null with an error in the report.
PackedArchive* openArchive(const stringw& path, const char* password, PackerReport& report)
{
    // The disk file's local reference is released right after PackedArchive::create, whether or
    // not create succeeded.
    IInputFile* file = DiskReadFile::create(path);
    if (!file) {
        report.err += "error: cannot open " + utf8(path) + "\n";
        return nullptr;
    }
    PackedArchive* archive = PackedArchive::create(file, password);
    file->release();
    if (!archive)
        report.err += "error: " + utf8(path) + " is not a packed archive, is damaged, or the password is wrong\n";
    return archive;
}

} // namespace

bool packFolder(const stringw& folder, const stringw& archivePath, const char* password, PackerReport& report)
{
    if (!os::isFolder(folder)) {
        report.err += "error: " + utf8(folder) + " is not a folder\n";
        return false;
    }
    array<SourceFile> files;
    // The archive path is compared as a full path, because collectFiles compares the full path of
    // each file against it.
    if (!collectFiles(folder, stringw(), 0, os::getFullPath(archivePath), files, report))
        return false;
    // Sorting makes the archive's order independent of the order in which the OS lists folders.
    files.sort();

    // Every name is checked before anything is written.
    bool namesOk = true;
    // Every bad name is reported before the command gives up, rather than only the first.
    for (const SourceFile& file : files) {
        if (!PackedArchiveWriter::isPackableName(file.name)) {
            report.err += "error: cannot store the name " + utf8(file.name) +
                          " (absolute, \"..\", drive letter, backslash or a character above U+00FF)\n";
            namesOk = false;
        }
    }
    if (!namesOk)
        return false;

    IOutputFile* out = DiskWriteFile::create(archivePath, false);
    if (!out) {
        report.err += "error: cannot create " + utf8(archivePath) + "\n";
        return false;
    }
    bool ok = true;
    {
        PackedArchiveWriter writer(out, password);
        for (const SourceFile& file : files) {
            IInputFile* source = DiskReadFile::create(file.path);
            if (!source) {
                report.err += "error: cannot read " + utf8(file.path) + "\n";
                ok = false;
                break;
            }
            const PackedArchiveWriter::Result result = writer.addEntry(file.name, source);
            source->release();
            // An empty file is a warning and the file is left out, while the rest of the pack goes
            // on.
            if (result == PackedArchiveWriter::Result::Empty) {
                report.err += "warning: skipping empty file " + utf8(file.name) + "\n";
                continue;
            }
            if (result != PackedArchiveWriter::Result::Added) {
                // A size limit and a write failure get different messages. Either one stops the
                // loop, and finish is then not called.
                report.err += result == PackedArchiveWriter::Result::TooLarge
                                  ? "error: the archive would reach 2 GiB at " + utf8(file.name) + "\n"
                                  : "error: writing " + utf8(archivePath) + " failed at " + utf8(file.name) + "\n";
                ok = false;
                break;
            }
        }
        if (ok && !writer.finish()) {
            report.err += "error: writing " + utf8(archivePath) + " failed\n";
            ok = false;
        }
        // The count comes from the writer, so it leaves out any empty files that were skipped.
        if (ok)
            report.out += "packed " + std::to_string(writer.getEntryCount()) + " entries into " + utf8(archivePath) + "\n";
    }
    out->release();
    // Any failure after the file was created deletes it, so no archive with a zeroed header is
    // left on disk.
    if (!ok)
        os::removeFile(archivePath);
    return ok;
}

bool listArchive(const stringw& archivePath, const char* password, PackerReport& report)
{
    PackedArchive* archive = openArchive(archivePath, password, report);
    if (!archive)
        return false;
    for (u32 i = 0; i < archive->getFileCount(); ++i) {
        const ArchiveEntry* entry = archive->getEntry(i);
        // Prints one line per entry, in table order: the name, a tab, then the data size in bytes.
        report.out += utf8(entry->name) + "\t" + std::to_string(entry->dataSize) + "\n";
    }
    archive->release();
    return true;
}

bool verifyArchive(const stringw& archivePath, const char* password, PackerReport& report)
{
    PackedArchive* archive = openArchive(archivePath, password, report);
    if (!archive)
        return false;
    bool ok = true;
    std::unique_ptr<u8[]> piece(new u8[64 * 1024]);
    // Each entry goes through every check and the loop carries on after a failure, so one run
    // reports all problems. An entry that does not open skips only the length check.
    for (u32 i = 0; i < archive->getFileCount(); ++i) {
        const ArchiveEntry* entry = archive->getEntry(i);
        const std::string name = utf8(entry->name);
        if (!PackedArchiveWriter::isPackableName(entry->name)) {
            report.err += "error: entry " + std::to_string(i) + " has a name the packer would refuse: " + name + "\n";
            ok = false;
        }
        const s32 found = archive->findFile(entry->name);
        // Lookup by name must find an entry with the same name. Only the name is compared, so a
        // match at another index with the same name still passes.
        if (found < 0 || archive->getEntry(static_cast<u32>(found))->name != entry->name) {
            report.err += "error: entry " + name + " is not found by its name\n";
            ok = false;
        }
        IInputFile* file = archive->openFile(i);
        if (!file) {
            report.err += "error: entry " + name + " does not open" +
                          (entry->dataSize == 0 ? " (it is empty)\n" : "\n");
            ok = false;
            continue;
        }
        u64 total = 0;
        // Reads until read returns zero or less, counting the bytes, so both the entry's stated
        // size and the bytes it actually yields are checked.
        for (;;) {
            const s32 count = file->read(piece.get(), 64 * 1024);
            if (count <= 0)
                break;
            total += static_cast<u64>(count);
        }
        if (file->getSize() != static_cast<s32>(entry->dataSize) || total != entry->dataSize) {
            report.err += "error: entry " + name + " reads " + std::to_string(total) + " bytes, not " +
                          std::to_string(entry->dataSize) + "\n";
            ok = false;
        }
        file->release();
    }
    // The count is read before the archive is released, because the report line needs it
    // afterwards.
    const u32 count = archive->getFileCount();
    archive->release();
    if (ok)
        report.out += "verified " + std::to_string(count) + " entries of " + utf8(archivePath) + "\n";
    return ok;
}

} // namespace qe
