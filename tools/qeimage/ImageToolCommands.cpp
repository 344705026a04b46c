/*
 * Implements the qeimage commands: runImageTool dispatches on the first argument to qimg, jpga,
 * info or seeds, and each of those receives the full argument list, command name included.
 * Commands split their options with splitArguments and check values with the parse helpers, load
 * input through the engine's image loader registry, encode with makeQimg or makeJpga and write
 * with writeFile. Messages accumulate in report.err; bad arguments give Usage, while load, encode
 * and write problems give Failed. makeImageSeeds builds a fixed set of fuzzer seed files from one
 * 8 x 8 picture, using the engine's writers for the ordinary shapes and the fixture encoders for
 * the rest.
 */
#include "tools/qeimage/ImageToolCommands.h"

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/io/DiskReadFile.h"
#include "engine/core/io/DiskWriteFile.h"
#include "engine/core/text/Utf8.h"
#include "engine/platform/OsFile.h"
#include "engine/video/image/codecs/JpegImageWriter.h"
#include "engine/video/image/codecs/PngImageWriter.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "tools/qeimage/FixtureEncoders.h"
#include "tools/qeimage/JpgaWriter.h"
#include "tools/qeimage/QimgWriter.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <png.h>

namespace qe {

namespace {

// parseFormat and runInfo convert between an index here and a ColorFormat by casting, so this
// order must match the enumerators' values.
const char* const kFormatNames[] = {"A1R5G5B5", "A4R4G4B4", "R5G6B5", "R8G8B8", "A8R8G8B8"};

stringw path(const std::string& text)
{
    return fromUtf8(text.c_str(), static_cast<u32>(text.size()));
}

// Returns null, with the reason added to report.err, both when the file cannot be opened and when
// no loader accepts it.
RefPtr<Image> loadPicture(const std::string& file, ImageToolReport& report)
{
    const RefPtr<IInputFile> input = RefPtr<IInputFile>::adopt(DiskReadFile::create(path(file)));
    if (!input) {
        report.err += "error: cannot open " + file + "\n";
        return nullptr;
    }
    RefPtr<Image> picture = RefPtr<Image>::adopt(getImageLoaderRegistry().load(input.get(), ContentKey()));
    if (!picture)
        report.err += "error: cannot load " + file + " as an image\n";
    return picture;
}

// Fails, with a message, when the file cannot be created or fewer bytes are written than given.
bool writeFile(const std::string& file, const std::string& bytes, ImageToolReport& report)
{
    const RefPtr<IOutputFile> output = RefPtr<IOutputFile>::adopt(DiskWriteFile::create(path(file), false));
    if (!output || output->write(bytes.data(), static_cast<s32>(bytes.size())) != static_cast<s32>(bytes.size())) {
        report.err += "error: cannot write " + file + "\n";
        return false;
    }
    return true;
}

// Names must match exactly in lower case; on an unknown name type is left unchanged.
bool parsePartType(const std::string& text, QimgPartType& type)
{
    static const std::map<std::string, QimgPartType> names = {{"none", QimgPartType::None},
                                                              {"raw", QimgPartType::Raw},
                                                              {"png", QimgPartType::Png},
                                                              {"jpeg", QimgPartType::Jpeg}};
    const auto found = names.find(text);
    if (found == names.end())
        return false;
    type = found->second;
    return true;
}

bool parseFormat(const std::string& text, ColorFormat& format)
{
    for (u32 i = 0; i < 5; ++i)
        if (text == kFormatNames[i]) {
            format = static_cast<ColorFormat>(i);
            return true;
        }
    return false;
}

// strtol skips leading whitespace and accepts a sign, but *end == '\0' rejects trailing text such
// as "90x", and the explicit empty check rejects "". The range is inclusive, and an out-of-range
// strtol result is clamped to LONG_MAX or LONG_MIN, so the range check rejects it. value is
// written even when false is returned.
bool parseNumber(const std::string& text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

// The command's options and positional arguments.
struct Arguments
{
    std::vector<std::string> positional;
    std::map<std::string, std::string> values; // --name value
    std::map<std::string, bool> switches;      // --name
};

// Splits arguments by the options a command takes; false with the reason in report.
bool splitArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& valueOptions,
                    const std::vector<std::string>& switchOptions, Arguments& split, ImageToolReport& report)
{
    // Index 0 is the command name, so it is skipped.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only a "--" prefix marks an option; anything else, including a single-dash argument, is
        // positional.
        if (argument.rfind("--", 0) != 0) {
            split.positional.push_back(argument);
            continue;
        }
        const std::string name = argument.substr(2);
        // Switch names are checked before value names; a repeated option keeps its last value.
        if (std::find(switchOptions.begin(), switchOptions.end(), name) != switchOptions.end()) {
            split.switches[name] = true;
        } else if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end()) {
            if (i + 1 >= arguments.size()) {
                report.err += "error: " + argument + " needs a value\n";
                return false;
            }
            // The next argument is taken verbatim as the value, even when it starts with "--".
            split.values[name] = arguments[++i];
        } else {
            report.err += "error: unknown option " + argument + "\n";
            return false;
        }
    }
    return true;
}

