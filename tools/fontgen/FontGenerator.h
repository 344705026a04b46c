#pragma once

// The font generator: rasterises a TrueType font with FreeType into the
// engine's bitmap font form, a ".qfnt" file with glyphs, kerning pairs and
// PNG pages (power-of-two sides) beside it. Native builds only.

#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

#include <string>
#include <vector>

namespace qe {

struct FontGeneratorOptions
{
    stringw fontFile;
    stringw output; // the ".qfnt" file; pages are its stem + "_N.png"
    u32 pixelSize = 16;
    u32 firstCharacter = 32; // inclusive range, 16-bit units only
    u32 lastCharacter = 126;
    u32 maxPageSide = 256;
    u32 padding = 1;
};

// What the generator made, for reports and tests.
struct FontGeneratorResult
{
    u32 glyphs = 0;
    u32 kerningPairs = 0;
    u32 pages = 0;
    s32 lineHeight = 0;
};

bool generateFont(const FontGeneratorOptions& options, FontGeneratorResult& result, std::string& error);

// The command line after the program name:
//   FONT.ttf OUTPUT.qfnt [--size PX] [--chars FIRST-LAST] [--max-size N] [--padding N]
// Returns 0 done, 1 failed, 2 usage error.
int runFontGenerator(const std::vector<std::string>& arguments, std::string& output, std::string& error);

} // namespace qe
