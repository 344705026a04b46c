// A scene manager's render pass: sprite-like nodes in 100 groups under one
// screen, collected, sorted by depth and texture (or left in tree order) and
// batched into the null driver, whose draw call only counts. One frame per
// iteration, for 1,000 to 100,000 items; the per-item time shows how a frame
// grows with the item count.
//
//     build/linux/bench/qe_scene_bench

#include "engine/core/system/Logger.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/SceneNode.h"
#include "tests/support/CountingVideoDriver.h"
#include "tests/support/FakeSpriteNode.h"
#include "tests/support/FakeTexture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qe;

constexpr u32 kGroups = 100;
constexpr u32 kTextures = 8;
constexpr u32 kDepths = 16;
constexpr u32 kWarmUpFrames = 3;

// One screen of items sprites spread over the groups, each with one of a few
// textures and depths, in an order that the sort has to work on.
struct Screen
{
    explicit Screen(u32 items)
    {
        for (u32 i = 0; i < kTextures; ++i) {
            Material& material = materials[i];
            material.type = MaterialType::SpriteColorModulate;
            material.layers[0].texture = &textures[i];
            material.zBuffer = DepthTest::Off;
            material.zWriteEnable = false;
        }
        manager = makeRef<SceneManager>(ContentKey(), nullptr, nullptr);
        auto* scene = new SceneNode(ContentKey(), manager.get(), nullptr);
        u32 seed = 12345;
        for (u32 g = 0; g < kGroups; ++g) {
            auto* group = new BaseNode(ContentKey(), scene, nullptr);
            group->setPosition(vector3d(static_cast<f32>(g % 10 * 80), static_cast<f32>(g / 10 * 60), 0));
            const u32 count = items / kGroups + (g < items % kGroups ? 1 : 0);
            for (u32 i = 0; i < count; ++i) {
                seed = seed * 1103515245u + 12345u;
                const u32 texture = (seed >> 8) % kTextures;
                const u32 depth = (seed >> 16) % kDepths;
                auto* sprite = new test::FakeSpriteNode(group, nullptr, texture + 1, &materials[texture]);
                sprite->setPosition(
                    vector3d(static_cast<f32>(i % 20 * 4), static_cast<f32>(i / 20 % 15 * 4), static_cast<f32>(depth)));
                sprite->setBounds(vector3d(16, 16, 0));
                sprite->release();
            }
            group->release();
        }
        scene->release();
    }

    test::FakeTextureResource textures[kTextures];
    Material materials[kTextures];
    RefPtr<SceneManager> manager;
};

void discardLog(const char*, u32, void*)
{
}

void renderFrames(benchmark::State& state, bool sort)
{
    // The driver greets every run with a log line.
    Logger::setOutput(&discardLog, nullptr);
    const u32 items = static_cast<u32>(state.range(0));
    auto* driver = new test::CountingVideoDriver;
    Screen screen(items);
    screen.manager->setSortByDepth(sort);
    for (u32 i = 0; i < kWarmUpFrames; ++i)
        screen.manager->render(driver);

    driver->drawCalls = 0;
    for (auto _ : state) {
        driver->beginFrame(true, false, color(0u), nullptr, nullptr);
        screen.manager->render(driver);
        driver->endFrame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<s64>(state.iterations()) * items);
    state.SetComplexityN(items);
    state.counters["ns/item"] = benchmark::Counter(static_cast<double>(items) * frames,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draws/frame"] = benchmark::Counter(static_cast<double>(driver->drawCalls) / frames);
    driver->release();
}

void RenderPassSorted(benchmark::State& state)
{
    renderFrames(state, true);
}
BENCHMARK(RenderPassSorted)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)->Complexity();

void RenderPassUnsorted(benchmark::State& state)
{
    renderFrames(state, false);
}
BENCHMARK(RenderPassUnsorted)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)->Complexity();

} // namespace
