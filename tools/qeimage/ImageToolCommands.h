#pragma once

// The commands of the qeimage tool, apart from its command line so that
// tests can run them:
//
//   qimg <in> <out> [--color raw|png|jpeg] [--alpha none|raw|png|jpeg]
//        [--format A1R5G5B5|A4R4G4B4|R5G6B5|R8G8B8|A8R8G8B8] [--quality N]
//        [--flag] [--trim] [--version N]
//   jpga <in> <out> [--quality N] [--alpha-quality N]
//   info <file>
//   seeds <folder>
//
// Input pictures are PNG or JPEG files (anything the engine loads). qimg
// defaults to a PNG colour part, no alpha part, A8R8G8B8 and the newest
// version; --trim cuts the transparent border off and stores it as margins.
// info loads a file through the engine and describes the image. seeds writes
// the image fuzzer's seed corpus: small pictures in every format variant.

#include <string>
#include <vector>

namespace qe {

// What a command has to say, as UTF-8 lines ending in "\n".
struct ImageToolReport
{
    std::string out;
    std::string err;
};

// Exit status of the tool.
enum class ImageToolStatus : int
{
    Done = 0,
    Failed = 1,
    Usage = 2,
};

// arguments: the command and its arguments, without the program's name.
ImageToolStatus runImageTool(const std::vector<std::string>& arguments, ImageToolReport& report);

// The seed corpus: file name and bytes of each seed.
std::vector<std::pair<std::string, std::string>> makeImageSeeds();

} // namespace qe
