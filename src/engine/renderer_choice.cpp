// The renderer a window draws with, from the mode asked for and what the
// machine has (see renderer_choice.h).
#include "engine/renderer_choice.h"

#include <algorithm>  // Required for: std::search (a name in any case)
#include <cctype>     // Required for: std::tolower

namespace hx {

namespace {

bool containsNoCase(std::string_view text, std::string_view word) {
    auto same = [](char a, char b) {
        // The casts are needed because std::tolower is undefined for a negative char other than
        // EOF.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

}  // namespace

// Compares with the exact words of rendererModeName(), so "gpu" is accepted and "GPU" is not. On a
// mismatch mode keeps the value it had.
bool parseRendererMode(std::string_view text, RendererMode& mode) {
    for (RendererMode m : {RendererMode::Auto, RendererMode::Gpu, RendererMode::Software}) {
        if (text != rendererModeName(m)) continue;
        mode = m;
        return true;
    }
    return false;
}

const char* rendererModeName(RendererMode mode) {
    switch (mode) {
        case RendererMode::Gpu: return "gpu";
        case RendererMode::Software: return "software";
        case RendererMode::Auto: break;
    }
    return "auto";
}

bool isSoftwareRasteriser(std::string_view glRenderer) {
    // Finding the name anywhere in the text is enough, since a driver may put more details around
    // it.
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast"})
        if (containsNoCase(glRenderer, name)) return true;
    return false;
}

// The order of the tests is the rule: an explicit mode wins before the facts are looked at, and
// unknown facts lead to software. In the result, true means software and the text gives the
// reason.
RendererChoice chooseRenderer(RendererMode mode, const RendererFacts& facts) {
    if (mode == RendererMode::Software) return {true, "renderer = software was asked for"};
    if (mode == RendererMode::Gpu) return {false, "renderer = gpu was asked for"};
    if (!facts.known) return {true, "what this machine draws with is not known (" + facts.failure + ")"};
    if (!facts.accelerated) return {true, "no accelerated renderer exists here"};
    if (isSoftwareRasteriser(facts.glRenderer))
        return {true, "OpenGL is a software rasteriser (" + facts.glRenderer + ")"};
    // An empty name matches no rasteriser above, so it counts as accelerated and gets its own
    // reason.
    if (facts.glRenderer.empty()) return {false, "an accelerated renderer exists and names no OpenGL device"};
    return {false, "OpenGL runs on " + facts.glRenderer};
}

}  // namespace hx
