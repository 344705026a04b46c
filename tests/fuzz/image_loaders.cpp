// Image files over arbitrary bytes: every loader of the registry (PNG, JPEG,
// JPEG with alpha, combined image) on its own, then the registry's choice by
// probing. Each image that comes out is read at its last pixel and, when
// small, written back as PNG and JPEG.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/system/Logger.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoader.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "engine/video/image/ImageWriter.h"

#include <cstddef>
#include <cstdint>

namespace {

// Broken files log a line each; the fuzzer has no use for them.
void dropLine(const char*, qe::u32, void*)
{
}

void exercise(qe::Image* image)
{
    if (!image)
        return;
    if (image->getWidth() > 0 && image->getHeight() > 0)
        image->getPixel(image->getWidth() - 1, image->getHeight() - 1);
    if (image->getSize().getArea() <= 64 * 64) {
        const qe::ImageLoaderRegistry& registry = qe::getImageLoaderRegistry();
        for (qe::u32 i = 0; i < registry.getWriterCount(); ++i) {
            const qe::RefPtr<qe::MemoryFile> out = qe::makeRef<qe::MemoryFile>(qe::stringw("out.bin"), 4096);
            registry.getWriter(i)->write(out.get(), image, 50);
        }
    }
    image->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;
    static const bool quiet = (qe::Logger::setOutput(&dropLine, nullptr), true);
    (void)quiet;
    const qe::ImageLoaderRegistry& registry = qe::getImageLoaderRegistry();
    void* bytes = const_cast<std::uint8_t*>(data);
    const qe::s32 length = static_cast<qe::s32>(size);

    for (qe::u32 i = 0; i < registry.getLoaderCount(); ++i) {
        const qe::RefPtr<qe::BufferReadFile> file =
            qe::makeRef<qe::BufferReadFile>(bytes, length, qe::stringw("fuzz.bin"), false);
        exercise(registry.getLoader(i)->load(file.get(), qe::ContentKey()));
    }
    const qe::RefPtr<qe::BufferReadFile> file =
        qe::makeRef<qe::BufferReadFile>(bytes, length, qe::stringw("fuzz.bin"), false);
    exercise(registry.load(file.get(), qe::ContentKey()));
    return 0;
}
