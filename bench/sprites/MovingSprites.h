#pragma once

// The scene of the sprite benchmarks: moving, alpha-blended 16 x 16 sprites
// of one texture in a 1024 x 768 window, drawn by the engine's scene graph,
// render pass and quad batcher through any video driver. Every frame moves
// every sprite, draws and presents.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/driver/VideoDriver.h"
#include "engine/video/image/Image.h"
#include "tests/support/FakeSpriteNode.h"
#include "tests/support/FakeTexture.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace qe::bench {

inline constexpr u32 kWidth = 1024;
inline constexpr u32 kHeight = 768;
inline constexpr u32 kSide = 16;
inline constexpr u32 kWarmUpFrames = 5;
inline constexpr u32 kRounds = 3;
inline constexpr color kBackground{0xFF203048u};

// The picture: a soft-edged disc.
inline u8 texelAlpha(u32 x, u32 y)
{
    const f32 dx = static_cast<f32>(x) + 0.5f - kSide / 2.0f;
    const f32 dy = static_cast<f32>(y) + 0.5f - kSide / 2.0f;
    const f32 inside = 1.0f - (dx * dx + dy * dy) / (kSide * kSide / 4.0f);
    return inside <= 0.0f ? 0 : static_cast<u8>(inside * 255.0f);
}

inline color texelColor(u32 x, u32 y)
{
    return color(texelAlpha(x, y), 255, 200 - x * 8, 100 + y * 8);
}

// A sprite moving at its own speed, bouncing off the window's edges.
struct Mover
{
    f32 x, y, vx, vy;
};

inline std::vector<Mover> makeMovers(u32 count)
{
    std::vector<Mover> movers(count);
    u32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<f32>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (Mover& m : movers)
        m = {next() * (kWidth - kSide), next() * (kHeight - kSide), next() * 4.0f - 2.0f, next() * 4.0f - 2.0f};
    return movers;
}

inline void step(Mover& m)
{
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0 || m.x > kWidth - kSide)
        m.vx = -m.vx;
    if (m.y < 0 || m.y > kHeight - kSide)
        m.vy = -m.vy;
}

struct Run
{
    double fps;
    u32 frames;
    // Shares of the measured time spent moving the sprites, in the render
    // pass (collecting, batching and the driver's draw calls) and in
    // ending the frame (presenting); zero where not measured.
    f64 moveShare = 0.0;
    f64 drawShare = 0.0;
    f64 presentShare = 0.0;
};

// Frames per second of frame over about seconds, after a few warm-up frames.
template <typename Frame>
Run measure(f64 seconds, Frame&& frame)
{
    using Clock = std::chrono::steady_clock;
    for (u32 i = 0; i < kWarmUpFrames; ++i)
        frame();
    u32 frames = 0;
    const Clock::time_point start = Clock::now();
    f64 elapsed = 0.0;
    while (elapsed < seconds) {
        frame();
        ++frames;
        elapsed = std::chrono::duration<f64>(Clock::now() - start).count();
    }
    return {frames / elapsed, frames};
}

// The command line of the sprite benchmarks: [seconds per run [sprites
// [the one side to run]]].
struct BenchOptions
{
    f64 seconds = 3.0;
    std::vector<u32> counts = {1000u, 10000u, 50000u};
    std::string only;
};

inline BenchOptions readBenchOptions(int argc, char** argv)
{
    BenchOptions options;
    if (argc > 1)
        options.seconds = std::atof(argv[1]);
    if (argc > 2)
        options.counts = {static_cast<u32>(std::atoi(argv[2]))};
    if (argc > 3)
        options.only = argv[3];
    return options;
}

// Runs two sides of a comparison in turn, kRounds times, and keeps each
// side's best run: other work on the machine slows single runs down. A side
// that is not run stays at zero frames.
struct Turns
{
    Run first{0.0, 0};
    Run second{0.0, 0};
};

template <typename First, typename Second>
Turns bestOfTurns(bool runFirst, bool runSecond, First&& first, Second&& second)
{
    Turns best;
    for (u32 round = 0; round < kRounds; ++round) {
        if (runFirst) {
            const Run run = first();
            best.first = run.fps > best.first.fps ? run : best.first;
        }
        if (runSecond) {
            const Run run = second();
            best.second = run.fps > best.second.fps ? run : best.second;
        }
    }
    return best;
}

// The ratio of two frame rates; 0 without the second.
inline f64 fpsRatio(const Run& a, const Run& b)
{
    return b.fps > 0.0 ? a.fps / b.fps : 0.0;
}

// count moving sprites as nodes of a scene drawn by driver.
inline Run runEngineSprites(VideoDriver* driver, u32 count, f64 seconds)
{
    RefPtr<Image> picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(kSide, kSide));
    for (u32 y = 0; y < kSide; ++y)
        for (u32 x = 0; x < kSide; ++x)
            picture->setPixel(x, y, texelColor(x, y));
    // Sampled as SFML samples its textures: nearest texels, no mip-maps.
    driver->setTextureFlag(TextureCreationFlag::CreateMipMaps, false);
    RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(picture.get()));
    test::FakeTextureResource resource(texture.get());
    Material material;
    material.type = MaterialType::SpriteColorModulate;
    material.lighting = false;
    material.zBuffer = DepthTest::Off;
    material.zWriteEnable = false;
    material.layerCount = 1;
    material.layers[0].texture = &resource;
    material.layers[0].bilinearFilter = false;

    RefPtr<SceneManager> manager = makeRef<SceneManager>(ContentKey(), nullptr, nullptr);
    auto* scene = new SceneNode(ContentKey(), manager.get(), nullptr);
    std::vector<Mover> movers = makeMovers(count);
    std::vector<test::FakeSpriteNode*> sprites;
    sprites.reserve(count);
    for (u32 i = 0; i < count; ++i) {
        auto* sprite = new test::FakeSpriteNode(scene, nullptr, 1, &material);
        sprite->setBounds(vector3d(kSide, kSide, 0));
        sprites.push_back(sprite);
        sprite->release();
    }
    scene->release();

    using Clock = std::chrono::steady_clock;
    Clock::duration phases[3] = {};
    Run run = measure(seconds, [&] {
        const Clock::time_point start = Clock::now();
        for (u32 i = 0; i < count; ++i) {
            step(movers[i]);
            sprites[i]->setPosition(vector3d(movers[i].x, movers[i].y, 0));
        }
        const Clock::time_point moved = Clock::now();
        driver->beginFrame(true, false, kBackground, nullptr, nullptr);
        manager->render(driver);
        const Clock::time_point drawn = Clock::now();
        driver->endFrame();
        phases[0] += moved - start;
        phases[1] += drawn - moved;
        phases[2] += Clock::now() - drawn;
    });
    const f64 total = std::chrono::duration<f64>(phases[0] + phases[1] + phases[2]).count();
    if (total > 0.0) {
        run.moveShare = std::chrono::duration<f64>(phases[0]).count() / total;
        run.drawShare = std::chrono::duration<f64>(phases[1]).count() / total;
        run.presentShare = std::chrono::duration<f64>(phases[2]).count() / total;
    }
    return run;
}

} // namespace qe::bench
