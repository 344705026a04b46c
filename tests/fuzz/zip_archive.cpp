// Zip archives over arbitrary bytes: the scan of the local headers (and of
// the central directory for entries with a data descriptor), then every
// entry found, opened and read, by index and by name.

#include "engine/core/archive/ZipArchiveLoader.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/system/Logger.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Damaged entries log a line each; the fuzzer has no use for them.
void dropLine(const char*, qe::u32, void*)
{
}

// Reads the whole file in small steps, with a seek back to the start.
std::size_t drain(qe::IInputFile* file)
{
    std::size_t total = 0;
    qe::u8 piece[4096];
    for (int pass = 0; pass < 2; ++pass) {
        while (const qe::s32 count = file->read(piece, sizeof(piece)))
            total += static_cast<std::size_t>(count);
        file->seek(0);
    }
    return total + static_cast<std::size_t>(file->getSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A deflated entry may inflate to kMaxDeflateRatio times the input: keep
    // the input small.
    if (size > 64 * 1024)
        return 0;
    static const bool quiet = (qe::Logger::setOutput(&dropLine, nullptr), true);
    (void)quiet;

    // A block of exactly the input's size, so that reading past it is caught.
    qe::u8* block = new qe::u8[size ? size : 1];
    if (size)
        std::memcpy(block, data, size);
    qe::IInputFile* file = new qe::BufferReadFile(block, static_cast<qe::s32>(size), qe::stringw(u"fuzz.zip"), true);

    qe::ZipArchiveLoader* loader = new qe::ZipArchiveLoader(nullptr);
    std::size_t sink = loader->probe(file) ? 1 : 0;
    qe::IMountedArchive* archive = loader->createFromFile(file, nullptr);
    file->release();
    loader->release();
    if (!archive)
        return 0;

    for (qe::u32 i = 0; i <= archive->getFileCount(); ++i) {
        const qe::ArchiveEntry* entry = archive->getEntry(i);
        if (qe::IInputFile* opened = archive->openFile(i)) {
            sink += drain(opened);
            opened->release();
        }
        if (!entry)
            continue;
        sink += static_cast<std::size_t>(archive->findFile(entry->name));
        sink += entry->folder.size();
        if (qe::IInputFile* opened = archive->openFile(entry->name)) {
            sink += drain(opened);
            opened->release();
        }
    }
    archive->release();
    // Keeps the reads from being optimised away.
    static volatile std::size_t total = 0;
    total = total + sink;
    return 0;
}
