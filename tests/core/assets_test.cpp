// The asset builder's conversions (tools/assets.h), run in-process.

#include <gtest/gtest.h>

#include <fstream>  // Required for: files of the command-line cases

#include "assets.h"
#include "core_test_support.h"
#include "qvcore/cipher.h"
#include "qvcore/ini.h"
#include "test_files.h"

namespace {

// Starts with a byte order mark and mixes CRLF with LF line ends, so one text covers both. The
// keys end in ASCII letters after Chinese characters, which makes the GBK conversion matter for
// the lookup.
const std::string kTuning = u8s(u8"\xEF\xBB\xBF; 调校\r\n最小行n=7\r\n发射球半径e=0.85\n美元字体=32,0,-40,255,255,255\n");

TEST(AssetsTuning, EncodedGbkThatParsesToTheKeys) {
    const AssetsResult result = assets_tuningFromUtf8(kTuning);
    ASSERT_EQ(result.status, 0) << result.error;
    ASSERT_TRUE(qv_cipherIsEncrypted(result.bytes));
    // Decoded first, because the checks below are about the GBK text inside the cipher. 0xB5 is
    // the first GBK byte of the character after the semicolon.
    const std::string text = qv_cipherDecryptS(result.bytes);
    EXPECT_EQ(text.substr(0, 3), "; \xB5") << "BOM dropped, GBK from the first byte";
    const QVIniFile parsed = qv_iniParse(text, "qv.ini");
    // Keys ahead of any section header go under the empty section name, the comment line leaves no
    // entry, and values stay text.
    const QVIniFile expected = {
        {"", {{gbk(u8"最小行n"), "7"}, {gbk(u8"发射球半径e"), "0.85"}, {gbk(u8"美元字体"), "32,0,-40,255,255,255"}}}};
    EXPECT_EQ(parsed, expected);
}

TEST(AssetsTuning, PlainOptionSkipsTheEncoding) {
    // The option drops the cipher and nothing else: the two characters still come out as four GBK
    // bytes.
    const AssetsResult result = assets_tuningFromUtf8(u8s(u8"测试=1\n"), {.plain = true});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.bytes, "\xB2\xE2\xCA\xD4=1\n");
}

