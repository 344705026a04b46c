// Loading a generated content set through the content manager: 200 PNG
// textures, 20 atlas collections of 10 frames, 4 fonts and 50 scene files
// (each using two atlases, with 20 inline nodes and 5 "File" children of one
// shared part), from a mounted folder and from a packed archive. The driver
// is a null driver that keeps textures in memory (the engine's null driver
// makes none, which would leave every atlas empty). Cold: a new manager
// loads everything; cached: a manager that holds everything loads it all
// again (textures and fonts come from the cache, scenes as clones, and
// collections, which are never cached, from their files). Then measureText
// of 10,000 lines of about 40 characters.
//
//     build/linux/bench/qe_content_bench

#include "engine/core/io/FileSystem.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/system/Logger.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/video/content/atlases/AtlasTextureCollection.h"
#include "engine/video/content/fonts/Font.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/content/manager/CContentProcessorsManager.h"
#include "engine/video/content/textures/ImageTexture.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "tests/support/TexturingVideoDriver.h"
#include "tools/atlaspack/AtlasPacker.h"
#include "tools/fontgen/FontGenerator.h"
#include "tools/qcapack/PackerCommands.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace qe;

// These add up to kObjects, the number of objects every full load must return.
constexpr u32 kTextures = 200;
constexpr u32 kAtlases = 20;
constexpr u32 kFramesPerAtlas = 10;
constexpr u32 kFonts = 4;
constexpr u32 kScenes = 50;
constexpr u32 kLines = 10000;
// Used both to pack the archive and to open it in Loader.
constexpr const char* kPassword = "bench";
// Fonts are rasterized from this system font file; without it, generation fails and every case is
// skipped.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Formats one unsigned value into at most 63 characters, e.g. ("textures/t%03u.png", 7) gives
// textures/t007.png.
std::string numbered(const char* format, u32 value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// A log sink that drops everything, so generation and loading print nothing.
void discardLog(const char*, u32, void*)
{
}

// The content set under a temporary folder: src/ and content.qca.
class ContentSet
{
public:
    // Builds the whole set on disk; errors go into failure rather than being thrown, and ready()
    // turns them into skipped cases.
    ContentSet()
    {
        Logger::setOutput(&discardLog, nullptr);
        // The process id in the folder name keeps concurrent runs from sharing files.
        root = std::filesystem::temp_directory_path() / ("qe-content-bench-" + std::to_string(::getpid()));
        const std::filesystem::path src = root / "src";
        std::filesystem::create_directories(src / "textures");
        std::filesystem::create_directories(src / "scenes");
        fileSystem = makeRef<FileSystem>(nullptr);
        ImageLoaderRegistry* images = EngineServices::instance()->getImageLoaderRegistry();

        for (u32 i = 0; i < kTextures; ++i) {
            // 64 x 64 pictures whose low byte is the index i (0..199), so no two of the 200
            // textures are identical.
            auto picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(64, 64));
            for (u32 y = 0; y < 64; ++y)
                for (u32 x = 0; x < 64; ++x)
                    picture->setPixel(x, y, color(0xFF000000u | ((x * 4 + i) << 16) | ((y * 4) << 8) | i));
            // Written under src/ by full path, while textures keeps the relative name the content
            // manager loads by.
            const std::string path = (src / numbered("textures/t%03u.png", i)).string();
            const RefPtr<IOutputFile> file =
                RefPtr<IOutputFile>::adopt(fileSystem->createWriteFile(stringw(path.c_str()), false));
            images->write(picture.get(), file.get());
            textures.push_back(numbered("textures/t%03u.png", i));
        }

        std::string error;
        for (u32 a = 0; a < kAtlases; ++a) {
            std::vector<AtlasFrame> frames;
            for (u32 f = 0; f < kFramesPerAtlas; ++f) {
                // Frame f is (24 + f) x 24, so widths run from 24 to 33 and the packer gets frames
                // of unequal size.
                auto picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(24 + f, 24));
                picture->fill(color(0xFF000000u | (a * 10 + f)));
                frames.push_back(AtlasFrame{
                    frameName(stringw(numbered("atlas%02u/frame_", a).c_str()), f, stringw(".png")), picture});
            }
            AtlasBuild build;
            const std::string name = numbered("atlases/a%02u.xml", a);
            // The atlas is written only if the build succeeded; its name is recorded either way,
            // so a failure shows through failure rather than through a short list.
            if (!buildAtlas(frames, AtlasOptions(), stringw(numbered("a%02u", a).c_str()), build, error) ||
                !writeAtlas(*fileSystem, stringw((src / name).string().c_str()), build, error))
                failure = "atlas: " + error;
            atlases.push_back(name);
        }

        for (u32 f = 0; f < kFonts; ++f) {
            FontGeneratorOptions options;
            options.fontFile = stringw(kDejaVu);
            // Pixel sizes 12, 16, 20 and 24 for fonts 0 to 3.
            options.pixelSize = 12 + 4 * f;
            const std::string name = numbered("fonts/f%u.qfnt", f);
            options.output = stringw((src / name).string().c_str());
            FontGeneratorResult result;
            if (!generateFont(options, result, error))
                failure = "font: " + error;
            fonts.push_back(name);
        }

        // A small shared part, one node with one child, that each scene references five times.
        std::ofstream(src / "scenes/part.qscn")
            << "<SceneNode Type=\"BaseNode\"><SceneNode Type=\"BaseNode\"></SceneNode></SceneNode>\n";
        for (u32 s = 0; s < kScenes; ++s) {
            std::string body = "<SceneNode Type=\"SceneNode\">\n<Uses>";
            for (u32 u = 0; u < 2; ++u)
                body += "<AtlasTextureCollection Value=\"../" + atlases[(s + u) % kAtlases] + "\"/>";
            body += "</Uses>\n";
            // Twenty inline nodes named n0 to n19.
            for (u32 c = 0; c < 20; ++c)
                body += "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"n" + std::to_string(c) +
                        "\"/></Properties></SceneNode>\n";
            for (u32 c = 0; c < 5; ++c)
                body += "<SceneNode File=\"part.qscn\"/>\n";
            body += "</SceneNode>\n";
            const std::string name = numbered("scenes/s%02u.qscn", s);
            std::ofstream(src / name) << body;
            scenes.push_back(name);
        }

        // The whole src/ tree is packed into content.qca with the password Loader later opens it
        // with.
        PackerReport report;
        if (!packFolder(stringw(src.string().c_str()), stringw((root / "content.qca").string().c_str()), kPassword,
                        report))
            failure = "pack: " + report.err;
    }

    // Removes the temporary folder and ignores any error, so the destructor never throws.
    ~ContentSet()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    RefPtr<FileSystem> fileSystem;
    std::vector<std::string> textures;
    std::vector<std::string> atlases;
    std::vector<std::string> fonts;
    std::vector<std::string> scenes;
    std::string failure;
};

