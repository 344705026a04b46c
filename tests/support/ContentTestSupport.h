#pragma once

// A content manager over a scratch folder that is the working folder, with
// its processors and a video driver that makes textures in memory, and
// helpers that write the fixtures it loads: PNG pictures, text files and
// small fonts.

#include "engine/core/io/FileSystem.h"
#include "engine/core/system/EngineServices.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/content/manager/CContentProcessorsManager.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TexturingVideoDriver.h"

#include <filesystem>
#include <string>

namespace qe::test {

class ContentWorld
{
public:
    explicit ContentWorld(DriverType driverType = DriverType::Null, bool padTextures = false)
        : folder(true),
          fileSystem(makeRef<FileSystem>(nullptr)),
          driver(makeRef<TexturingVideoDriver>(driverType, padTextures)),
          processors(makeRef<CContentProcessorsManager>(driver.get(), nullptr, fileSystem.get(),
                                                        EngineServices::instance()->getNodeFactory())),
          manager(makeRef<CContentManager>(driver.get(), fileSystem.get(), processors.get()))
    {
    }

    // Writes a width x height picture of one colour (A8R8G8B8) as a PNG file
    // at the path relative to the working folder.
    void writePng(const std::string& path, u32 width, u32 height, u32 argb = 0xFF336699u) const
    {
        auto image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(width, height));
        image->fill(color(argb));
        writeImage(path, *image);
    }

    // PNG bytes whatever the extension: the writer is chosen by name, so the
    // file is written as ".png" first and renamed.
    void writeImage(const std::string& path, const Image& image) const
    {
        const std::filesystem::path target(path);
        if (target.has_parent_path())
            std::filesystem::create_directories(target.parent_path());
        const std::string written = path + ".png";
        {
            const RefPtr<IOutputFile> file =
                RefPtr<IOutputFile>::adopt(fileSystem->createWriteFile(stringw(written.c_str()), false));
            EngineServices::instance()->getImageLoaderRegistry()->write(&image, file.get());
        }
        std::filesystem::rename(written, target);
    }

    void writeText(const std::string& path, const std::string& text) const { writeDiskFile(path, text); }

    // The driver events in the device's order: processors first, then the
    // content manager with its reload pass.
    void post(Event* event) const
    {
        processors->dispatch(EventRoute::Broadcast, event);
        manager->dispatch(EventRoute::Broadcast, event);
    }

    ScratchFolder folder;
    RefPtr<FileSystem> fileSystem;
    RefPtr<TexturingVideoDriver> driver;
    RefPtr<CContentProcessorsManager> processors;
    RefPtr<CContentManager> manager;
};

// A small ".qfnt" text: one page, the glyphs given as "c" elements' inner
// attribute text (e.g. R"(c="A" r="0;0;8;10" b="1;2" a="1;0")").
inline std::string fontFile(const std::string& page, const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<Font Type=\"Bitmap\">\n" +
           (page.empty() ? std::string() : "<Texture Filename=\"" + page + "\"/>\n") + body + "</Font>\n";
}

} // namespace qe::test
