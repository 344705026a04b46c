/*
 * Builds texture atlases from PNG pictures and drives the build from a command line.
 * runAtlasPacker parses the arguments, gathers frames from folders walked in sorted order or from
 * single files, and loads each picture through the engine's image loader registry. It then names
 * the frames and calls buildAtlas and writeAtlas. buildAtlas trims each picture, packs the trimmed
 * sizes with packRectangles, copies the pictures onto fresh pages and records one descriptor per
 * frame in an AtlasTextureCollection. writeAtlas writes the pages beside the collection file and
 * then the collection XML; frames, sizes and placements stay index-aligned throughout.
 */
#include "tools/atlaspack/AtlasPacker.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/io/PathUtil.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/text/Utf8.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/platform/OsFile.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "tools/atlaspack/RectanglePacker.h"
#include "tools/qeimage/QimgWriter.h"

#include <algorithm>
#include <cstdio>

namespace qe {

namespace {

// Deeper than any picture tree; stops a loop of linked folders.
constexpr u32 kMaxFolderDepth = 64;

// Returned as the command's status; the tests expect 2 for bad arguments and 1 for failures.
enum ExitStatus
{
    kDone = 0,
    kFailed = 1,
    kUsage = 2,
};

stringw fromArgument(const std::string& text)
{
    // Arguments arrive as UTF-8 bytes and are turned into wide strings.
    return fromUtf8(text.c_str(), static_cast<u32>(text.size()));
}

std::string utf8(const stringw& text)
{
    const string bytes = toUtf8(text);
    return std::string(bytes.c_str(), bytes.size());
}

bool hasPngExtension(const stringw& name)
{
    return getFileExtension(name).equalsIgnoreCase(stringw("png"));
}

// PNG files under folder, their names relative to it, sorted.
bool collectPictures(const stringw& folder, const stringw& prefix, u32 depth, std::vector<AtlasFrame>& found,
                     std::vector<stringw>& paths, std::string& error)
{
    array<os::FolderItem> items;
    // Going past the depth limit reports the same error as an unreadable folder and ends the whole
    // walk.
    if (depth > kMaxFolderDepth || !os::listFolder(folder, items)) {
        error += "error: cannot read folder " + utf8(folder) + "\n";
        return false;
    }
    std::vector<os::FolderItem> sorted(items.begin(), items.end());
    // Sorting by name makes frame order, and with it the --frames numbering, independent of the
    // order in which the system lists entries.
    std::sort(sorted.begin(), sorted.end(),
              [](const os::FolderItem& a, const os::FolderItem& b) { return a.name < b.name; });
    for (const os::FolderItem& item : sorted) {
        const stringw path = folder + stringw("/") + item.name;
        if (item.isFolder) {
            // The prefix grows by each folder name, so a picture in sub is named "sub/c.png".
            if (!collectPictures(path, prefix + item.name + stringw("/"), depth + 1, found, paths, error))
                return false;
        } else if (hasPngExtension(item.name)) {
            // The picture is loaded later. found and paths grow together, so index i names the
            // same file in both.
            found.push_back(AtlasFrame{prefix + item.name, RefPtr<Image>()});
            paths.push_back(path);
        }
    }
    return true;
}

} // namespace

// Creates a folder and any missing parents, and succeeds when the folder already exists.
bool makeFolders(const stringw& folder)
{
    stringw path = folder;
    // Trailing separators are dropped so that isFolder and the parent lookup see the folder's own
    // name.
    while (!path.empty() && (path[path.size() - 1] == u'/' || path[path.size() - 1] == u'\\'))
        path = path.subString(0, static_cast<s32>(path.size()) - 1);
    if (path.empty() || os::isFolder(path))
        return true;
    const stringw parent = getFileDirectory(path);
    // Recurses to the outermost missing parent first; an empty parent ends the recursion.
    if (!parent.empty() && !makeFolders(parent))
        return false;
    // A failed make still counts as success when the folder exists, so a folder made meanwhile is
    // no error.
    return os::makeFolder(path) || os::isFolder(path);
}

namespace {

RefPtr<Image> readPicture(FileSystem& fileSystem, const stringw& path)
{
    // adopt takes over the reference that createReadFile returns. A file that cannot be opened
    // gives an empty pointer.
    const RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(fileSystem.createReadFile(path));
    if (!file)
        return RefPtr<Image>();
    return RefPtr<Image>::adopt(EngineServices::instance()->getImageLoaderRegistry()->load(file.get(), ContentKey()));
}

bool parseCount(const std::string& text, u32& value)
{
    // Only digits, and at most nine of them, so 999999999 is the largest value and stoul cannot
    // exceed u32. Signs, spaces and empty text are refused.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    value = static_cast<u32>(std::stoul(text));
    return true;
}

} // namespace

stringw frameName(const stringw& base, u32 frame, const stringw& extension)
{
    char digits[16];
    // Pads to four digits: frame 3 gives "0003", while 12345 keeps all five.
    std::snprintf(digits, sizeof(digits), "%04u", frame);
    stringw name(base);
    name.append(digits);
    name.append(extension);
    return name;
}

bool buildAtlas(const std::vector<AtlasFrame>& frames, const AtlasOptions& options, const stringw& pageStem,
                AtlasBuild& build, std::string& error)
{
    std::vector<TrimmedPicture> pictures;
    std::vector<size2du> sizes;
    for (const AtlasFrame& frame : frames) {
        TrimmedPicture picture;
        if (options.trim) {
            // Trimming dereferences frame.picture, so each frame must carry a picture.
            picture = trimTransparentMargins(*frame.picture);
        } else {
            picture.picture = frame.picture;
        }
        // sizes[i] is the size of frames[i] after trimming, so placements[i] below belongs to the
        // same frame.
        sizes.push_back(picture.picture->getSize());
        pictures.push_back(picture);
    }
    PackedPages packed;
    if (!packRectangles(sizes, options.maxSide, options.padding, packed, error))
        return false;

    // Pages from an earlier build are dropped before the new ones are added.
    build.pages.clear();
    build.collection = makeRef<AtlasTextureCollection>(ContentKey());
    for (u32 page = 0; page < packed.pages.size(); ++page) {
        auto image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, packed.pages[page]);
        // A page whose pixels could not be allocated has no data.
        if (!image->getData()) {
            error = "cannot make a page of that size";
            return false;
        }
        // Cleared before the frames are copied, so space no frame covers holds no leftover data.
        image->fill(color(0));
        build.pages.push_back(image);
        stringw name(pageStem);
        // Page names are the stem, an underscore, the page number and .png. The stem "sparks"
        // gives sparks_0.png, sparks_1.png and so on.
        name.append("_").appendUnsigned(page).append(".png");
        build.collection->addTextureName(name);
    }
    for (u32 i = 0; i < frames.size(); ++i) {
        const PackedRectangle& place = packed.placements[i];
        const Image& picture = *pictures[i].picture;
        const vector2di position(static_cast<s32>(place.x), static_cast<s32>(place.y));
        picture.copyToImage(build.pages[place.page].get(), position);
        AtlasSubImageDescriptor descriptor;
        descriptor.name = frames[i].name;
        descriptor.textureIndex = static_cast<s32>(place.page);
        descriptor.x0 = position.x;
        descriptor.y0 = position.y;
        // The rectangle ends one past its last pixel, at the position plus the trimmed size.
        descriptor.x1 = position.x + static_cast<s32>(picture.getSize().width);
        descriptor.y1 = position.y + static_cast<s32>(picture.getSize().height);
        const vector2di& before = pictures[i].marginBefore;
        const vector2di& after = pictures[i].marginAfter;
        // The margins let the loader restore the untrimmed size: a 19 by 6 frame with margins (2,
        // 2) and (1, 1) reports 22 by 9.
        descriptor.marginBefore = vector2d(static_cast<f32>(before.x), static_cast<f32>(before.y));
        descriptor.marginAfter = vector2d(static_cast<f32>(after.x), static_cast<f32>(after.y));
        build.collection->addDescriptor(descriptor);
    }
    return true;
}