ImageToolStatus usageError(ImageToolReport& report, const std::string& problem)
{
    report.err += "error: " + problem + "\n";
    return ImageToolStatus::Usage;
}

ImageToolStatus runQimg(const std::vector<std::string>& arguments, ImageToolReport& report)
{
    Arguments split;
    if (!splitArguments(arguments, {"color", "alpha", "format", "quality", "version"}, {"flag", "trim"}, split, report))
        return ImageToolStatus::Usage;
    if (split.positional.size() != 2)
        return usageError(report, "qimg takes an input and an output file");
    QimgOptions options;
    long number = 0;
    // The colour part is required, so "none" is refused for --color, while --alpha may be none.
    if (split.values.count("color") &&
        (!parsePartType(split.values["color"], options.colorType) || options.colorType == QimgPartType::None))
        return usageError(report, "--color is raw, png or jpeg");
    if (split.values.count("alpha") && !parsePartType(split.values["alpha"], options.alphaType))
        return usageError(report, "--alpha is none, raw, png or jpeg");
    if (split.values.count("format") && !parseFormat(split.values["format"], options.format))
        return usageError(report, "--format is A1R5G5B5, A4R4G4B4, R5G6B5, R8G8B8 or A8R8G8B8");
    if (split.values.count("quality")) {
        if (!parseNumber(split.values["quality"], 1, 100, number))
            return usageError(report, "--quality is 1 to 100");
        options.quality = static_cast<s32>(number);
    }
    if (split.values.count("version")) {
        if (!parseNumber(split.values["version"], 0, QimgTrailer::kNewestVersion, number))
            return usageError(report, "--version is at most " + std::to_string(QimgTrailer::kNewestVersion));
        options.version = static_cast<u16>(number);
    }
    // Any option not given keeps QimgOptions' default.
    options.flag = split.switches.count("flag") != 0;

    RefPtr<Image> picture = loadPicture(split.positional[0], report);
    if (!picture)
        return ImageToolStatus::Failed;
    // Trimming replaces the picture with its trimmed copy and hands the cut margins to makeQimg so
    // they are stored with it.
    if (split.switches.count("trim")) {
        TrimmedPicture trimmed = trimTransparentMargins(*picture);
        picture = trimmed.picture;
        options.marginBefore = trimmed.marginBefore;
        options.marginAfter = trimmed.marginAfter;
    }
    std::string error;
    // makeQimg signals failure with empty bytes and puts the reason in error.
    const std::string bytes = makeQimg(*picture, options, error);
    if (bytes.empty()) {
        report.err += "error: " + error + "\n";
        return ImageToolStatus::Failed;
    }
    return writeFile(split.positional[1], bytes, report) ? ImageToolStatus::Done : ImageToolStatus::Failed;
}

ImageToolStatus runJpga(const std::vector<std::string>& arguments, ImageToolReport& report)
{
    Arguments split;
    if (!splitArguments(arguments, {"quality", "alpha-quality"}, {}, split, report))
        return ImageToolStatus::Usage;
    if (split.positional.size() != 2)
        return usageError(report, "jpga takes an input and an output file");
    // Both qualities default to 90 when their option is absent.
    long colorQuality = 90;
    long alphaQuality = 90;
    if (split.values.count("quality") && !parseNumber(split.values["quality"], 1, 100, colorQuality))
        return usageError(report, "--quality is 1 to 100");
    if (split.values.count("alpha-quality") && !parseNumber(split.values["alpha-quality"], 1, 100, alphaQuality))
        return usageError(report, "--alpha-quality is 1 to 100");
    const RefPtr<Image> picture = loadPicture(split.positional[0], report);
    if (!picture)
        return ImageToolStatus::Failed;
    const std::string bytes = makeJpga(*picture, static_cast<s32>(colorQuality), static_cast<s32>(alphaQuality));
    if (bytes.empty()) {
        report.err += "error: could not encode " + split.positional[0] + "\n";
        return ImageToolStatus::Failed;
    }
    return writeFile(split.positional[1], bytes, report) ? ImageToolStatus::Done : ImageToolStatus::Failed;
}

