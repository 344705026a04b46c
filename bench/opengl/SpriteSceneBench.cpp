// Moving, alpha-blended 16 x 16 sprites of one texture in a 1024 x 768
// window: the engine's scene graph, render pass, quad batcher and OpenGL
// driver against the same scene drawn with SFML's vertex arrays, in one run,
// at 1,000, 10,000 and 50,000 sprites. Every frame moves every sprite,
// draws and presents. Prints frames per second of both (the best of three
// turns each) and their ratio.
//
//     DISPLAY=:0 build/linux/bench/qe_sprite_bench [seconds per run [sprites [engine|sfml]]]

#include "engine/core/system/Logger.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/video/driver/Texture.h"
#include "tests/engine/video/opengl/GlTestWindow.h"
#include "tests/support/FakeSpriteNode.h"
#include "tests/support/FakeTexture.h"

#include <SFML/Graphics.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace qe;
using Clock = std::chrono::steady_clock;

constexpr u32 kWidth = 1024;
constexpr u32 kHeight = 768;
constexpr u32 kSide = 16;
constexpr u32 kWarmUpFrames = 5;
constexpr u32 kRounds = 3;

// The picture: a soft-edged disc.
u8 texelAlpha(u32 x, u32 y)
{
    const f32 dx = static_cast<f32>(x) + 0.5f - kSide / 2.0f;
    const f32 dy = static_cast<f32>(y) + 0.5f - kSide / 2.0f;
    const f32 inside = 1.0f - (dx * dx + dy * dy) / (kSide * kSide / 4.0f);
    return inside <= 0.0f ? 0 : static_cast<u8>(inside * 255.0f);
}

// Where sprite i is at frame: moving at its own speed, bouncing off the edges.
struct Mover
{
    f32 x, y, vx, vy;
};

std::vector<Mover> makeMovers(u32 count)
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

void step(Mover& m)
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
};

template <typename Frame>
Run measure(f64 seconds, Frame&& frame)
{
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

void discardLog(const char*, u32, void*)
{
}

Run runEngine(u32 count, f64 seconds)
{
    test::GlTestWindow window(kWidth, kHeight);
    if (!window.isOpen())
        return {0.0, 0};
    RefPtr<OpenGLVideoDriver> driver = window.makeDriver();
    if (!driver)
        return {0.0, 0};

    RefPtr<Image> picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(kSide, kSide));
    for (u32 y = 0; y < kSide; ++y)
        for (u32 x = 0; x < kSide; ++x)
            picture->setPixel(x, y, color(texelAlpha(x, y), 255, 200 - x * 8, 100 + y * 8));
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

    const Run run = measure(seconds, [&] {
        for (u32 i = 0; i < count; ++i) {
            step(movers[i]);
            sprites[i]->setPosition(vector3d(movers[i].x, movers[i].y, 0));
        }
        driver->beginFrame(true, false, color(0xFF203048u), nullptr, nullptr);
        manager->render(driver.get());
        driver->endFrame();
    });
    manager.reset();
    texture.reset();
    driver.reset();
    return run;
}

Run runSfml(u32 count, f64 seconds)
{
    sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "SFML sprites", sf::Style::Titlebar);
    window.setVerticalSyncEnabled(false);
    sf::Image image;
    image.create(kSide, kSide);
    for (u32 y = 0; y < kSide; ++y)
        for (u32 x = 0; x < kSide; ++x)
            image.setPixel(x, y, sf::Color(255, 200 - x * 8, 100 + y * 8, texelAlpha(x, y)));
    sf::Texture texture;
    texture.loadFromImage(image);
    sf::VertexArray quads(sf::Quads, count * 4);
    std::vector<Mover> movers = makeMovers(count);
    const f32 side = static_cast<f32>(kSide);
    for (u32 i = 0; i < count; ++i) {
        quads[i * 4 + 0].texCoords = sf::Vector2f(0, 0);
        quads[i * 4 + 1].texCoords = sf::Vector2f(side, 0);
        quads[i * 4 + 2].texCoords = sf::Vector2f(side, side);
        quads[i * 4 + 3].texCoords = sf::Vector2f(0, side);
    }
    const Run run = measure(seconds, [&] {
        for (u32 i = 0; i < count; ++i) {
            Mover& m = movers[i];
            step(m);
            quads[i * 4 + 0].position = sf::Vector2f(m.x, m.y);
            quads[i * 4 + 1].position = sf::Vector2f(m.x + side, m.y);
            quads[i * 4 + 2].position = sf::Vector2f(m.x + side, m.y + side);
            quads[i * 4 + 3].position = sf::Vector2f(m.x, m.y + side);
        }
        sf::Event event;
        while (window.pollEvent(event)) {
        }
        window.clear(sf::Color(0x20, 0x30, 0x48));
        window.draw(quads, &texture);
        window.display();
    });
    window.close();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    const f64 seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    Logger::setOutput(&discardLog, nullptr);
    std::printf("%8s %12s %12s %8s\n", "sprites", "engine fps", "SFML fps", "ratio");
    std::vector<u32> counts = {1000u, 10000u, 50000u};
    if (argc > 2)
        counts = {static_cast<u32>(std::atoi(argv[2]))};
    const std::string only = argc > 3 ? argv[3] : "";
    for (const u32 count : counts) {
        // Turn about, keeping each side's best: other work on the machine
        // slows single runs down.
        Run engine{1.0, 1};
        Run sfml{1.0, 1};
        for (u32 round = 0; round < kRounds; ++round) {
            if (only != "sfml") {
                const Run run = runEngine(count, seconds);
                engine = round == 0 || run.fps > engine.fps ? run : engine;
            }
            if (only != "engine") {
                const Run run = runSfml(count, seconds);
                sfml = round == 0 || run.fps > sfml.fps ? run : sfml;
            }
        }
        if (engine.frames == 0) {
            std::fprintf(stderr, "no OpenGL window: is DISPLAY set?\n");
            return 1;
        }
        std::printf("%8u %12.1f %12.1f %8.2f\n", count, engine.fps, sfml.fps, engine.fps / sfml.fps);
        std::fflush(stdout);
    }
    return 0;
}
