/*
 * Rasterises every character of a range with FreeType, packs the glyph bitmaps onto power-of-two
 * pages through packRectangles, and writes those pages as PNG files beside an XML font file that
 * lists the pages, each glyph's box, offsets and page, and any kerning pairs. generateFont checks
 * the options, opens the face inside a FreeTypeSession so that every early return frees FreeType,
 * renders the glyphs, packs them, paints their coverage onto the pages, then writes the pages
 * before the font file. The glyphs vector and packed.placements share indices: glyph i sits at
 * placement i. runFontGenerator turns the command line into options and prints the counts
 * generateFont reports.
 */
#include "tools/fontgen/FontGenerator.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/io/PathUtil.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/text/Utf8.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/properties/PropertyData.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "tools/atlaspack/AtlasPacker.h"
#include "tools/atlaspack/RectanglePacker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace qe {

namespace {

// The values runFontGenerator returns as the process exit status, matching the header's 0, 1 and
// 2.
enum ExitStatus
{
    kDone = 0,
    kFailed = 1,
    kUsage = 2,
};

// Copies exactly size bytes of the UTF-8 form, so the result does not stop at the first zero byte;
// it is used for FreeType's file path and for messages.
std::string utf8(const stringw& text)
{
    const string bytes = toUtf8(text);
    return std::string(bytes.c_str(), bytes.size());
}

// 26.6 fixed point to whole pixels, rounded.
s32 pixels(FT_Pos value)
{
    // Adding 32, half of one pixel's 64 units, before shifting by 6 rounds to the nearest pixel:
    // 96 (1.5 px) gives 128 >> 6 = 2, and 95 gives 127 >> 6 = 1.
    return static_cast<s32>((value + 32) >> 6);
}

// One rendered character. left and top place the bitmap relative to the pen and the baseline,
// advance is the pen step in whole pixels, and index is kept for the kerning lookups. The coverage
// is copied out because the next FT_Load_Glyph reuses the face's glyph slot.
struct RenderedGlyph
{
    char16_t character = 0;
    FT_UInt index = 0;
    u32 width = 0;
    u32 height = 0;
    s32 left = 0;
    s32 top = 0;
    s32 advance = 0;
    std::vector<u8> coverage; // width x height, rows first
};

// Releases FreeType's objects however generation ends.
struct FreeTypeSession
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face is freed before the library because it belongs to it. Either pointer may still be
    // null if generation stopped before creating it.
    ~FreeTypeSession()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Appends the rendered glyphs in character order. A character with no glyph (index 0) is skipped,
// except the space, which then loads the face's glyph 0. A glyph that fails to load is skipped
// silently. The function returns false only for a non-empty bitmap that is not 8-bit gray; an
// empty bitmap is accepted in any mode.
bool renderGlyphs(FT_Face face, const FontGeneratorOptions& options, std::vector<RenderedGlyph>& glyphs)
{
    // generateFont has already limited lastCharacter to 0xFFFF, so ++c cannot wrap around and make
    // this loop endless.
    for (u32 c = options.firstCharacter; c <= options.lastCharacter; ++c) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 && c != u' ')
            continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
            return false;
        RenderedGlyph glyph;
        glyph.character = static_cast<char16_t>(c);
        glyph.index = index;
        glyph.width = bitmap.width;
        glyph.height = bitmap.rows;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = pixels(slot->advance.x);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (u32 y = 0; y < glyph.height; ++y) {
            // pitch is signed and can differ from width, so each row is located by its own pitch
            // offset in signed arithmetic and only width bytes are copied from it.
            const u8* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::memcpy(&glyph.coverage[static_cast<size_t>(y) * glyph.width], row, glyph.width);
        }
        glyphs.push_back(std::move(glyph));
    }
    return true;
}

// These helpers write values in the text forms that the engine's property classes produce, so that
// the font file's attributes use the same form.
stringw rectText(f32 x0, f32 y0, f32 x1, f32 y1)
{
    stringw text;
    CPropertyDataRect(rect(x0, y0, x1, y1)).toStringw(text);
    return text;
}

stringw vectorText(f32 x, f32 y)
{
    stringw text;
    CPropertyDataVector2d(vector2d(x, y)).toStringw(text);
    return text;
}

stringw numberText(s32 value)
{
    stringw text;
    text.appendNumber(value);
    return text;
}

} // namespace