ImageToolStatus runInfo(const std::vector<std::string>& arguments, ImageToolReport& report)
{
    // arguments includes the command name, so exactly one file gives a size of 2; info takes no
    // options.
    if (arguments.size() != 2)
        return usageError(report, "info takes one file");
    const RefPtr<Image> picture = loadPicture(arguments[1], report);
    if (!picture)
        return ImageToolStatus::Failed;
    // A format index of 5 or more prints "unknown"; the line reads width x height, format name,
    // flag, then the before margin's x and y and the after margin's x and y.
    const u32 format = static_cast<u32>(picture->getColorFormat());
    report.out += std::to_string(picture->getWidth()) + "x" + std::to_string(picture->getHeight()) + " " +
                  (format < 5 ? kFormatNames[format] : "unknown") + " flag " + std::to_string(picture->getFlag()) +
                  " margins " + std::to_string(picture->getMarginBefore().x) + "," +
                  std::to_string(picture->getMarginBefore().y) + "," + std::to_string(picture->getMarginAfter().x) +
                  "," + std::to_string(picture->getMarginAfter().y) + "\n";
    return ImageToolStatus::Done;
}

ImageToolStatus runSeeds(const std::vector<std::string>& arguments, ImageToolReport& report)
{
    if (arguments.size() != 2)
        return usageError(report, "seeds takes one folder");
    // If the folder cannot be made, the first writeFile reports the failure.
    os::makeFolder(path(arguments[1]));
    // The first seed that came out empty stops the command; seeds already written stay on disk.
    for (const auto& [name, bytes] : makeImageSeeds()) {
        if (bytes.empty()) {
            report.err += "error: could not make seed " + name + "\n";
            return ImageToolStatus::Failed;
        }
        if (!writeFile(arguments[1] + "/" + name, bytes, report))
            return ImageToolStatus::Failed;
    }
    return ImageToolStatus::Done;
}

// An 8 x 8 picture with a gradient, a hole of transparency and a transparent border.
RefPtr<Image> seedPicture()
{
    // The left, top and right columns get alpha 0, pixel (4, 4) gets alpha 0x40 and the rest are
    // opaque; the second and third colour arguments run from 0 to 224 in steps of 32 across x and
    // y.
    RefPtr<Image> picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(8, 8));
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x) {
            const bool border = x == 0 || y == 0 || x == 7;
            const u32 alpha = border ? 0 : (x == 4 && y == 4 ? 0x40 : 0xFF);
            picture->setPixel(x, y, color(alpha, x * 32, y * 32, 0x80));
        }
    return picture;
}

PngPicture pngSeed(int colorType, int bitDepth, u32 samplesPerPixel)
{
    PngPicture png;
    png.width = 8;
    png.height = 8;
    png.colorType = colorType;
    png.bitDepth = bitDepth;
    // Bits per row rounded up to whole bytes: a 4-bit single sample gives (32 + 7) / 8 = 4 bytes,
    // a 1-bit one gives 1, 16-bit grey gives 16 and 8-bit grey with alpha gives 16.
    const u32 rowBytes = (8 * samplesPerPixel * static_cast<u32>(bitDepth) + 7) / 8;
    for (u32 y = 0; y < 8; ++y) {
        std::vector<u8> row(rowBytes);
        for (u32 i = 0; i < rowBytes; ++i)
            row[i] = static_cast<u8>(y * 29 + i * 13);
        png.rows.push_back(row);
    }
    return png;
}

} // namespace

