// The shipped tuning source: it converts, parses, holds every key once, and
// keeps to the limits the level generator relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "assets.h"
#include "board/bub_tuning.h"
#include "qvcore/cipher.h"
#include "qvcore/files.h"
#include "qvcore/ini.h"

namespace {

std::string shippedSource() {
    std::ifstream in(std::string(HEXPOP_SOURCE_DIR) + "/assets/tuning/qv.ini", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ShippedTuning, DecodesWithEveryKeyAndKeepsTheGeneratorsLimits) {
    const AssetsResult r = assets_tuningFromUtf8(shippedSource());
    ASSERT_EQ(r.status, 0) << r.error;
    ASSERT_TRUE(qv_cipherIsEncrypted(r.bytes));
    const QVIniFile sections = qv_iniParse(qv_cipherDecryptS(r.bytes), "qv.ini");
    ASSERT_EQ(sections.size(), 1u) << "everything in the default section";
    EXPECT_EQ(sections.at(QV_INI_DEFAULT_SECTION).size(), 152u) << "every key of the game, once";

    const std::string bytes = r.bytes;
    qv_fileSetBackend({.readResource = [bytes](const std::string& name) {
                           return name == QV_INI_DEFAULT_FILE ? bytes : std::string();
                       },
                       .writeFile = {}});
    qv_iniReload(QV_INI_DEFAULT_FILE);
    const BubTuning t = BubTuning::fromIni();
    for (const BubTuning::Problem& p : t.problems()) ADD_FAILURE() << p.message;
    EXPECT_GT(static_cast<unsigned>(t.forceMode), 2u) << "the mode is left automatic (taken as unsigned)";
    EXPECT_EQ(t.boomReady, 0);
    qv_fileSetBackend({});
    qv_iniClearCache();
}

}  // namespace
