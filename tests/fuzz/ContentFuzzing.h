#pragma once

// What the content readers' fuzzers share: one content manager, made once,
// over a folder mounted as an archive that holds a small page picture under
// "atlases/" and "fonts/", and a driver that makes textures in memory, so
// that pages named by the input load and sub-images and glyphs get used.

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/FileSystem.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/system/Logger.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/content/manager/CContentProcessorsManager.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "tests/support/TexturingVideoDriver.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qe::fuzz {

inline void discardLog(const char*, u32, void*)
{
}

class ContentFuzzWorld
{
public:
    ContentFuzzWorld()
    {
        Logger::setOutput(&discardLog, nullptr);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("qe-content-fuzz-" + std::to_string(::getpid()));
        fileSystem = makeRef<FileSystem>(nullptr);
        const auto page = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(32, 32));
        page->fill(color(0x80FF8040u));
        for (const char* sub : {"atlases", "fonts"}) {
            std::filesystem::create_directories(folder / sub);
            const std::string path = (folder / sub / "page.png").string();
            const RefPtr<IOutputFile> file =
                RefPtr<IOutputFile>::adopt(fileSystem->createWriteFile(stringw(path.c_str()), false));
            EngineServices::instance()->getImageLoaderRegistry()->write(page.get(), file.get());
        }
        fileSystem->addArchive(stringw(folder.string().c_str()), nullptr);
        driver = makeRef<test::TexturingVideoDriver>(DriverType::OpenGL, true);
        processors = makeRef<CContentProcessorsManager>(driver.get(), nullptr, fileSystem.get(),
                                                        EngineServices::instance()->getNodeFactory());
        manager = makeRef<CContentManager>(driver.get(), fileSystem.get(), processors.get());
    }

    // A read file over a copy of exactly the input's bytes.
    static RefPtr<IInputFile> file(const u8* data, size_t size, const char16_t* name)
    {
        u8* block = new u8[size ? size : 1];
        if (size)
            std::memcpy(block, data, size);
        return makeRef<BufferReadFile>(block, static_cast<s32>(size), stringw(name), true);
    }

    RefPtr<FileSystem> fileSystem;
    RefPtr<test::TexturingVideoDriver> driver;
    RefPtr<CContentProcessorsManager> processors;
    RefPtr<CContentManager> manager;
};

inline ContentFuzzWorld& contentFuzzWorld()
{
    static ContentFuzzWorld world;
    return world;
}

} // namespace qe::fuzz