std::vector<std::pair<std::string, std::string>> makeImageSeeds()
{
    std::vector<std::pair<std::string, std::string>> seeds;
    const RefPtr<Image> picture = seedPicture();
    const RefPtr<Image> opaque = makeRef<Image>(ContentKey(), ColorFormat::R8G8B8, picture.get());

    seeds.emplace_back("rgba.png", writeToBytes(PngImageWriter(), *picture, 0));
    seeds.emplace_back("rgb.png", writeToBytes(PngImageWriter(), *opaque, 0));
    // A 4-bit index can take 16 values, so 16 entries are added and every pattern byte indexes a
    // real entry; tRNS covers only the first two entries, which leaves the rest opaque under PNG's
    // rules.
    PngPicture palette = pngSeed(PNG_COLOR_TYPE_PALETTE, 4, 1);
    for (u32 i = 0; i < 16; ++i)
        palette.palette.insert(palette.palette.end(), {static_cast<u8>(i * 16), static_cast<u8>(255 - i * 16), 7});
    palette.transparency = {0, 128};
    seeds.emplace_back("palette-trns.png", encodePng(palette));
    seeds.emplace_back("grey16.png", encodePng(pngSeed(PNG_COLOR_TYPE_GRAY, 16, 1)));
    PngPicture greyKey = pngSeed(PNG_COLOR_TYPE_GRAY, 1, 1);
    // With a single-byte key, grey samples equal to 1 are marked transparent.
    greyKey.transparency = {1};
    seeds.emplace_back("grey1-trns.png", encodePng(greyKey));
    PngPicture interlaced = pngSeed(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2);
    interlaced.interlaced = true;
    seeds.emplace_back("grey-alpha-interlaced.png", encodePng(interlaced));

    seeds.emplace_back("rgb.jpg", writeToBytes(JpegImageWriter(), *opaque, 80));
    JpegPicture grey;
    grey.width = 8;
    grey.height = 8;
    grey.components = 1;
    for (u32 i = 0; i < 64; ++i)
        grey.samples.push_back(static_cast<u8>(i * 4));
    seeds.emplace_back("grey.jpg", encodeJpeg(grey));
    // Reuses the same greyscale samples, so the two JPEG seeds differ only in progression and
    // header.
    grey.progressive = true;
    grey.exifInsteadOfJfif = true;
    seeds.emplace_back("grey-progressive-exif.jpg", encodeJpeg(grey));

    const struct
    {
        const char* name;
        QimgPartType color;
        QimgPartType alpha;
        ColorFormat format;
        u16 version;
    } qimgs[] = {
        {"raw-a8r8g8b8.qimg", QimgPartType::Raw, QimgPartType::None, ColorFormat::A8R8G8B8, 259},
        {"raw-r5g6b5-v258.qimg", QimgPartType::Raw, QimgPartType::None, ColorFormat::R5G6B5, 258},
        {"png-png-a1r5g5b5.qimg", QimgPartType::Png, QimgPartType::Png, ColorFormat::A1R5G5B5, 259},
        {"jpeg-jpeg-a8r8g8b8.qimg", QimgPartType::Jpeg, QimgPartType::Jpeg, ColorFormat::A8R8G8B8, 259},
        {"jpeg-raw-a8r8g8b8.qimg", QimgPartType::Jpeg, QimgPartType::Raw, ColorFormat::A8R8G8B8, 259},
    };
    for (const auto& variant : qimgs) {
        // Each variant trims the same source picture and stores its margins; the error text is
        // dropped, and a failed makeQimg leaves empty bytes that runSeeds reports.
        TrimmedPicture trimmed = trimTransparentMargins(*picture);
        QimgOptions options;
        options.colorType = variant.color;
        options.alphaType = variant.alpha;
        options.format = variant.format;
        options.version = variant.version;
        options.marginBefore = trimmed.marginBefore;
        options.marginAfter = trimmed.marginAfter;
        options.quality = 80;
        std::string error;
        seeds.emplace_back(variant.name, makeQimg(*trimmed.picture, options, error));
    }
    seeds.emplace_back("picture.jpga", makeJpga(*picture, 80, 80));
    return seeds;
}

// Each command receives the whole argument list with the command name at index 0, which
// splitArguments and the size checks take into account.
ImageToolStatus runImageTool(const std::vector<std::string>& arguments, ImageToolReport& report)
{
    if (arguments.empty())
        return usageError(report, "no command");
    const std::string& command = arguments[0];
    if (command == "qimg")
        return runQimg(arguments, report);
    if (command == "jpga")
        return runJpga(arguments, report);
    if (command == "info")
        return runInfo(arguments, report);
    if (command == "seeds")
        return runSeeds(arguments, report);
    return usageError(report, "unknown command " + command);
}

} // namespace qe
