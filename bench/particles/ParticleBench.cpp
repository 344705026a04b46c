// One particle system of 100,000 live particles per frame: the update (age,
// motion, colour, scale) with the rebuild of its quads, and the draw into the
// null driver, against the quad batcher taking as many ready-made quads of
// one material in the same run. The goal is at most twice the batcher's time
// per frame; compare ParticleSystemFrame with PlainQuadsFrame.
//
//     build/linux/bench/qe_particle_bench

#include "engine/core/content/ContentKey.h"
#include "engine/nodes/particles/ParticleSystemNode.h"
#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/content/textures/ImageTexture.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/image/Image.h"
#include "tests/support/CountingVideoDriver.h"
#include "tests/support/FakeTexture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace qe;

constexpr u32 kParticles = 100000;
constexpr u32 kFrameMilliseconds = 16;
constexpr u32 kWarmUpFrames = 3;

// A 16 x 16 picture as the atlas image the particles are drawn with.
struct Picture
{
    Picture()
        : image(makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(16, 16))),
          texture(RefPtr<test::FakeTexture>::adopt(new test::FakeTexture(image.get()))),
          imageTexture(makeRef<ImageTexture>(ContentKey(), stringw(u"spark.png"), texture.get())),
          atlas(makeRef<AtlasImage>(ContentKey(), imageTexture.get(), rect(0, 0, 1, 1), vector2d(), vector2d()))
    {
    }

    RefPtr<Image> image;
    RefPtr<test::FakeTexture> texture;
    RefPtr<ImageTexture> imageTexture;
    RefPtr<AtlasImage> atlas;
};

// Particles that all live through the run, moving, turning, fading and
// growing.
RefPtr<ParticleSystemNode> makeSystem(const Picture& picture)
{
    auto node = makeRef<ParticleSystemNode>(ContentKey(), nullptr, nullptr);
    node->setAtlasTexture(picture.atlas.get());
    node->setParticleCapacity(kParticles);
    ParticleArray& particles = node->getParticles();
    particles.grow(kParticles);
    for (u32 i = 0; i < kParticles; ++i) {
        Particle& p = particles[i];
        p = Particle();
        p.position = vector2d(static_cast<f32>(i % 800), static_cast<f32>(i % 600));
        p.velocity = vector2d(static_cast<f32>(i % 7) - 3.0f, -20.0f);
        p.acceleration = vector2d(0.0f, 9.8f);
        p.angle = static_cast<f32>(i % 360);
        p.angularVelocity = 45.0f;
        p.scale = 1.0f;
        p.scaleVelocity = 0.01f;
        p.colour = colorf(1, 1, 1, 1);
        p.colourVelocity = colorf(0, -0.001f, -0.001f, -0.001f);
        p.lifetime = 0xF0000000u;
        p.age = i;
    }
    return node;
}

// The particle system's frame: its update, then its draw.
struct ParticleFrame
{
    ParticleFrame()
        : node(makeSystem(picture)), driver(RefPtr<test::CountingVideoDriver>::adopt(new test::CountingVideoDriver))
    {
        for (u32 i = 0; i < kWarmUpFrames; ++i)
            operator()();
        driver->drawCalls = 0;
    }

    void operator()()
    {
        node->run(kFrameMilliseconds);
        node->render(driver.get(), 0);
    }

    const Picture picture;
    RefPtr<ParticleSystemNode> node;
    RefPtr<test::CountingVideoDriver> driver;
};

// The batcher's frame: as many ready-made quads of one material.
struct QuadFrame
{
    QuadFrame();

    void operator()()
    {
        QuadBatcher* batcher = driver->getQuadBatcher();
        batcher->begin();
        for (const BatchQuad& quad : quads)
            batcher->addQuad(&quad);
        batcher->end();
    }

    const Picture picture;
    Material material;
    std::vector<BatchQuad> quads;
    RefPtr<test::CountingVideoDriver> driver;
};

template <typename Frame>
void frames(benchmark::State& state)
{
    Frame frame;
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(static_cast<s64>(state.iterations()) * kParticles);
    state.counters["draws/frame"] =
        benchmark::Counter(static_cast<double>(frame.driver->drawCalls) / static_cast<double>(state.iterations()));
}

void ParticleSystemFrame(benchmark::State& state)
{
    frames<ParticleFrame>(state);
}
BENCHMARK(ParticleSystemFrame)->Unit(benchmark::kMillisecond);

void PlainQuadsFrame(benchmark::State& state)
{
    frames<QuadFrame>(state);
}
BENCHMARK(PlainQuadsFrame)->Unit(benchmark::kMillisecond);

// Both frames in turns, so that a machine busy with other work slows both
// alike: the counter "ratio" is the particle frame's time over the
// batcher's, the figure the goal is about.
void ParticlesOverQuads(benchmark::State& state)
{
    ParticleFrame particles;
    QuadFrame quads;
    std::chrono::steady_clock::duration particleTime{};
    std::chrono::steady_clock::duration quadTime{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        particles();
        const auto middle = std::chrono::steady_clock::now();
        quads();
        const auto end = std::chrono::steady_clock::now();
        particleTime += middle - start;
        quadTime += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["ratio"] = benchmark::Counter(std::chrono::duration<double>(particleTime).count() /
                                                 std::chrono::duration<double>(quadTime).count());
}
BENCHMARK(ParticlesOverQuads)->UseManualTime()->Unit(benchmark::kMillisecond);

QuadFrame::QuadFrame() : driver(RefPtr<test::CountingVideoDriver>::adopt(new test::CountingVideoDriver))
{
    material.type = MaterialType::SpriteColorModulate;
    material.layers[0].texture = picture.imageTexture.get();
    material.layerCount = 1;
    material.lighting = false;
    material.zBuffer = DepthTest::Off;
    material.zWriteEnable = false;
    material.backfaceCulling = false;
    quads.resize(kParticles);
    for (u32 i = 0; i < kParticles; ++i) {
        const f32 x = static_cast<f32>(i % 800);
        const f32 y = static_cast<f32>(i % 600);
        quads[i].material = &material;
        quads[i].vertices[0] = Vertex(x, y, 0.0f, color(0xFFFFFFFFu), 0.0f, 0.0f);
        quads[i].vertices[1] = Vertex(x + 16, y, 0.0f, color(0xFFFFFFFFu), 1.0f, 0.0f);
        quads[i].vertices[2] = Vertex(x + 16, y + 16, 0.0f, color(0xFFFFFFFFu), 1.0f, 1.0f);
        quads[i].vertices[3] = Vertex(x, y + 16, 0.0f, color(0xFFFFFFFFu), 0.0f, 1.0f);
    }
    for (u32 i = 0; i < kWarmUpFrames; ++i)
        operator()();
    driver->drawCalls = 0;
}

} // namespace

BENCHMARK_MAIN();
