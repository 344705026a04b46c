// The CPU side of a 2-D frame: quads through the quad batcher into the null
// driver, whose draw call only counts, against a plain memcpy of the same
// vertex and index bytes (in batch-sized runs, and quad by quad). The program replaces the global operator new, so
// that each frame benchmark also reports the heap allocations of a frame in
// steady state ("allocs/frame", which should be 0).
//
//     build/linux/bench/qe_render_bench

#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/video/driver/NullVideoDriver.h"
#include "engine/video/driver/QuadBatcher.h"
#include "tests/support/CountingVideoDriver.h"
#include "tests/support/FakeTexture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::atomic<std::size_t> g_allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

using namespace qe;

// Quads per frame: a busy screen of sprites, glyphs and particles.
constexpr u32 kQuadsPerFrame = 20000;
constexpr u32 kWarmUpFrames = 3;

// Sprite materials over two textures, and a frame's quads built as the nodes
// keep them. With a run length, the material changes every run quads.
struct Scene
{
    explicit Scene(u32 run)
    {
        for (u32 i = 0; i < 2; ++i) {
            Material& material = materials[i];
            material.type = MaterialType::SpriteColorModulate;
            material.layers[0].texture = &textures[i];
            material.layerCount = 1;
            material.lighting = false;
            material.zBuffer = DepthTest::Off;
            material.zWriteEnable = false;
            material.backfaceCulling = false;
        }
        quads.resize(kQuadsPerFrame);
        for (u32 i = 0; i < kQuadsPerFrame; ++i) {
            BatchQuad& quad = quads[i];
            quad.material = &materials[run ? (i / run) % 2 : 0];
            const f32 x = static_cast<f32>(i % 800);
            const f32 y = static_cast<f32>(i % 600);
            quad.vertices[0] = Vertex(x, y, 0.5f, color(0xFFFFFFFFu), 0.0f, 0.0f);
            quad.vertices[1] = Vertex(x + 16, y, 0.5f, color(0xFFFFFFFFu), 1.0f, 0.0f);
            quad.vertices[2] = Vertex(x + 16, y + 16, 0.5f, color(0xFFFFFFFFu), 1.0f, 1.0f);
            quad.vertices[3] = Vertex(x, y + 16, 0.5f, color(0xFFFFFFFFu), 0.0f, 1.0f);
        }
    }

    test::FakeTextureResource textures[2];
    Material materials[2];
    std::vector<BatchQuad> quads;
};

using CountingDriver = test::CountingVideoDriver;

void renderFrame(NullVideoDriver* driver, const Scene& scene)
{
    QuadBatcher* batcher = driver->getQuadBatcher();
    driver->beginFrame(true, true, color(0u), nullptr, nullptr);
    batcher->begin();
    for (const BatchQuad& quad : scene.quads)
        batcher->addQuad(&quad);
    batcher->end();
    driver->endFrame();
}

// Rates in quads, and in the vertex and index bytes that quads amount to.
void reportQuadRates(benchmark::State& state)
{
    const s64 quads = static_cast<s64>(state.iterations()) * kQuadsPerFrame;
    state.SetItemsProcessed(quads);
    state.SetBytesProcessed(quads * static_cast<s64>(4 * sizeof(Vertex) + 6 * sizeof(u16)));
}

void batcherFrames(benchmark::State& state, u32 run)
{
    CountingDriver* driver = new CountingDriver;
    const Scene scene(run);
    for (u32 i = 0; i < kWarmUpFrames; ++i)
        renderFrame(driver, scene);

    driver->drawCalls = 0;
    const std::size_t allocationsBefore = g_allocations.load();
    for (auto _ : state)
        renderFrame(driver, scene);
    const std::size_t allocations = g_allocations.load() - allocationsBefore;
    const double frames = static_cast<double>(state.iterations());

    reportQuadRates(state);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["draws/frame"] = benchmark::Counter(static_cast<double>(driver->drawCalls) / frames);
    driver->release();
}

void QuadsOneMaterial(benchmark::State& state)
{
    batcherFrames(state, 0);
}
BENCHMARK(QuadsOneMaterial);

void QuadsMaterialChangeEvery10(benchmark::State& state)
{
    batcherFrames(state, 10);
}
BENCHMARK(QuadsMaterialChangeEvery10);

// The bytes the batcher's arrays receive in a frame, and arrays of the
// batcher's size to copy them into.
struct CopyFrame
{
    CopyFrame() : scene(0), vertices(kQuadsPerFrame * 4), indices(kQuadsPerFrame * 6)
    {
        for (u32 i = 0; i < kQuadsPerFrame; ++i)
            std::memcpy(&vertices[i * 4], scene.quads[i].vertices, sizeof(scene.quads[i].vertices));
        for (u32 i = 0; i < kQuadsPerFrame * 6; ++i)
            indices[i] = static_cast<u16>(i);
    }

    const Scene scene;
    std::vector<Vertex> vertices;
    std::vector<u16> indices;
    std::vector<Vertex> batchVertices = std::vector<Vertex>(QuadBatcher::kVertexCapacity);
    std::vector<u16> batchIndices = std::vector<u16>(QuadBatcher::kIndexCapacity);
};

// The 96 vertex bytes and 12 index bytes of each quad, copied in runs of a
// batch's size.
void MemcpyBatches(benchmark::State& state)
{
    CopyFrame frame;
    for (auto _ : state) {
        for (u32 first = 0; first < kQuadsPerFrame; first += QuadBatcher::kMaxQuads) {
            const u32 count =
                first + QuadBatcher::kMaxQuads <= kQuadsPerFrame ? QuadBatcher::kMaxQuads : kQuadsPerFrame - first;
            std::memcpy(frame.batchVertices.data(), &frame.vertices[first * 4], count * 4 * sizeof(Vertex));
            std::memcpy(frame.batchIndices.data(), &frame.indices[first * 6], count * 6 * sizeof(u16));
            benchmark::ClobberMemory();
        }
    }
    reportQuadRates(state);
}
BENCHMARK(MemcpyBatches);

// The same bytes copied quad by quad, as the quads arrive.
void MemcpyPerQuad(benchmark::State& state)
{
    CopyFrame frame;
    for (auto _ : state) {
        u32 batched = 0;
        for (u32 i = 0; i < kQuadsPerFrame; ++i) {
            if (batched == QuadBatcher::kMaxQuads) {
                benchmark::ClobberMemory();
                batched = 0;
            }
            std::memcpy(&frame.batchVertices[batched * 4], &frame.vertices[i * 4], 4 * sizeof(Vertex));
            std::memcpy(&frame.batchIndices[batched * 6], &frame.indices[i * 6], 6 * sizeof(u16));
            ++batched;
        }
        benchmark::ClobberMemory();
    }
    reportQuadRates(state);
}
BENCHMARK(MemcpyPerQuad);

} // namespace

BENCHMARK_MAIN();
