// engine/renderer_choice.h - which SDL renderer a window draws with, chosen
// by what the machine really has.
//
// An accelerated renderer is only worth its cost on a real GPU. Where OpenGL
// is a software rasteriser (Mesa's llvmpipe, softpipe or swrast: no GPU, no
// working driver, a virtual machine, a virtual X server), drawing through it
// costs ten times what SDL's own software renderer on the window surface
// costs for the same picture, and its threads keep a core or two busy. So:
//   auto      software where OpenGL is a software rasteriser or no
//             accelerated renderer exists; else the accelerated one
//   gpu       the accelerated renderer whenever one exists
//   software  SDL's software renderer on the window surface
// The mode comes from the command line (--renderer) or settings.ini
// (renderer = ...); the host logs the choice with its reason once.
//
// Where the facts could not be found out (the probe failed or hung), auto
// takes the software renderer: it always works, and a GL stack that cannot
// answer a question would not draw the game either.
//
//   RendererMode mode = RendererMode::Auto;
//   parseRendererMode("software", mode);
//   RendererChoice c = chooseRenderer(RendererMode::Auto, {.known = true, .accelerated = true,
//                                                        .glRenderer = "llvmpipe (LLVM 15.0.6, 256 bits)"});
//   // c.software == true, c.reason: "OpenGL is a software rasteriser (llvmpipe ...)"
//
// Pure: the host finds the facts out (renderer_probe.h).
#pragma once

#include <string>       // Required for: the reason
#include <string_view>  // Required for: the texts parsed and matched

namespace hx {

enum class RendererMode { Auto, Gpu, Software };

// What the machine has, as a window of this machine would find it.
struct RendererFacts {
    bool known = false;        // found out; false: unknown (failure says why)
    bool accelerated = false;  // an accelerated renderer can be made
    std::string glRenderer;    // its GL_RENDERER string; "" when it is not OpenGL or could not be read
    std::string failure;       // when not known: why, for the log
};

struct RendererChoice {
    bool software = false;  // SDL's software renderer on the window surface; false = the accelerated one
    std::string reason;     // why, for the log: "OpenGL is a software rasteriser (llvmpipe ...)"
};

bool parseRendererMode(std::string_view text, RendererMode& mode);  // "auto", "gpu" or "software" (exactly); false leaves mode as it was
const char* rendererModeName(RendererMode mode);                    // "auto", "gpu" or "software"
bool isSoftwareRasteriser(std::string_view glRenderer);  // the GL_RENDERER string names llvmpipe, softpipe or swrast (any case)
RendererChoice chooseRenderer(RendererMode mode, const RendererFacts& facts);  // gpu and software are taken as asked (the facts unused); auto by the facts

}  // namespace hx
