// What renderer a window of this machine would get, found out in a child
// process. Asking in this process would load the GL driver here: where it is
// a software rasteriser that leaves some 50 MB resident and, while its
// context lives, dozens of threads, all for a renderer the game then does not
// use. The child starts SDL's video, makes a hidden window and an accelerated
// renderer, reads its name and GL_RENDERER and exits; the parent waits for its
// answer at most kRendererProbeSeconds (a GL stack that hangs or crashes gives
// "not known").
//
// Start it before SDL's video starts in this process (a forked child cannot
// share the parent's display connection) and from the main thread before
// other threads run; in between, the parent can open its own window.
//
//   RendererProbe probe = startRendererProbe();
//   SDL_InitSubSystem(SDL_INIT_VIDEO); ... SDL_CreateWindow(...);
//   RendererFacts facts = finishRendererProbe(probe);
//
// Internal to the engine library. POSIX (fork, pipe, poll); in the browser
// (emscripten) startRendererProbe gives only its failure.
#pragma once

#include <string>  // Required for: the failure

#include "engine/renderer_choice.h"  // Required for: RendererFacts

namespace hx {

inline constexpr int kRendererProbeSeconds = 3;  // the longest the parent waits for the child's answer

struct RendererProbe {
    int pid = -1;         // the child; -1: none runs
    int fd = -1;          // the read end of its answer
    std::string failure;  // why none runs
};

RendererProbe startRendererProbe();  // forks the child; pid -1 and a failure when SDL's video already runs here or fork fails
RendererFacts finishRendererProbe(RendererProbe& probe);  // its answer (known = false with the failure when there is none); reaps the child
std::string currentGlRenderer();  // GL_RENDERER of the current OpenGL context, printable ASCII, at most 120 characters; "" when there is no context

}  // namespace hx
