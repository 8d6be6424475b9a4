// The window's renderer: the mode asked for against what the machine has,
// and the renderer probe on SDL's dummy video driver (no accelerated
// renderer there).
#include <gtest/gtest.h>

#include <string>

#include "../../src/engine/renderer_probe.h"
#include "engine/host.h"
#include "engine/renderer_choice.h"
#include "qvcore/log.h"   // Required for: the host's log line
#include "qvcore/text.h"  // Required for: qv_wcharToUtf8

namespace {

using hx::RendererMode;

// Facts of a completed probe that found an accelerated renderer; only the OpenGL device name
// varies, and it may be empty.
hx::RendererFacts gpuWith(const std::string& gl) {
    return {.known = true, .accelerated = true, .glRenderer = gl, .failure = {}};
}

// Under Auto, a rasteriser's name, no accelerated renderer or unknown facts each lead to software,
// while an accelerated renderer with an empty device name stays on the GPU. Gpu and Software
// override the facts, so Gpu holds even when the probe failed.
TEST(RendererChoice, SoftwareWhereOpenGlIsASoftwareRasteriserOrNothingIsAccelerated) {
    const hx::RendererFacts none{.known = true, .accelerated = false, .glRenderer = {}, .failure = {}};
    const hx::RendererFacts unknown{.known = false, .accelerated = false, .glRenderer = {}, .failure = "hung"};
    const struct {
        RendererMode mode;
        hx::RendererFacts facts;
        bool software;
        // Matched as a substring, so the wording around it can change without breaking the row.
        const char* reasonHas;
    } cases[] = {
        {RendererMode::Auto, gpuWith("llvmpipe (LLVM 15.0.6, 256 bits)"), true, "software rasteriser (llvmpipe"},
        {RendererMode::Auto, gpuWith("Gallium 0.4 on softpipe"), true, "softpipe"},
        {RendererMode::Auto, gpuWith("Software Rasterizer (SWRAST)"), true, "SWRAST"},
        {RendererMode::Auto, none, true, "no accelerated renderer"},
        {RendererMode::Auto, unknown, true, "not known (hung)"},
        {RendererMode::Auto, gpuWith("AMD Radeon RX 6600 (radeonsi, navi23)"), false, "OpenGL runs on AMD Radeon"},
        {RendererMode::Auto, gpuWith("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), false, "Intel"},
        {RendererMode::Auto, gpuWith(""), false, "names no OpenGL device"},
        {RendererMode::Gpu, gpuWith("llvmpipe (LLVM 15.0.6, 256 bits)"), false, "gpu was asked for"},
        {RendererMode::Gpu, unknown, false, "gpu was asked for"},
        {RendererMode::Software, gpuWith("NVIDIA GeForce RTX 3060"), true, "software was asked for"},
    };
    for (const auto& c : cases) {
        const hx::RendererChoice choice = hx::chooseRenderer(c.mode, c.facts);
        EXPECT_EQ(choice.software, c.software) << hx::rendererModeName(c.mode) << " " << c.facts.glRenderer;
        EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
    }
}

TEST(RendererChoice, ModesAreParsedExactly) {
    for (RendererMode m : {RendererMode::Auto, RendererMode::Gpu, RendererMode::Software}) {
        // Starts at a mode other than the expected one, so a parser that returns true without
        // writing its result fails.
        RendererMode got = m == RendererMode::Auto ? RendererMode::Gpu : RendererMode::Auto;
        EXPECT_TRUE(hx::parseRendererMode(hx::rendererModeName(m), got));
        EXPECT_EQ(got, m);
    }
    // Covers empty text, wrong case, an unknown word, a prefix and a trailing space: names match
    // whole, with no trimming or case folding.
    for (const char* bad : {"", "GPU", "opengl", "soft", "software "}) {
        RendererMode got = RendererMode::Software;
        EXPECT_FALSE(hx::parseRendererMode(bad, got)) << bad;
        EXPECT_EQ(got, RendererMode::Software) << "left as it was";
    }
}

TEST(RendererProbe, TheDummyDriverHasNoAcceleratedRenderer) {
    // Starting and finishing are separate steps on one probe object: it carries the child's pid
    // from the first to the second, which then sets it to -1.
    hx::RendererProbe probe = hx::startRendererProbe();
    ASSERT_GT(probe.pid, 0) << probe.failure;
    const hx::RendererFacts facts = hx::finishRendererProbe(probe);
    // Finding no accelerated renderer still counts as a known answer; known is false only when the
    // probe itself gives none.
    EXPECT_TRUE(facts.known) << facts.failure;
    EXPECT_FALSE(facts.accelerated);
    EXPECT_EQ(probe.pid, -1) << "the child is reaped";
}

TEST(RendererProbe, AWindowOnAutoTakesTheSoftwareRendererAndSaysWhy) {
    std::string log;
    // The sink must be in place before the host is built, since the renderer line is logged while
    // the host lives. Lines arrive as wide text and are joined as UTF-8.
    const QVLogSink previous = qv_osSetLogSink([&](const std::wstring& line) { log += qv_wcharToUtf8(line); });
    {
        // The inner scope destroys the host while the sink is still installed, so its closing
        // lines land in the log too.
        hx::Host host({.width = 320, .height = 200, .vsync = false});
        EXPECT_TRUE(host.ok());
    }
    // Put back before log is destroyed, because the sink holds a reference to it.
    qv_osSetLogSink(previous);
    EXPECT_NE(log.find("renderer: software (SDL's software, vsync not asked), because no accelerated renderer exists here"), std::string::npos)
        << log;
}

}  // namespace