TEST(AssetsTuning, ContentErrorsNameTheLine) {
    // Encoding errors carry name:line:column, counted from 1. In the third case the empty line
    // counts, so the stray 0xC3, which needs a continuation byte and is followed by a bracket, is
    // reported at 3:1.
    const struct {
        const char* name;
        std::string text;
        std::string expected;  // part of the message
    } cases[] = {
        {"no GBK form", u8s(u8"a=1\nb=ก\n"), "t.ini:2:3: character U+0E01"},
        {"beyond U+FFFF", u8s(u8"a=😀"), "t.ini:1:3: character U+1F600"},
        {"invalid UTF-8", "a=1\n\n\xC3(=1", "t.ini:3:1: invalid UTF-8"},
        {"encoded surrogate", "k=\xED\xA0\x80", "t.ini:1:3: invalid UTF-8"},
        {"parse error", "a=1\nk v\n", u8s(u8"t.ini: 非法INI格式, 文件：t.ini, 行：2，内容：\"k v\"")},
        {"duplicate key", u8s(u8"键=1\n键=2"), u8s(u8"重复键key, section=, key=键, line(2)=\"键=2\"")},
    };
    for (const auto& c : cases) {
        const AssetsResult result = assets_tuningFromUtf8(c.text, {.sourceName = "t.ini"});
        EXPECT_EQ(result.status, ASSETS_EXIT_CONTENT) << c.name;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << c.name << ": " << result.error;
        // A failed conversion hands out no partial bytes.
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

TEST(AssetsTuning, ParseCheckLeavesTheCallersSinkInPlace) {
    SinkCapture sinks;
    // The text has no equals sign, so the parser complains through the message-box sink. The check
    // puts its own sink in place for that time and must put the caller's back, or the next box
    // would be lost to the caller.
    assets_tuningFromUtf8("broken");
    EXPECT_TRUE(sinks.boxes.empty()) << "the check's own boxes are captured";
    qv_msgBox("t", "%s", "after");
    EXPECT_EQ(sinks.boxes.size(), 1u) << "the caller's sink is back";
}

TEST(AssetsResourceList, ListsNamesThatTheCoreWalks) {
    const AssetsResult list = assets_resourceList({"qv.ini", "ui/a.plist", u8s(u8"测.png")});
    ASSERT_EQ(list.status, 0) << list.error;
    MemoryFiles files;
    // The built list is served under the name the core reads, so builder and reader are tested
    // against each other.
    files.resources["qvfiles.dat"] = list.bytes;
    std::vector<std::string> seen;
    qv_fileEnumResource([&](const std::string& name) {
        seen.push_back(name);
        // Returning false lets the walk go on to the next name, so all three are seen.
        return false;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"qv.ini", "ui/a.plist", "\xB2\xE2.png"}));
}

TEST(AssetsResourceList, RejectsBadNames) {
    // The list holds one name per line: an empty name or one with a line break would not come back
    // as the same entry, and the Thai letter has no GBK form. One bad name after a good one is
    // enough to refuse the list.
    for (const std::string& name : {std::string(), std::string("a\nb"), u8s(u8"ก.png")})
        EXPECT_EQ(assets_resourceList({"ok", name}).status, ASSETS_EXIT_CONTENT) << name;
}

using testsupport::readAll;

TEST(AssetsCli, ExitStatuses) {
    TempDir temp;
    const std::string good = temp.path() + "good.ini";
    const std::string bad = temp.path() + "bad.ini";
    const std::string out = temp.path() + "out.ini";
    std::ofstream(good, std::ios::binary) << kTuning;
    std::ofstream(bad, std::ios::binary) << "no equals";

    EXPECT_EQ(assets_runCli({"tuning", good, out}), ASSETS_EXIT_OK);
    // Decoding the written file must give the same bytes as the plain conversion, which ties the
    // command line to the in-process function.
    EXPECT_EQ(qv_cipherDecryptS(readAll(out)), assets_tuningFromUtf8(kTuning, {.plain = true}).bytes);
    EXPECT_EQ(assets_runCli({"tuning", good, out, "--plain"}), ASSETS_EXIT_OK);
    EXPECT_FALSE(qv_cipherIsEncrypted(readAll(out)));

    // Needs a path of its own, since the earlier runs have already created out.
    const std::string untouched = temp.path() + "untouched.ini";
    testing::internal::CaptureStderr();
    EXPECT_EQ(assets_runCli({"tuning", bad, untouched}), ASSETS_EXIT_CONTENT);
    EXPECT_EQ(assets_runCli({"tuning", temp.path() + "missing.ini", out}), ASSETS_EXIT_IO);
    // The parent directory does not exist, so opening the output fails after the input has been
    // read.
    EXPECT_EQ(assets_runCli({"tuning", good, temp.path() + "no/dir/out.ini"}), ASSETS_EXIT_IO);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(untouched)) << "no output on a content error";
    EXPECT_NE(messages.find(u8s(u8"行：1，内容：\"no equals\"")), std::string::npos) << messages;
    EXPECT_NE(messages.find("cannot read " + temp.path() + "missing.ini"), std::string::npos) << messages;
    EXPECT_NE(messages.find("cannot write " + temp.path() + "no/dir/out.ini"), std::string::npos) << messages;

    EXPECT_EQ(assets_runCli({"list", temp.path() + "qvfiles.dat", "qv.ini"}), ASSETS_EXIT_OK);
    std::string listText;
    EXPECT_TRUE(qv_fileUnpackResourceList(readAll(temp.path() + "qvfiles.dat"), listText)) << "written compressed";
    EXPECT_EQ(listText, "qv.ini\n");

    testing::internal::CaptureStderr();
    // No command, missing paths, an unknown option and an unknown command all end in the usage
    // status.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"tuning"}, {"tuning", good}, {"tuning", good, out, "--other"}, {"list"}, {"pack", good}})
        EXPECT_EQ(assets_runCli(args), ASSETS_EXIT_USAGE) << args.size() << " arguments";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("usage: hexpop-assets tuning IN OUT [--plain]"), std::string::npos);
}

}  // namespace