bool writeAtlas(FileSystem& fileSystem, const stringw& collectionPath, const AtlasBuild& build, std::string& error)
{
    const stringw folder = getFileDirectory(collectionPath);
    if (!folder.empty() && !makeFolders(folder)) {
        error = "cannot make the folder " + utf8(folder);
        return false;
    }
    const array<stringw>& names = build.collection->getTextureNames();
    for (u32 page = 0; page < build.pages.size(); ++page) {
        const stringw path = folder + names[page];
        const RefPtr<IOutputFile> file = RefPtr<IOutputFile>::adopt(fileSystem.createWriteFile(path, false));
        if (!file ||
            !EngineServices::instance()->getImageLoaderRegistry()->write(build.pages[page].get(), file.get())) {
            error = "cannot write " + utf8(path);
            return false;
        }
    }
    // The XML is written after the pages, so a page failure leaves no collection file.
    const RefPtr<XmlWriter> writer = RefPtr<XmlWriter>::adopt(fileSystem.createXmlWriter(collectionPath));
    if (!writer) {
        error = "cannot write " + utf8(collectionPath);
        return false;
    }
    writer->writeHeader();
    build.collection->saveToXml(writer.get());
    return true;
}

int runAtlasPacker(const std::vector<std::string>& arguments, std::string& output, std::string& error)
{
    AtlasOptions options;
    stringw prefix;
    stringw framesBase;
    bool frames = false;
    std::vector<stringw> inputs;
    stringw collectionPath;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An option takes a value only when one follows. "--max-size" as the last argument falls
        // through to the "--" check and gives kUsage.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--max-size" && hasValue) {
            if (!parseCount(arguments[++i], options.maxSide))
                return kUsage;
        } else if (argument == "--padding" && hasValue) {
            if (!parseCount(arguments[++i], options.padding))
                return kUsage;
        } else if (argument == "--no-trim") {
            options.trim = false;
        } else if (argument == "--prefix" && hasValue) {
            prefix = fromArgument(arguments[++i]);
        } else if (argument == "--frames" && hasValue) {
            frames = true;
            framesBase = fromArgument(arguments[++i]);
        } else if (argument.rfind("--", 0) == 0) {
            return kUsage;
        } else if (collectionPath.empty()) {
            collectionPath = fromArgument(argument);
        } else {
            inputs.push_back(fromArgument(argument));
        }
    }
    if (collectionPath.empty() || inputs.empty())
        return kUsage;

    const RefPtr<FileSystem> fileSystem = makeRef<FileSystem>(nullptr);
    std::vector<AtlasFrame> found;
    std::vector<stringw> paths;
    for (const stringw& input : inputs) {
        array<os::FolderItem> probe;
        // An input that lists as a folder is walked. Anything else is taken as a picture file,
        // named by the part after its last separator.
        if (os::listFolder(input, probe)) {
            if (!collectPictures(input, stringw(), 0, found, paths, error))
                return kFailed;
        } else {
            const s32 slash = std::max(input.findLast(u'/'), input.findLast(u'\\'));
            found.push_back(
                AtlasFrame{input.subString(slash + 1, static_cast<s32>(input.size()) - slash - 1), RefPtr<Image>()});
            paths.push_back(input);
        }
    }
    // Pictures load only after all inputs are gathered, and the first unreadable one ends the run
    // with kFailed.
    for (u32 i = 0; i < found.size(); ++i) {
        found[i].picture = readPicture(*fileSystem, paths[i]);
        if (!found[i].picture) {
            error += "error: cannot read the picture " + utf8(paths[i]) + "\n";
            return kFailed;
        }
        // With --frames the number is the position in found, not the file name, so inputs b.png
        // then a.png become walk_0000 and walk_0001. The prefix goes in front either way.
        found[i].name = prefix + (frames ? frameName(framesBase, i, stringw(".png")) : found[i].name);
    }

    // The stem is the collection file name without its folder and extension: out/walk.xml gives
    // walk.
    stringw stem = collectionPath.subString(static_cast<s32>(getFileDirectory(collectionPath).size()),
                                            static_cast<s32>(collectionPath.size()));
    const s32 dot = stem.findLast(u'.');
    // Requiring dot > 0 keeps a name that starts with a dot whole.
    if (dot > 0)
        stem = stem.subString(0, dot);
    AtlasBuild build;
    std::string problem;
    // Both steps report into problem, which gets a single "error: " prefix here.
    if (!buildAtlas(found, options, stem, build, problem) || !writeAtlas(*fileSystem, collectionPath, build, problem)) {
        error += "error: " + problem + "\n";
        return kFailed;
    }
    output += std::to_string(found.size()) + " pictures on " + std::to_string(build.pages.size()) + " pages\n";
    return kDone;
}

} // namespace qe
