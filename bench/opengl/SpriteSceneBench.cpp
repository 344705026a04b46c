// Moving, alpha-blended 16 x 16 sprites of one texture in a 1024 x 768
// window: the engine's scene graph, render pass, quad batcher and OpenGL
// driver against the same scene drawn with SFML's vertex arrays, in one run,
// at 1,000, 10,000 and 50,000 sprites. Every frame moves every sprite,
// draws and presents. Prints frames per second of both (the best of three
// turns each) and their ratio.
//
//     DISPLAY=:0 build/linux/bench/qe_sprite_bench [seconds per run [sprites [engine|sfml]]]

#include "bench/sprites/MovingSprites.h"
#include "engine/core/system/Logger.h"
#include "tests/engine/video/opengl/GlTestWindow.h"

#include <SFML/Graphics.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace qe;
using namespace qe::bench;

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
    return runEngineSprites(driver.get(), count, seconds);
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
    const BenchOptions options = readBenchOptions(argc, argv);
    const f64 seconds = options.seconds;
    const std::string& only = options.only;
    Logger::setOutput(&discardLog, nullptr);
    std::printf("%8s %12s %12s %8s\n", "sprites", "engine fps", "SFML fps", "ratio");
    for (const u32 count : options.counts) {
        const Turns turns = bestOfTurns(
            only != "sfml", only != "engine", [&] { return runEngine(count, seconds); },
            [&] { return runSfml(count, seconds); });
        const Run& engine = turns.first;
        const Run& sfml = turns.second;
        if (only != "sfml" && engine.frames == 0) {
            std::fprintf(stderr, "no OpenGL window: is DISPLAY set?\n");
            return 1;
        }
        std::printf("%8u %12.1f %12.1f %8.2f\n", count, engine.fps, sfml.fps, fpsRatio(engine, sfml));
        std::fflush(stdout);
    }
    return 0;
}
