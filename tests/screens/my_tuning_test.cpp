/*
 * Feeds a small in-memory tuning text through the file backend and the ini cache, then checks the
 * composite values read back from it. The fixture installs the text before each test and removes
 * both backend and cache afterwards; text, keys and expected strings all pass through the same GBK
 * conversion, so they match byte for byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "qvcore/files.h"
#include "qvcore/ini.h"
#include "qvcore/text.h"
#include "state/my.h"

namespace {

// Serves a UTF-8 tuning text as the game's GBK "qv.ini".
class MyTuning : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string ini = qv_utf8ToGbk(
            "空格=1, 2,  3\n"
            "制表=1,\t2, \t3\n"
            "全角=1,\u30002,\u3000\u30003\n"
            "字间=啊\u3000啊,x\n"
            "坐标=12abc,7\n"
            "小数=2.5,-3.75\n"
            "颜色=255,256,-1\n"
            "列表=5,6\n"
            "字体=30,10.9,-4.2,255,255,0\n"
            "半个=8\n");
        // The lambda holds its own copy of the text, since it is called after SetUp's local is
        // gone. The backend has to stand before the reload below reads through it.
        qv_fileSetBackend(
            {.readResource = [ini](const std::string& name) { return name == QV_INI_DEFAULT_FILE ? ini : std::string(); },
             .writeFile = {}});
        qv_iniReload(QV_INI_DEFAULT_FILE);
    }
    void TearDown() override {
        qv_fileSetBackend({});
        qv_iniClearCache();
    }
    static std::string key(const char* utf8) { return qv_utf8ToGbk(utf8); }
};

TEST_F(MyTuning, ReadsCompositeValues) {
    const struct {
        const char* key;
        const char* value;  // UTF-8
    } spaced[] = {
        {"空格", "1,2,3"}, {"制表", "1,2,3"}, {"全角", "1,2,3"}, {"字间", "啊啊,x"},  // 啊 ends in the byte A1: only the whole full-width space goes
    };
    for (const auto& c : spaced) EXPECT_EQ(My::istr(key(c.key)), key(c.value)) << c.key;
    int x = -1, y = -1;
    My::ixy(x, y, key("坐标"));
    EXPECT_EQ(x, 12) << "leading digits";
    EXPECT_EQ(y, 7);
    My::ixy(x, y, key("半个"));
    EXPECT_EQ(y, 0) << "a missing number reads 0";
    const hx::Vec2 p = My::iccp(key("小数"));
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_FLOAT_EQ(p.y, -3.75f);
    EXPECT_EQ(My::irgb(key("颜色")), (hx::Color3B{255, 0, 255})) << "low 8 bits of each int";
    // Filled with 9 so that the zeros expected after 5 and 6 must have been written by the call.
    int list[4] = {9, 9, 9, 9};
    My::iptr(list, 4, key("列表"));
    EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{5, 6, 0, 0}));
    // The order is size, offset x and y, then red, green, blue. Offsets are cut toward zero: -4.2
    // gives -4, where rounding down would give -5.
    const My::IFnt f(key("字体"));
    EXPECT_EQ(f.size, 30);
    EXPECT_EQ(f.offset, (hx::Vec2{10, -4}));
    EXPECT_EQ(f.color, (hx::Color3B{255, 255, 0}));
    const My::IFnt empty;
    EXPECT_EQ(empty.color, (hx::Color3B{0, 0, 0}));
}

}  // namespace
