// Packed asset archives over arbitrary bytes, mounted both unscrambled and
// with the seeds' password: the header and table checks, then every entry
// found, opened and read, by index and by name.

#include "engine/core/archive/PackedArchiveLoader.h"
#include "engine/core/io/BufferReadFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The password that tools/make-archive-seeds.py packs the scrambled seeds with.
constexpr const char* kSeedPassword = "fz";

std::size_t readArchive(qe::IMountedArchive* archive)
{
    std::size_t sink = 0;
    qe::u8 piece[4096];
    for (qe::u32 i = 0; i <= archive->getFileCount(); ++i) {
        if (qe::IInputFile* opened = archive->openFile(i)) {
            while (const qe::s32 count = opened->read(piece, sizeof(piece)))
                sink += static_cast<std::size_t>(count);
            opened->release();
        }
        const qe::ArchiveEntry* entry = archive->getEntry(i);
        if (!entry)
            continue;
        sink += static_cast<std::size_t>(archive->findFile(entry->name));
        if (qe::IInputFile* opened = archive->openFile(entry->name)) {
            sink += static_cast<std::size_t>(opened->getSize());
            opened->release();
        }
    }
    return sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    // A block of exactly the input's size, so that reading past it is caught.
    qe::u8* block = new qe::u8[size ? size : 1];
    if (size)
        std::memcpy(block, data, size);
    qe::IInputFile* file = new qe::BufferReadFile(block, static_cast<qe::s32>(size), qe::stringw(u"fuzz.qca"), true);

    qe::PackedArchiveLoader* loader = new qe::PackedArchiveLoader(nullptr);
    std::size_t sink = loader->probe(file) ? 1 : 0;
    for (const char* password : {static_cast<const char*>(nullptr), kSeedPassword}) {
        if (qe::IMountedArchive* archive = loader->createFromFile(file, password)) {
            sink += readArchive(archive);
            archive->release();
        }
    }
    loader->release();
    file->release();
    // Keeps the reads from being optimised away.
    static volatile std::size_t total = 0;
    total = total + sink;
    return 0;
}
