// The video player over arbitrary bytes: the header search and decoder set-up,
// then, for frames of a modest size, the first frames at a few clock steps
// converted into both image formats, and a rewind.

#include "engine/audio/video/VideoPlayer.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/video/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Larger frames decode slowly under the sanitizers; their headers are still read.
constexpr qe::u64 kMaxDecodedArea = 256 * 256;
constexpr qe::u32 kSteps[] = {1, 40, 0, 1000, 17, 40};

void playSome(qe::VideoPlayer& player)
{
    const qe::size2du size = player.getCodedSize();
    if (size.getArea() > kMaxDecodedArea)
        return;
    const qe::RefPtr<qe::Image> argb = qe::makeRef<qe::Image>(qe::ContentKey(), qe::ColorFormat::A8R8G8B8, size);
    const qe::RefPtr<qe::Image> rgb = qe::makeRef<qe::Image>(qe::ContentKey(), qe::ColorFormat::R8G8B8, size);
    for (const qe::u32 step : kSteps) {
        if (player.advance(step)) {
            player.copyFrameTo(argb.get());
            player.copyFrameTo(rgb.get());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    // A block of exactly the input's size, so that reading past it is caught.
    qe::u8* block = new qe::u8[size ? size : 1];
    if (size)
        std::memcpy(block, data, size);
    const qe::RefPtr<qe::BufferReadFile> file =
        qe::makeRef<qe::BufferReadFile>(block, static_cast<qe::s32>(size), qe::stringw(u"fuzz.ogv"), true);

    qe::VideoPlayer player;
    if (player.open(file.get())) {
        playSome(player);
        if (player.rewind())
            playSome(player);
    }
    return 0;
}
