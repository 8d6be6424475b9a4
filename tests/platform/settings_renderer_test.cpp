// settings.ini's renderer key: the three modes in any case, and a value that
// names none keeps auto with a line that names the file and line only.
#include <gtest/gtest.h>

#include <string>

#include "platform/settings.h"
#include "qvcore/log.h"
#include "qvcore/text.h"

namespace {

TEST(SettingsRenderer, TheModesAreReadAndAnythingElseKeepsAuto) {
    const struct {
        const char* text;
        hx::RendererMode mode;
        bool logged;
    } cases[] = {
        {"", hx::RendererMode::Auto, false},
        {"renderer = software\n", hx::RendererMode::Software, false},
        {"renderer=GPU\n", hx::RendererMode::Gpu, false},
        {"renderer = auto\n", hx::RendererMode::Auto, false},
        {"renderer = opengl-secret\n", hx::RendererMode::Auto, true},
        {"renderer =\n", hx::RendererMode::Auto, true},
    };
    for (const auto& c : cases) {
        std::string log;
        const QVLogSink previous = qv_osSetLogSink([&](const std::wstring& line) { log += qv_wcharToUtf8(line); });
        const PlatformSettings s = platform_settingsParse(c.text, "settings.ini");
        qv_osSetLogSink(previous);
        EXPECT_EQ(s.renderer, c.mode) << c.text;
        EXPECT_EQ(log.find("settings.ini line 1") != std::string::npos, c.logged) << c.text << log;
        EXPECT_EQ(log.find("secret"), std::string::npos) << "values never reach the log";
    }
}

}  // namespace
