#pragma once

// Writes combined images (".qimg") in every shape the engine loads: colour
// and alpha parts raw, PNG or JPEG, any colour format, the flag, trimmed
// margins and the older versions.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/math/RectInt.h"
#include "engine/video/image/codecs/QimgTrailer.h"
#include "engine/video/image/ColorFormat.h"

#include <string>

namespace qe {

class Image;

struct QimgOptions
{
    QimgPartType colorType = QimgPartType::Png;
    QimgPartType alphaType = QimgPartType::None;
    ColorFormat format = ColorFormat::A8R8G8B8;
    u16 version = QimgTrailer::kNewestVersion;
    bool flag = false;
    // Stored whatever the version; loaded only from the margin version on.
    vector2di marginBefore;
    vector2di marginAfter;
    s32 quality = 90; // of JPEG parts
};

// The picture (read pixel by pixel, any format) as a combined-image file.
// The colour part holds the colour, and its alpha too when there is no alpha
// part; a PNG or JPEG alpha part holds the alpha as grey, a raw one as
// A8R8G8B8 pixels (so raw alpha needs that format). Empty, with error set,
// when the options do not fit together or an encoder fails.
std::string makeQimg(const Image& picture, const QimgOptions& options, std::string& error);

// The picture without its fully transparent border, and the border's widths
// (left and top, right and bottom). A picture with no visible pixel keeps
// one pixel.
struct TrimmedPicture
{
    RefPtr<Image> picture;
    vector2di marginBefore;
    vector2di marginAfter;
};
TrimmedPicture trimTransparentMargins(const Image& picture);

} // namespace qe
