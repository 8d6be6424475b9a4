// Where the desktop sinks and the settings put their files: beside the
// default save directory the settings go to the config directory and the log
// to the state directory, an older version's files moving there with what
// they hold; a given save directory keeps everything.

#include <gtest/gtest.h>

#include <filesystem>  // Required for: the player's home
#include <fstream>     // Required for: an older version's files

#include "engine/file_utils.h"
#include "platform/android_log.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "platform_test_support.h"
#include "scoped_env.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

void put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class DesktopDirs : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStderr(); }
    void TearDown() override {
        platform_uninstallDesktopSinks();
        hx::FileUtils::instance().setWritablePath("");
        testing::internal::GetCapturedStderr();
    }
    testsupport::TempDir root;
    ScopedEnv home{"HOME", root.path() + "home"};
    ScopedEnv dataHome{"XDG_DATA_HOME", root.path() + "data"};
    ScopedEnv configHome{"XDG_CONFIG_HOME", root.path() + "config"};
    ScopedEnv stateHome{"XDG_STATE_HOME", root.path() + "state"};
};

TEST_F(DesktopDirs, AnOlderVersionsSettingsAndLogMoveWithWhatTheyHold) {
    const struct {
        const char* name;
        std::string given;  // --save-dir; "" the default save directory
        std::string save, config, state;
    } cases[] = {
        {"default", "", root.path() + "data/hexpop/", root.path() + "config/hexpop/", root.path() + "state/hexpop/"},
        {"--save-dir", root.path() + "given", root.path() + "given/", root.path() + "given/", root.path() + "given/"},
    };
    for (const auto& c : cases) {
        put(c.save + "settings.ini", "open_browser = 0\n");
        put(c.save + "hexpop.log", "2020-01-01 00:00:00.000 E/QVQV: an older line\n");
        put(c.save + "hexpop.log.1", "rotated\n");
        hx::FileUtils::instance().setWritablePath(c.given);

        platform_installDesktopSinks(true);
        platform_settingsReload();
        EXPECT_EQ(hx::FileUtils::instance().writablePath(), c.save) << c.name;
        EXPECT_EQ(platform_settingsPath(), c.config + "settings.ini") << c.name;
        EXPECT_FALSE(platform_settings().openBrowser) << c.name << ": the older setting holds";
        EXPECT_EQ(platform_logFilePath(), c.state + "hexpop.log") << c.name;
        EXPECT_EQ(testsupport::readAll(c.state + "hexpop.log.1"), "rotated\n") << c.name;
        const std::vector<std::string> lines = platformtest::logLines(c.state + "hexpop.log");
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.front(), "E/QVQV: an older line\n") << c.name;
        const bool moved = c.config != c.save;
        EXPECT_EQ(fs::exists(c.save + "settings.ini"), !moved) << c.name;
        EXPECT_EQ(fs::exists(c.save + "hexpop.log"), !moved) << c.name;
        if (moved) {
            EXPECT_EQ(lines.back(), "E/QVQV: hxengine: moved '" + c.save + "settings.ini' to '" + c.config + "settings.ini'\n");
        }
        platform_uninstallDesktopSinks();
    }
}

}  // namespace
