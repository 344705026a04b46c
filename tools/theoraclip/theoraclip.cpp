// theoraclip: writes the seed clips of the video player's fuzzer.
//
//   theoraclip seeds DIR

#include "tools/theoraclip/TheoraClipWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Flat Y, Cb, Cr colours: plain uses all three frames, and vorbis-first keeps the first two.
const qe::ClipColor kColors[] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}};

// The stream is checked after close, so a failed write or close is reported. Empty bytes also
// count as failure, which catches a spec the encoder refused.
bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out || bytes.empty()) {
        std::fprintf(stderr, "theoraclip: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeSeeds(const std::string& folder)
{
    qe::TheoraClipSpec plain;
    plain.width = 16;
    plain.height = 16;
    plain.flatFrames.assign(std::begin(kColors), std::end(kColors));

    qe::TheoraClipSpec vorbisFirst = plain;
    vorbisFirst.flatFrames.resize(2);
    vorbisFirst.audio = qe::ClipAudio::BeforeVideo;

    qe::TheoraClipSpec offset444 = plain;
    offset444.width = 20;
    offset444.height = 12;
    offset444.offsetX = 2;
    offset444.offsetY = 3;
    offset444.chroma = qe::ClipChroma::Full444;
    offset444.fpsNumerator = 30000;
    offset444.fpsDenominator = 1001;

    // Clearing flatFrames switches to four frames of the moving pattern.
    qe::TheoraClipSpec moving = plain;
    moving.flatFrames.clear();
    moving.frameCount = 4;
    moving.quality = 20;
    moving.chroma = qe::ClipChroma::Half422;

    const qe::TheoraClip plainClip = qe::writeTheoraClip(plain);
    // Cut inside the last header page.
    const std::string cut = plainClip.bytes.substr(0, plainClip.headersEnd - 200);
    // The && chain stops at the first file that fails.
    return writeFile(folder + "/plain.ogv", plainClip.bytes) &&
           writeFile(folder + "/vorbis-first.ogv", qe::writeTheoraClip(vorbisFirst).bytes) &&
           writeFile(folder + "/offset-444.ogv", qe::writeTheoraClip(offset444).bytes) &&
           writeFile(folder + "/moving-422.ogv", qe::writeTheoraClip(moving).bytes) &&
           writeFile(folder + "/cut-headers.ogv", cut);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes are 0 on success, 1 when a file fails, and 2 for a usage error.
    if (argc == 3 && std::strcmp(argv[1], "seeds") == 0)
        return writeSeeds(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: theoraclip seeds DIR\n");
    return 2;
}
