#pragma once

// The atlas packer: packs pictures into power-of-two pages and writes the
// pages as PNG files and the atlas collection file that the engine's 'atxc'
// loader reads, through the engine's own collection writer. Frames of an
// animation are named with a four-digit number before the extension, as
// frame animations look them up.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/text/String.h"
#include "engine/video/content/atlases/AtlasTextureCollection.h"
#include "engine/video/image/Image.h"

#include <string>
#include <vector>

namespace qe {

class FileSystem;

struct AtlasFrame
{
    stringw name; // the sub-image's name in the collection
    RefPtr<Image> picture;
};

struct AtlasOptions
{
    u32 maxSide = 1024; // largest page side, a power of two
    u32 padding = 1;    // pixels kept free between pictures
    bool trim = true;   // cut transparent borders off, kept as margins
};

struct AtlasBuild
{
    std::vector<RefPtr<Image>> pages; // A8R8G8B8
    RefPtr<AtlasTextureCollection> collection;
};

// Packs frames; page i is named pageStem + "_" + i + ".png" in the
// collection. False, with error set, when a picture does not fit a page.
bool buildAtlas(const std::vector<AtlasFrame>& frames, const AtlasOptions& options, const stringw& pageStem,
                AtlasBuild& build, std::string& error);

// Writes the pages beside collectionPath (in its folder, under their names
// in the collection) and the collection file itself.
bool writeAtlas(FileSystem& fileSystem, const stringw& collectionPath, const AtlasBuild& build, std::string& error);

// folder and the folders it lies in; true when they exist afterwards.
bool makeFolders(const stringw& folder);

// base + frame number with at least four digits + extension: "walk_0003.png".
stringw frameName(const stringw& base, u32 frame, const stringw& extension);

// The command line after the program name:
//   OUTPUT.xml [--max-size N] [--padding N] [--no-trim] [--prefix TEXT] [--frames BASE] INPUT...
// INPUTs are PNG files or folders (searched for PNG files, sorted). Names
// are prefix + the file's name (its path below a folder input); with
// --frames, prefix + frameName(BASE, 0, 1, ...) in input order. Returns the
// exit status: 0 done, 1 failed, 2 usage error; messages go to error.
int runAtlasPacker(const std::vector<std::string>& arguments, std::string& output, std::string& error);

} // namespace qe