// Created on the first call, which ready() makes before any timed loop.
ContentSet& contentSet()
{
    static ContentSet set;
    return set;
}

// A content manager over the folder (source 0) or the packed archive (1).
struct Loader
{
    // Each Loader builds its own file system, driver, processor set and manager; the one the
    // content set used for writing is not reused.
    explicit Loader(bool packed)
    {
        ContentSet& set = contentSet();
        fileSystem = makeRef<FileSystem>(nullptr);
        if (packed)
            fileSystem->addArchive(stringw((set.root / "content.qca").string().c_str()), kPassword);
        else
            fileSystem->addArchive(stringw((set.root / "src").string().c_str()), nullptr);
        driver = makeRef<test::TexturingVideoDriver>();
        processors = makeRef<CContentProcessorsManager>(driver.get(), nullptr, fileSystem.get(),
                                                        EngineServices::instance()->getNodeFactory());
        manager = makeRef<CContentManager>(driver.get(), fileSystem.get(), processors.get());
    }

    // Loads the whole set; the count of objects that came back.
    u32 loadAll(std::vector<RefPtr<IContent>>* keep)
    {
        ContentSet& set = contentSet();
        u32 loaded = 0;
        // Loads each name with the given type and counts the non-null results; adopt takes over
        // the reference load returns, and keep, when given, also receives nulls.
        const auto loadList = [&](u32 type, const std::vector<std::string>& names) {
            for (const std::string& name : names) {
                RefPtr<IContent> content = RefPtr<IContent>::adopt(manager->load(type, stringw(name.c_str()), false));
                loaded += content ? 1 : 0;
                if (keep)
                    keep->push_back(content);
            }
        };
        // Textures, atlases, fonts, then scenes; the total over the four lists is what callers
        // compare with kObjects.
        loadList(ImageTexture::kContentType, set.textures);
        loadList(AtlasTextureCollection::kContentType, set.atlases);
        loadList(Font::kContentType, set.fonts);
        loadList(BaseNode::kContentType, set.scenes);
        return loaded;
    }