bool generateFont(const FontGeneratorOptions& options, FontGeneratorResult& result, std::string& error)
{
    result = FontGeneratorResult();
    // lastCharacter is capped at 0xFFFF because each character is stored in a single char16_t. A
    // zero pixel size or an inverted range is refused before FreeType starts.
    if (options.pixelSize == 0 || options.lastCharacter > 0xFFFF || options.firstCharacter > options.lastCharacter) {
        error = "the size or the character range is out of range";
        return false;
    }
    // The session is declared before FreeType is initialised, so its destructor frees whatever was
    // created, whichever return follows.
    FreeTypeSession session;
    if (FT_Init_FreeType(&session.library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(session.library, utf8(options.fontFile).c_str(), 0, &session.face) != 0) {
        error = "cannot open the font " + utf8(options.fontFile);
        return false;
    }
    FT_Face face = session.face;
    if (FT_Set_Pixel_Sizes(face, 0, options.pixelSize) != 0) {
        error = "the font has no such size";
        return false;
    }
    // FreeType gives the descender as a negative value, so the line height is the ascender plus
    // the descender's depth: an ascender of 12 and a descender of -4 give 16.
    const s32 ascender = pixels(face->size->metrics.ascender);
    const s32 lineHeight = ascender - pixels(face->size->metrics.descender);

    std::vector<RenderedGlyph> glyphs;
    // Both failure cases share one message: an unsupported bitmap mode, and a range in which no
    // glyph rendered.
    if (!renderGlyphs(face, options, glyphs) || glyphs.empty()) {
        error = "the font has no glyphs in that range";
        return false;
    }
    std::vector<size2du> sizes;
    for (const RenderedGlyph& glyph : glyphs)
        sizes.push_back(size2du(glyph.width, glyph.height));
    PackedPages packed;
    // On failure packRectangles has already set error, and that text is passed up unchanged.
    if (!packRectangles(sizes, options.maxPageSide, options.padding, packed, error))
        return false;

    // Pages: white, with the glyphs' coverage as alpha.
    const RefPtr<FileSystem> fileSystem = makeRef<FileSystem>(nullptr);
    const stringw folder = getFileDirectory(options.output);
    if (!folder.empty() && !makeFolders(folder)) {
        error = "cannot make the folder " + utf8(folder);
        return false;
    }
    // stem is whatever follows the folder text in output, with the text from its last dot removed.
    // For example "ui.qfnt" gives "ui", so the pages are named "ui_0.png", "ui_1.png" and so on. A
    // dot at position 0 is kept.
    stringw stem = options.output.subStringFrom(folder.size());
    const s32 dot = stem.findLast(u'.');
    if (dot > 0)
        stem = stem.subString(0, dot);
    std::vector<stringw> pageNames;
    std::vector<RefPtr<Image>> pages;
    for (u32 page = 0; page < packed.pages.size(); ++page) {
        auto image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, packed.pages[page]);
        // A null data pointer means the page's pixels could not be allocated.
        if (!image->getData()) {
            error = "cannot make a page of that size";
            return false;
        }
        // The page is filled with white at zero alpha, so padding and unused space stay
        // transparent and blend without a dark fringe.
        image->fill(color(0x00FFFFFFu));
        pages.push_back(image);
        stringw name(stem);
        name.append("_").appendUnsigned(page).append(".png");
        pageNames.push_back(name);
    }
    for (u32 i = 0; i < glyphs.size(); ++i) {
        const RenderedGlyph& glyph = glyphs[i];
        const PackedRectangle& place = packed.placements[i];
        Image& page = *pages[place.page];
        for (u32 y = 0; y < glyph.height; ++y)
            for (u32 x = 0; x < glyph.width; ++x) {
                const u32 alpha = glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
                // The coverage byte becomes the alpha in the top byte over white colour: a
                // coverage of 128 gives 0x80FFFFFF.
                page.setPixel(place.x + x, place.y + y, color((alpha << 24) | 0x00FFFFFFu));
            }
    }
    for (u32 page = 0; page < pages.size(); ++page) {
        // Each page is written to the folder plus its name, while the font file records only the
        // bare name.
        const stringw path = folder + pageNames[page];
        const RefPtr<IOutputFile> file = RefPtr<IOutputFile>::adopt(fileSystem->createWriteFile(path, false));
        if (!file || !EngineServices::instance()->getImageLoaderRegistry()->write(pages[page].get(), file.get())) {
            error = "cannot write " + utf8(path);
            return false;
        }
    }

    // The font file is written only after every page has been written, so a failure while writing
    // pages leaves no font file from this run.
    const RefPtr<XmlWriter> writer = RefPtr<XmlWriter>::adopt(fileSystem->createXmlWriter(options.output));
    if (!writer) {
        error = "cannot write " + utf8(options.output);
        return false;
    }
    writer->writeHeader();
    writer->writeElement(u"Font", false, u"Type", u"Bitmap");
    writer->writeLineBreak();
    // The Texture elements are written in page order, so the "i" attribute of each glyph is an
    // index into this list.
    for (const stringw& name : pageNames) {
        writer->writeElement(u"Texture", true, u"Filename", name.c_str());
        writer->writeLineBreak();
    }
    for (u32 i = 0; i < glyphs.size(); ++i) {
        const RenderedGlyph& glyph = glyphs[i];
        const PackedRectangle& place = packed.placements[i];
        const char16_t character[2] = {glyph.character, 0};
        const f32 x0 = static_cast<f32>(place.x);
        const f32 y0 = static_cast<f32>(place.y);
        // Every glyph box spans the line: space above it plus its height
        // plus space below it is the line height.
        const s32 above = ascender - glyph.top;
        // The box runs from the line's top to its bottom. With an ascender of 12, a line height of
        // 16, and a glyph whose top is 10 and height is 10: above = 2, below = 16 - 2 - 10 = 4,
        // and 2 + 10 + 4 = 16.
        const s32 below = lineHeight - above - static_cast<s32>(glyph.height);
        // after is the space to the right of the bitmap before the next pen position: an advance
        // of 9, a left of 1 and a width of 7 give 1.
        const s32 after = glyph.advance - glyph.left - static_cast<s32>(glyph.width);
        const stringw r = rectText(x0, y0, x0 + static_cast<f32>(glyph.width), y0 + static_cast<f32>(glyph.height));
        const stringw b = vectorText(static_cast<f32>(glyph.left), static_cast<f32>(above));
        const stringw a = vectorText(static_cast<f32>(after), static_cast<f32>(below));
        const stringw page = numberText(static_cast<s32>(place.page));
        // c is the character, r its box on the page, b the offset before and above the bitmap, a
        // the offset after and below it, and i its page.
        writer->writeElement(u"c", true, u"c", character, u"r", r.c_str(), u"b", b.c_str(), u"a", a.c_str(), u"i",
                             page.c_str());
        writer->writeLineBreak();
    }
    // Every ordered pair of rendered glyphs is queried, so n glyphs cost n² lookups. Only pairs
    // whose amount rounds to a non-zero whole pixel are written and counted.
    if (FT_HAS_KERNING(face)) {
        for (const RenderedGlyph& first : glyphs)
            for (const RenderedGlyph& second : glyphs) {
                FT_Vector delta;
                if (FT_Get_Kerning(face, first.index, second.index, FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                const s32 amount = pixels(delta.x);
                if (amount == 0)
                    continue;
                const char16_t pair[3] = {first.character, second.character, 0};
                writer->writeElement(u"k", true, u"c", pair, u"k", numberText(amount).c_str());
                writer->writeLineBreak();
                ++result.kerningPairs;
            }
    }
    writer->writeClosingTag(u"Font");
    writer->writeLineBreak();

    // result is reset on entry and filled only here, so after a failure it holds zeros.
    result.glyphs = static_cast<u32>(glyphs.size());
    result.pages = static_cast<u32>(pages.size());
    result.lineHeight = lineHeight;
    return true;
}

int runFontGenerator(const std::vector<std::string>& arguments, std::string& output, std::string& error)
{
    FontGeneratorOptions options;
    std::vector<std::string> files;
    // A flag given as the last argument has no value, so it falls through to the "--" branch and
    // becomes a usage error. A std::stoul exception (no digits, or out of range) is caught and
    // also becomes a usage error.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        try {
            if (argument == "--size" && hasValue) {
                options.pixelSize = static_cast<u32>(std::stoul(arguments[++i]));
            } else if (argument == "--max-size" && hasValue) {
                options.maxPageSide = static_cast<u32>(std::stoul(arguments[++i]));
            } else if (argument == "--padding" && hasValue) {
                options.padding = static_cast<u32>(std::stoul(arguments[++i]));
            } else if (argument == "--chars" && hasValue) {
                const std::string& range = arguments[++i];
                const size_t dash = range.find('-');
                if (dash == std::string::npos)
                    return kUsage;
                // Base 0 lets each bound be decimal, 0x hexadecimal, or octal when it has a
                // leading 0, split at the first dash: "0x20-0x7E".
                options.firstCharacter = static_cast<u32>(std::stoul(range.substr(0, dash), nullptr, 0));
                options.lastCharacter = static_cast<u32>(std::stoul(range.substr(dash + 1), nullptr, 0));
            } else if (argument.rfind("--", 0) == 0) {
                return kUsage;
            } else {
                files.push_back(argument);
            }
        } catch (const std::exception&) {
            return kUsage;
        }
    }
    // Exactly two arguments must remain after the flags: the font first and the output second.
    // They may appear anywhere among the flags.
    if (files.size() != 2)
        return kUsage;
    options.fontFile = fromUtf8(files[0].c_str(), static_cast<u32>(files[0].size()));
    options.output = fromUtf8(files[1].c_str(), static_cast<u32>(files[1].size()));
    FontGeneratorResult result;
    std::string problem;
    if (!generateFont(options, result, problem)) {
        error += "error: " + problem + "\n";
        return kFailed;
    }
    output += std::to_string(result.glyphs) + " glyphs, " + std::to_string(result.kerningPairs) + " kerning pairs, " +
              std::to_string(result.pages) + " pages, line height " + std::to_string(result.lineHeight) + "\n";
    return kDone;
}

} // namespace qe
