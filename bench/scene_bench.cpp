// A frame of a busy play field at 1280x720: an opaque full-screen background,
// 300 alpha-blended 60x60 sprites turning every frame, 20 labels and 500
// additive particles.
//
//   BM_BusyFrameSoftware   the software renderer into an off-screen surface
//   BM_BusyFrameOpenGL     an OpenGL renderer on a window (run under Xvfb:
//                          `xvfb-run -s "-screen 0 1280x720x24" hexpop-scene-bench`);
//                          skipped when no window can be opened
//
// One iteration is one director frame (update, draw; the OpenGL one also
// presents without vsync). The counters give the median and the 95th
// percentile frame in milliseconds.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench_stage.h"
#include "engine/director.h"
#include "engine/label_ttf.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

// Red rises with x and green with y, over a fixed blue. With disc set, alpha is the distance left
// to a circle of radius w/2, clamped to one pixel, which gives a soft edge: at w = h = 60, pixel
// (0, 30) lies 29.504 from the centre and gets alpha 126, a corner gets 0. The radius comes from w
// alone, so a disc needs w == h.
hx::Texture2D* texture(int w, int h, bool disc) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = 160;
            const float d = std::hypot(x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f);
            p[3] = disc ? static_cast<uint8_t>(std::clamp(w * 0.5f - d, 0.0f, 1.0f) * 255) : 255;
        }
    return hx::Texture2D::createWithRGBA(px.data(), w, h);
}

// Builds the whole picture and hands back the 300 sprites in turning, as plain pointers for the
// caller to rotate; they are not owned there, so use them only while the scene lives.
hx::Scene* busyScene(std::vector<hx::Sprite*>& turning) {
    hx::Scene* s = hx::Scene::create();
    hx::Sprite* bg = hx::Sprite::createWithTexture(texture(1280, 720, false));
    bg->setPosition({640, 360});
    s->addChild(bg, -1);
    // One texture serves all 300 sprites.
    hx::Texture2D* ball = texture(60, 60, true);
    for (int i = 0; i < 300; ++i) {
        hx::Sprite* b = hx::Sprite::createWithTexture(ball);
        // 25 columns by 12 rows, from (40, 60) to (1240, 632). The steps of 50 and 52 are smaller
        // than the 60-pixel sprites, so neighbours overlap and blend.
        b->setPosition({40.0f + (i % 25) * 50.0f, 60.0f + (i / 25) * 52.0f});
        s->addChild(b);
        turning.push_back(b);
    }
    for (int i = 0; i < 20; ++i) {
        hx::LabelTTF* l = hx::LabelTTF::create("Score " + std::to_string(i * 1234), "", 28);
        if (!l) continue;
        l->setPosition({100.0f + (i % 5) * 260.0f, 690.0f - (i / 5) * 40.0f});
        s->addChild(l, 2);
    }
    hx::ParticleConfig c;
    c.maxParticles = 500;
    c.duration = hx::ParticleConfig::kDurationInfinity;
    c.lifespan = 2;
    // 250 a second living 2 s each settles at 500, exactly maxParticles.
    c.emissionRate = 250;
    c.angleVariance = 180;
    c.gravityMode.speed = 120;
    c.startSize = 24;
    c.startColor = {1, 0.7f, 0.3f, 0.8f};
    c.finishColor = {1, 0.2f, 0.1f, 0.2f};
    c.blendSource = 0x302;
    c.blendDestination = 1;
    c.sourcePositionVariance = {500, 250};
    if (auto* p = hx::ParticleSystemQuad::createWithConfig(c, texture(32, 32, true))) {
        p->setPosition({640, 360});
        s->addChild(p, 3);
    }
    return s;
}

// The caller keeps ownership of sdl and destroys it only after this returns, when the stage built
// on it is already gone.
void runFrames(benchmark::State& state, SDL_Renderer* sdl, bool present) {
    BenchStage stage(sdl);
    hx::Director& d = hx::Director::instance();
    std::vector<hx::Sprite*> turning;
    d.runWithScene(busyScene(turning));
    // 150 steps of 1/60 s are 2.5 s, longer than the 2 s lifespan, so timing starts with a steady
    // particle count.
    for (int i = 0; i < 150; ++i) d.mainLoop(1 / 60.0f);  // the particles fill up
    std::vector<double> ms;
    float angle = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        angle += 3;
        // The index offset gives each sprite its own angle, one degree apart. Setting the
        // rotations is inside the measured time.
        for (size_t i = 0; i < turning.size(); ++i) turning[i]->setRotation(angle + static_cast<float>(i));
        d.mainLoop(1 / 60.0f);
        if (present) SDL_RenderPresent(sdl);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        // With 300 frames the sorted indexes are 150 and 285.
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
}

void BM_BusyFrameSoftware(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    runFrames(state, sdl, false);
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_BusyFrameOpenGL(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    // The hint only counts if set before the renderer is created.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
    SDL_Renderer* sdl = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // Covers a failed window as well as a failed renderer; only a window that was made is
    // destroyed.
    if (!sdl) {
        state.SkipWithError("no OpenGL window (run under Xvfb)");
        if (w) SDL_DestroyWindow(w);
        return;
    }
    runFrames(state, sdl, true);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(w);
}
BENCHMARK(BM_BusyFrameOpenGL)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
