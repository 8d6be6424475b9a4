// The INI store: the parser, lookups, loading, the start-up check and the dump.
//
// Index of this file:
//   [SECTION] Parser
//   [SECTION] Lookups
//   [SECTION] Loading
//   [SECTION] Start-up check
//   [SECTION] Dump

#include <gtest/gtest.h>

#include <climits>  // Required for: INT_MAX, INT_MIN

#include "core_test_support.h"
#include "qvcore/cipher.h"
#include "qvcore/ini.h"

namespace {

// Memory resources and captured sinks; an empty cache before and after.
class IniTest : public ::testing::Test {
protected:
    // The cache is shared by the whole process and keyed by file name. Most tests use "qv.ini", so
    // without this a test could be served the values of the one before it.
    void SetUp() override { qv_iniClearCache(); }
    void TearDown() override { qv_iniClearCache(); }

    // The only message box so far, or a failure.
    CapturedBox onlyBox() const {
        // An ASSERT macro can't be used here, since it returns without a value and this method
        // returns a box. The check is therefore non-fatal, and the next line must not call back()
        // on an empty list.
        EXPECT_EQ(sinks.boxes.size(), 1u);
        return sinks.boxes.empty() ? CapturedBox{} : sinks.boxes.back();
    }

    // Stands in for the disk and also counts reads through readsOf(), which is how the tests tell
    // a cache hit from a new load.
    MemoryFiles files;
    // Captures log lines and boxes for the whole test, so loops that count boxes per case must
    // clear them first.
    SinkCapture sinks;
};

// [SECTION] Parser
struct ParseOk {
    const char* name;
    std::string text;
    // Expected result, section name to key and value; the section named "" holds the keys that
    // come before any header.
    QVIniFile sections;
};

// A successful parse contains the default section "" even for empty text or when it has no keys. A
// line is split at its first '=', and both halves lose the spaces and tabs around them.
TEST_F(IniTest, ParseBuildsSections) {
    // Trimming applies to the line before the brackets are looked at, not to the name inside: "
    // [a] " gives "a", while "[ a ]" gives " a ". A ';' starts a comment only at the front of a
    // line, so "a=1 ;x" keeps "1 ;x" as its value.
    const ParseOk cases[] = {
        {"empty text", "", {{"", {}}}},
        {"value with =", "k=v=w", {{"", {{"k", "v=w"}}}}},
        {"empty value", "k=", {{"", {{"k", ""}}}}},
        {"key and value trimmed", "  k  =  v  ", {{"", {{"k", "v"}}}}},
        {"tabs trimmed", "\tk\t=\tv\t", {{"", {{"k", "v"}}}}},
        {"no trailing comments", "a=1 ;x", {{"", {{"a", "1 ;x"}}}}},
        {"comment lines", "   ; note\n# x\n;a=1\nk=v", {{"", {{"k", "v"}}}}},
        {"blank lines", "\n \t\n\r\nk=v\n\n", {{"", {{"k", "v"}}}}},
        {"last line without LF", "a=1\nb=2", {{"", {{"a", "1"}, {"b", "2"}}}}},
        {"CRLF like LF", "a=1\r\nb=2\r\n", {{"", {{"a", "1"}, {"b", "2"}}}}},
        {"BOM on the first line", "\xEF\xBB\xBFk=v", {{"", {{"k", "v"}}}}},
        {"BOM on a later line stays", "a=1\n\xEF\xBB\xBFk=v", {{"", {{"a", "1"}, {"\xEF\xBB\xBFk", "v"}}}}},
        {"case matters", "K=1\nk=2", {{"", {{"K", "1"}, {"k", "2"}}}}},
        {"section name not trimmed", "[ a ]\nk=v", {{"", {}}, {" a ", {{"k", "v"}}}}},
        {"header trimmed as a line", "  [a] \nk=v", {{"", {}}, {"a", {{"k", "v"}}}}},
        {"section continued",
         "x=0\n[a]\nx=1\n[b]\ny=2\n[a]\nz=3",
         {{"", {{"x", "0"}}}, {"a", {{"x", "1"}, {"z", "3"}}}, {"b", {{"y", "2"}}}}},
        {"GBK keys", "\xD7\xEE\xD0\xA1\xD0\xD0n=7", {{"", {{"\xD7\xEE\xD0\xA1\xD0\xD0n", "7"}}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(qv_iniParse(c.text, "t.ini"), c.sections) << c.name;
    EXPECT_TRUE(sinks.boxes.empty());
}

// A text that must be refused, with the exact box it must raise. Title and message are UTF-8
// literals, turned into std::string by u8s for the comparison.
struct ParseError {
    const char* name;
    std::string text;
    const char8_t* title;
    const char8_t* message;
};

TEST_F(IniTest, ParseErrorsShowTheirBoxAndDiscardTheFile) {
    const ParseError cases[] = {
        {"empty key", "a=1\n=v", u8"不合法INI格式", u8"不合法INI格式, line(2)=\"=v\""},
        {"blank key", "  = v", u8"不合法INI格式", u8"不合法INI格式, line(1)=\"  = v\""},
        {"no equals", "a=1\nk v", u8"非法INI格式", u8"非法INI格式, 文件：t.ini, 行：2，内容：\"k v\""},
        {"lone [", "[", u8"非法INI格式", u8"非法INI格式, 文件：t.ini, 行：1，内容：\"[\""},
        {"empty header", "[]", u8"非法INI格式", u8"非法INI格式, 文件：t.ini, 行：1，内容：\"[]\""},
        {"unclosed header", "[abc", u8"非法INI格式", u8"非法INI格式, 文件：t.ini, 行：1，内容：\"[abc\""},
        {"text after header", "[a]b", u8"非法INI格式", u8"非法INI格式, 文件：t.ini, 行：1，内容：\"[a]b\""},
        {"line shown as read, CR kept", "k v\r\n", u8"非法INI格式", u8"非法INI格式, 文件：t.ini, 行：1，内容：\"k v\r\""},
        {"line shown without BOM", "\xEF\xBB\xBF[x", u8"非法INI格式", u8"非法INI格式, 文件：t.ini, 行：1，内容：\"[x\""},
        {"every line counts", "\n;c\n\n#d\nbad", u8"非法INI格式", u8"非法INI格式, 文件：t.ini, 行：5，内容：\"bad\""},
        {"duplicate in a continued section", "[a]\nx=1\n[a]\nx=2", u8"重复键key", u8"重复键key, section=a, key=x, line(4)=\"x=2\""},
        {"duplicate after trimming", "a=1\n a =2", u8"重复键key", u8"重复键key, section=, key=a, line(2)=\" a =2\""},
    };
    for (const auto& c : cases) {
        // The capture lives as long as the test, so the box of the previous case is removed before
        // counting.
        sinks.boxes.clear();
        // A refused file gives a map with no sections at all, which differs from an empty text,
        // whose map still holds "". Lookups later tell the two apart by reporting a missing
        // section or a missing key.
        EXPECT_TRUE(qv_iniParse(c.text, "t.ini").empty()) << c.name << ": not even the default section is left";
        ASSERT_EQ(sinks.boxes.size(), 1u) << c.name;
        EXPECT_EQ(sinks.boxes[0].title, u8s(c.title)) << c.name;
        EXPECT_EQ(sinks.boxes[0].text, u8s(c.message)) << c.name;
    }
}

// The file name arrives in GBK and has to be shown in UTF-8 inside the box, while the other tests
// use names that look the same in both.
TEST_F(IniTest, ParseErrorNamesTheGbkFile) {
    qv_iniParse("oops", "\xB2\xE2.ini");
    EXPECT_EQ(onlyBox().text, u8s(u8"非法INI格式, 文件：测.ini, 行：1，内容：\"oops\""));
}

// [SECTION] Lookups
TEST_F(IniTest, LookupFindsValues) {
    files.resources["qv.ini"] = "key=v1\n[s]\nkey=v2\n";
    files.resources["other.ini"] = "key=v3";
    EXPECT_EQ(qv_iniChar("key"), "v1");
    EXPECT_EQ(qv_iniChar("key", "s"), "v2");
    EXPECT_EQ(qv_iniChar("key", "", "other.ini"), "v3");
    EXPECT_EQ(qv_iniCacheLoad("qv.ini", "s", "key"), "v2");
    EXPECT_TRUE(sinks.boxes.empty());
}

// The key is trimmed only if it begins or ends with a space or tab. "key\r" has neither, so it is
// looked up unchanged and not found.
TEST_F(IniTest, LookupTrimsBlanksAroundTheKey) {
    files.resources["qv.ini"] = "key=v";
    EXPECT_EQ(qv_iniChar(" key "), "v");
    EXPECT_EQ(qv_iniChar("\tkey"), "v");
    EXPECT_TRUE(sinks.boxes.empty());
    EXPECT_EQ(qv_iniChar("key\r"), "") << "only a space or tab at an end triggers the trim";
    EXPECT_EQ(onlyBox().title, u8s(u8"找不到键key"));
}

// The key is checked before the file, so this error is reported without loading anything, as the
// empty read list shows.
TEST_F(IniTest, EmptyKeyShowsErrorBox) {
    files.resources["qv.ini"] = "k=v";
    const std::string& value = qv_iniChar("");
    EXPECT_EQ(value, "");
    const CapturedBox box = onlyBox();
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, u8s(u8"键值不合法,0长度"));
    EXPECT_TRUE(files.reads.empty()) << "no file is loaded for an empty key";
}

TEST_F(IniTest, MissingKeyAndSectionBoxEveryTime) {
    files.resources["qv.ini"] = "k=v\n[s]\na=1";
    const std::string& first = qv_iniChar("nokey");
    const std::string& second = qv_iniChar("nokey", "nosection");
    const std::string& third = qv_iniChar("nokey");
    EXPECT_EQ(first, "");
    // Compares addresses, not contents. Callers get a reference even on failure, so it has to
    // refer to something that outlives the call.
    EXPECT_EQ(&first, &second) << "every failure returns the same static empty string";
    EXPECT_EQ(&first, &third);
    ASSERT_EQ(sinks.boxes.size(), 3u);
    EXPECT_EQ(sinks.boxes[0].title, u8s(u8"找不到键key"));
    EXPECT_EQ(sinks.boxes[0].text, u8s(u8"找不到键key, ini=qv.ini, section=, key=nokey"));
    EXPECT_EQ(sinks.boxes[1].title, u8s(u8"找不到节section"));
    EXPECT_EQ(sinks.boxes[1].text, u8s(u8"找不到节section, ini=qv.ini, section=nosection"));
    EXPECT_EQ(sinks.boxes[2].text, sinks.boxes[0].text);
}

// A missing file behaves like an empty one: the default section exists, so the first lookup
// reports a missing key, while section "s" reports a missing section. Three lookups cause three
// boxes but only one read.
TEST_F(IniTest, MissingFileReadsAsEmptyDefaultSectionEveryTime) {
    EXPECT_EQ(qv_iniChar("k", "", "none.ini"), "");
    EXPECT_EQ(qv_iniChar("k", "s", "none.ini"), "");
    EXPECT_EQ(qv_iniChar("k", "", "none.ini"), "");
    ASSERT_EQ(sinks.boxes.size(), 3u);
    EXPECT_EQ(sinks.boxes[0].text, u8s(u8"找不到键key, ini=none.ini, section=, key=k"));
    EXPECT_EQ(sinks.boxes[1].text, u8s(u8"找不到节section, ini=none.ini, section=s"));
    EXPECT_EQ(sinks.boxes[2].text, sinks.boxes[0].text);
    EXPECT_EQ(files.readsOf("none.ini"), 1) << "the missing file is cached as empty";
}

// The match is on "desktop.ini" anywhere in the name, so a copy in a folder with another ending is
// refused too. The box then speaks of missing file data, not of a missing section or key.
TEST_F(IniTest, DesktopIniNeverEntersTheCache) {
    for (const std::string name : {"desktop.ini", "sub/desktop.ini.bak"}) {
        files.resources[name] = "k=v";
        sinks.boxes.clear();
        EXPECT_EQ(qv_iniChar("k", "", name), "");
        const CapturedBox box = onlyBox();
        EXPECT_EQ(box.title, u8s(u8"取不到INI文件数据"));
        EXPECT_EQ(box.text, u8s(u8"取不到INI文件数据, file=") + name);
        EXPECT_EQ(files.readsOf(name), 0);
        // Reloading such a name reports success even though a lookup in it fails.
        EXPECT_TRUE(qv_iniReload(name));
    }
}

// The first lookup raises two boxes, one from the parser and one for the missing section; the
// second finds the empty cached result and raises only the latter, which makes three.
TEST_F(IniTest, BrokenFileStaysCachedWithoutSections) {
    files.resources["qv.ini"] = "a=1\nbroken";
    EXPECT_EQ(qv_iniChar("a"), "");
    EXPECT_EQ(qv_iniChar("a"), "");
    ASSERT_EQ(sinks.boxes.size(), 3u);
    EXPECT_EQ(sinks.boxes[0].title, u8s(u8"非法INI格式"));
    EXPECT_EQ(sinks.boxes[1].text, u8s(u8"找不到节section, ini=qv.ini, section="));
    EXPECT_EQ(sinks.boxes[2].text, sinks.boxes[1].text);
    EXPECT_EQ(files.readsOf("qv.ini"), 1) << "not parsed again";
}

// Conversion stops at the first character that doesn't fit: "12abc" gives 12, "2.5" gives 2 as an
// int, and text without a number gives 0. C leaves atoi undefined for values out of range, so this
// also pins "99999999999" to INT_MAX and its negative to INT_MIN.
TEST_F(IniTest, IntAndFloatFollowAtoiAndAtof) {
    files.resources["qv.ini"] =
        "i1=12abc\ni2=\ni3=-7\ni4=+3\ni5=2.5\ni6=abc\ni7=99999999999\ni8=-99999999999\n"
        "f1=0.5\nf2=1e3\nf3=\nf4=3abc\nf5=-0.25\nf6=.5x\n";
    const std::pair<const char*, int> ints[] = {{"i1", 12}, {"i2", 0}, {"i3", -7},      {"i4", 3},
                                                {"i5", 2},  {"i6", 0}, {"i7", INT_MAX}, {"i8", INT_MIN}};
    for (const auto& [key, value] : ints) EXPECT_EQ(qv_iniInt(key), value) << key;
    const std::pair<const char*, float> floats[] = {{"f1", 0.5f}, {"f2", 1000.0f}, {"f3", 0.0f},
                                                    {"f4", 3.0f}, {"f5", -0.25f},  {"f6", 0.5f}};
    // Exact comparison works because each expected value, such as 0.5 or -0.25, has an exact
    // binary form.
    for (const auto& [key, value] : floats) EXPECT_EQ(qv_iniFloat(key), value) << key;
    EXPECT_FLOAT_EQ(qv_iniFloat("i5"), 2.5f);
    EXPECT_EQ(qv_iniInt("missing"), 0);
    EXPECT_EQ(qv_iniFloat("missing"), 0.0f);
}

// The file is UTF-8 while the callers' strings are GBK. The U8 functions convert the key before
// the lookup and nothing else, so a GBK section name can't match the UTF-8 header even when the
// key would.
TEST_F(IniTest, Utf8LookupsConvertOnlyTheKey) {
    const std::string gbkKey = gbk(u8"测试");
    const std::string gbkSection = gbk(u8"节");
    files.resources["u8.ini"] = u8s(u8"测试=5\nascii=0.5\n[节]\n键=1");
    EXPECT_EQ(qv_iniIntU8(gbkKey, "", "u8.ini"), 5);
    EXPECT_EQ(qv_iniCharU8(gbkKey, "", "u8.ini"), "5");
    EXPECT_EQ(qv_iniFloatU8("ascii", "", "u8.ini"), 0.5f);
    EXPECT_TRUE(sinks.boxes.empty());
    EXPECT_EQ(qv_iniInt(gbkKey, "", "u8.ini"), 0) << "the GBK key does not match UTF-8 text";
    EXPECT_EQ(qv_iniIntU8(gbk(u8"键"), gbkSection, "u8.ini"), 0) << "the section is not converted";
    ASSERT_EQ(sinks.boxes.size(), 2u);
    // The first box came from the plain lookup and names a missing key; the second came from the
    // unconverted section.
    EXPECT_EQ(sinks.boxes[1].title, u8s(u8"找不到节section"));
}

// [SECTION] Loading
TEST_F(IniTest, EncodedAndPlainFilesGiveTheSameValues) {
    // Packs the awkward parts into one text: a BOM, a comment, CRLF line ends, GBK keys, a section
    // and a value with '='.
    const std::string text = "\xEF\xBB\xBF; tuning\r\n" + gbk(u8"最小行n=7\r\n发射球半径e=0.85\r\n[s]\r\nk=v=w\r\n");
    files.resources["plain.ini"] = text;
    files.resources["coded.ini"] = qv_cipherEncryptS(text);
    // Without this check the comparison could pass with two plain files and prove nothing about
    // decoding.
    ASSERT_TRUE(qv_cipherIsEncrypted(files.resources["coded.ini"]));
    for (const std::string& key : {gbk(u8"最小行n"), gbk(u8"发射球半径e")})
        EXPECT_EQ(qv_iniChar(key, "", "coded.ini"), qv_iniChar(key, "", "plain.ini"));
    // Checks a real value as well, since two failed lookups would also be equal.
    EXPECT_EQ(qv_iniInt(gbk(u8"最小行n"), "", "coded.ini"), 7);
    EXPECT_EQ(qv_iniChar("k", "s", "coded.ini"), "v=w");
    EXPECT_TRUE(sinks.boxes.empty());
}

// The marker alone decodes to empty text. The default section therefore exists and only the key is
// missing, which is the box expected here.
TEST_F(IniTest, EncodedEmptyPayloadIsAnEmptyFile) {
    files.resources["qv.ini"] = "qvq!";
    EXPECT_EQ(qv_iniChar("k"), "");
    EXPECT_EQ(onlyBox().title, u8s(u8"找不到键key"));
}

// Callers may keep the returned reference while other lookups, loads of other files and reloads of
// other files go on. The test does all three and then compares addresses, so stored values must
// not move when the cache grows.
TEST_F(IniTest, LoadsOnceAndReturnsStableReferences) {
    files.resources["qv.ini"] = "a=1\nb=2";
    const std::string& a = qv_iniChar("a");
    // Changed behind the cache's back, so reading the file again would show up as "changed".
    files.resources["qv.ini"] = "a=changed";
    files.resources["x.ini"] = "z=0";
    for (int i = 0; i < 3; ++i) qv_iniChar("b");
    qv_iniChar("z", "", "x.ini");
    qv_iniReload("x.ini");
    EXPECT_EQ(&qv_iniChar("a"), &a) << "same stored value, not a copy";
    EXPECT_EQ(a, "1") << "a cached file is not read again";
    EXPECT_EQ(files.readsOf("qv.ini"), 1);
}

// A reload swaps the whole file instead of merging: "a" gets its new value, and "b", absent from
// the new text, is gone.
TEST_F(IniTest, ReloadReplacesTheFile) {
    files.resources["qv.ini"] = "a=1\nb=2";
    EXPECT_EQ(qv_iniChar("a"), "1");
    files.resources["qv.ini"] = "a=3";
    EXPECT_TRUE(qv_iniReload("qv.ini"));
    EXPECT_EQ(qv_iniChar("a"), "3");
    EXPECT_EQ(qv_iniChar("b"), "") << "the whole section map was replaced";
}

// [SECTION] Start-up check
TEST_F(IniTest, InitWarnsOnceForTheFirstPlainIni) {
    files.resources["qvfiles.dat"] = qv_filePackResourceList("a.png\nqv.ini\nb.INI\nc.ini\n");
    files.resources["qv.ini"] = qv_cipherEncryptS("k=v");
    files.resources["b.INI"] = "k=v";
    files.resources["c.ini"] = "k=v";
    qv_iniInit();
    const CapturedBox box = onlyBox();
    EXPECT_EQ(box.title, u8s(u8"INI没有加密编码"));
    EXPECT_EQ(box.text, u8s(u8"INI没有加密编码, b.INI"));
    EXPECT_EQ(files.readsOf("a.png"), 0) << "only .ini resources are read";
    EXPECT_EQ(files.readsOf("c.ini"), 0) << "nothing is read after the warning";
    qv_iniInit();
    EXPECT_EQ(sinks.boxes.size(), 1u) << "only the first call checks";
    EXPECT_EQ(files.readsOf("qvfiles.dat"), 1);
    qv_iniChar("k");
    // One read came from the check and one from this lookup. Had the check filled the cache, the
    // count would still be 1.
    EXPECT_EQ(files.readsOf("qv.ini"), 2) << "the check put nothing into the cache";
}

// An encoded empty text still counts as encoded, so x.ini raises no warning. Its read count proves
// that the walk did not end at qv.ini.
TEST_F(IniTest, InitIsSilentWhenEveryIniIsEncoded) {
    files.resources["qvfiles.dat"] = qv_filePackResourceList("qv.ini\nx.ini");
    files.resources["qv.ini"] = qv_cipherEncryptS("k=v");
    files.resources["x.ini"] = qv_cipherEncryptS("");
    qv_iniInit();
    EXPECT_TRUE(sinks.boxes.empty());
    EXPECT_EQ(files.readsOf("x.ini"), 1) << "the whole list is walked";
}

// [SECTION] Dump
TEST_F(IniTest, DumpWritesTheCacheInByteOrder) {
    qv_fileSetSaveDir("/save");
    files.resources["b.ini"] = "[s]\nk=v\n";
    files.resources["a.ini"] = "z=1\nb=2\n\xB2\xE2=3\nB=4\n";
    // Fails to parse, so it is cached without sections and appears in the dump as a file heading
    // with nothing below it.
    files.resources["bad.ini"] = "oops";
    // The lookups serve only to load the files; it doesn't matter that some of them find no value.
    qv_iniChar("z", "", "b.ini");  // cached, with its default section empty
    qv_iniChar("z", "", "a.ini");
    qv_iniChar("z", "", "bad.ini");
    ASSERT_TRUE(qv_iniDumpToFile("dump.txt"));
    // The fixture clears the cache but not the directories, so the save directory is put back
    // here, ahead of the fatal check below.
    qv_fileSetSaveDir("");

    const std::string file = gbk(u8"文件-----------------------");
    const std::string section = gbk(u8"节------");
    // Each file has a heading and a blank line, then its sections, then two more line ends. A
    // section has its heading, a blank line, its "key=value" lines and a closing blank line, which
    // is why the empty default section of b.ini shows three line ends in a row.
    const std::string expected = file + "a.ini\r\n\r\n" + section + "\r\n\r\n" + "B=4\r\nb=2\r\nz=1\r\n\xB2\xE2=3\r\n\r\n" +
                                 "\r\n\r\n" + file + "b.ini\r\n\r\n" + section + "\r\n\r\n\r\n" + section +
                                 "s\r\n\r\nk=v\r\n\r\n" + "\r\n\r\n" + file + "bad.ini\r\n\r\n" + "\r\n\r\n";
    ASSERT_EQ(files.written.count("/save/dump.txt"), 1u);
    EXPECT_EQ(files.written["/save/dump.txt"], expected);
}

// The cache is empty here, yet the dump still goes to the writer and passes its failure on.
TEST_F(IniTest, DumpReportsAFailedWrite) {
    files.writeResult = false;
    EXPECT_FALSE(qv_iniDumpToFile("dump.txt"));
}

}  // namespace