    RefPtr<FileSystem> fileSystem;
    RefPtr<test::TexturingVideoDriver> driver;
    RefPtr<CContentProcessorsManager> processors;
    RefPtr<CContentManager> manager;
};

// 200 + 20 + 4 + 50 = 274.
constexpr u32 kObjects = kTextures + kAtlases + kFonts + kScenes;

bool ready(benchmark::State& state)
{
    // A generation failure skips the case with its message instead of timing a partial set.
    if (!contentSet().failure.empty()) {
        state.SkipWithError(contentSet().failure.c_str());
        return false;
    }
    return true;
}

void BM_ColdLoad(benchmark::State& state)
{
    if (!ready(state))
        return;
    // Argument 0 loads from the src folder, 1 from the packed archive.
    const bool packed = state.range(0) != 0;
    for (auto _ : state) {
        // Constructing the Loader is timed, and so is its destruction at the end of each
        // iteration.
        Loader loader(packed);
        if (loader.loadAll(nullptr) != kObjects) {
            state.SkipWithError("not everything loaded");
            return;
        }
        // Only clearing the manager is left out of the timing.
        state.PauseTiming();
        loader.manager->clear();
        state.ResumeTiming();
    }
    state.SetLabel(packed ? "packed archive" : "folder");
}
BENCHMARK(BM_ColdLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CachedReload(benchmark::State& state)
{
    if (!ready(state))
        return;
    const bool packed = state.range(0) != 0;
    Loader loader(packed);
    // held keeps the first load alive for the whole run, so each timed pass reloads while
    // everything is still held.
    std::vector<RefPtr<IContent>> held;
    loader.loadAll(&held);
    for (auto _ : state) {
        std::vector<RefPtr<IContent>> again;
        // Reserved to the expected count so vector growth adds no time; it is freed at the end of
        // each iteration.
        again.reserve(kObjects);
        if (loader.loadAll(&again) != kObjects) {
            state.SkipWithError("not everything loaded");
            return;
        }
    }
    state.SetLabel(packed ? "packed archive" : "folder");
}
BENCHMARK(BM_CachedReload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MeasureText(benchmark::State& state)
{
    if (!ready(state))
        return;
    Loader loader(false);
    // fonts[1] is the 16-pixel font.
    const RefPtr<Font> font =
        loader.manager->loadAs<Font>(Font::kContentType, stringw(contentSet().fonts[1].c_str()), false);
    if (!font) {
        state.SkipWithError("the font did not load");
        return;
    }
    std::vector<stringw> lines;
    for (u32 i = 0; i < kLines; ++i)
        lines.push_back(stringw(numbered("Line %05u: the quick brown fox jumps over.", i).c_str()));
    for (auto _ : state) {
        f32 widest = 0.0f;
        for (const stringw& line : lines)
            widest = std::max(widest, font->measureText(line, vector2d()).x);
        benchmark::DoNotOptimize(widest);
    }
    // Items are lines, 10,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MeasureText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
