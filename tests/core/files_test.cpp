// Files: suffix rule, directories, the resource list and both backends.

#include <gtest/gtest.h>

#include <fstream>  // Required for: reading back written files

#include "core_test_support.h"
#include "qvcore/files.h"

namespace {

std::string readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Resets the directories after each test.
class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    qv_fileSetResourceDir("");
    qv_fileSetSaveDir("");
  }
};

TEST(FilesSuffix, Rules) {
  const struct {
    std::string name;
    std::string suffix;
    bool result;
  } cases[] = {
      {"A.INI", ".ini", true},  {"a.ini", ".INI", true}, {".ini", ".ini", true},   {"x", ".ini", false},
      {"a.ini", "ini", false},  {"a.ini", ".", false},   {"a.inj", ".ini", false}, {"a.ini", "", false},
      {"\xB2\xE2.ini", ".ini", true}, {"a.\xC3\xE3", ".\xE3\xE3", false}, {"ui/a.PLIST", ".plist", true},
  };
  for (const auto& c : cases) EXPECT_EQ(qv_fileIsSuffix(c.name, c.suffix), c.result) << c.name << " / " << c.suffix;
}

TEST_F(FilesTest, DirectoriesGetATrailingSlash) {
  qv_fileSetResourceDir("res");
  EXPECT_EQ(qv_fileGetResourceDir(), "res/");
  EXPECT_EQ(qv_fileGetResourcePath("qv.ini"), "res/qv.ini");
  qv_fileSetResourceDir("res/");
  EXPECT_EQ(qv_fileGetResourceDir(), "res/");
  qv_fileSetResourceDir("");
  EXPECT_EQ(qv_fileGetResourcePath("qv.ini"), "qv.ini");
}

TEST_F(FilesTest, SaveDirIsMadeAbsolute) {
  qv_fileSetSaveDir("save");
  const std::string& dir = qv_fileGetSaveDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_EQ(dir.substr(dir.size() - 6), "/save/");
  EXPECT_EQ(qv_fileGetSavePath("x.txt"), dir + "x.txt");
}

TEST_F(FilesTest, DiskReadAndWrite) {
  TempDir temp;
  qv_fileSetResourceDir(temp.path());
  qv_fileSetSaveDir(temp.path());

  EXPECT_TRUE(qv_fileWrite("a.bin", std::string("x\0y", 3))) << "relative: inside the save directory";
  EXPECT_EQ(readBack(temp.path() + "a.bin"), std::string("x\0y", 3));
  EXPECT_EQ(qv_fileGetResourceData("a.bin"), std::string("x\0y", 3));

  EXPECT_TRUE(qv_fileWrite(temp.path() + "a.bin", std::vector<unsigned char>{'n'})) << "absolute: used as is, replaces";
  EXPECT_EQ(readBack(temp.path() + "a.bin"), "n");
  EXPECT_TRUE(qv_fileWrite("empty", nullptr, 0));
  EXPECT_EQ(readBack(temp.path() + "empty"), "");
  EXPECT_FALSE(std::filesystem::exists(temp.path() + "a.bin.tmp")) << "no temporary file left";

  EXPECT_EQ(qv_fileGetResourceData("missing"), "");
  EXPECT_TRUE(qv_fileGetResourceData("").empty()) << "the directory itself reads as empty";
}

TEST_F(FilesTest, WriteFailuresReportFalse) {
  TempDir temp;
  qv_fileSetSaveDir(temp.path());
  EXPECT_FALSE(qv_fileWrite("no/such/dir/x", "data"));
  EXPECT_FALSE(qv_fileWrite("x", nullptr, 3));
  EXPECT_FALSE(qv_fileWrite("x", "abc", -1));
  EXPECT_FALSE(std::filesystem::exists(temp.path() + "x"));
}

TEST_F(FilesTest, GbkNamesReachTheDiskAsUtf8) {
  TempDir temp;
  qv_fileSetSaveDir(temp.path());
  EXPECT_TRUE(qv_fileWrite("\xB2\xE2.txt", "v"));
  EXPECT_EQ(readBack(temp.path() + u8s(u8"测.txt")), "v");
}

TEST(FilesBackend, ServesAndRecordsFromMemory) {
  MemoryFiles files;
  files.resources["qv.ini"] = "k=v";
  qv_fileSetSaveDir("/save");
  EXPECT_EQ(qv_fileGetResourceData("qv.ini"), "k=v");
  EXPECT_EQ(qv_fileGetResourceData("none"), "");
  EXPECT_TRUE(qv_fileWrite("out.txt", "abc"));
  EXPECT_EQ(files.written.at("/save/out.txt"), "abc");
  files.writeResult = false;
  EXPECT_FALSE(qv_fileWrite("/abs.txt", "d"));
  qv_fileSetSaveDir("");
}

TEST(FilesBackend, EmptyMembersFallBackToDisk) {
  TempDir temp;
  qv_fileSetResourceDir(temp.path());
  std::ofstream(temp.path() + "r.txt") << "disk";
  qv_fileSetBackend({.writeFile = [](const std::string&, const std::string&) { return true; }});
  EXPECT_EQ(qv_fileGetResourceData("r.txt"), "disk");
  qv_fileSetBackend({});
  qv_fileSetResourceDir("");
}

std::vector<std::string> walk(int stopAfter) {
  std::vector<std::string> seen;
  qv_fileEnumResource([&](const std::string& name) {
    seen.push_back(name);
    return static_cast<int>(seen.size()) == stopAfter;
  });
  return seen;
}

TEST(FilesResourceList, WalksNamesInOrder) {
  MemoryFiles files;
  files.resources["qvfiles.dat"] = "qv.ini\n\nui/a.plist\n\nb.png\nlast.ini";
  EXPECT_EQ(walk(0), (std::vector<std::string>{"qv.ini", "ui/a.plist", "b.png", "last.ini"})) << "empty lines skipped, last line without LF counts";
  EXPECT_EQ(walk(3).size(), 3u) << "a callback returning true stops the walk";
}

TEST(FilesResourceList, MissingListGivesNoNames) {
  MemoryFiles files;
  EXPECT_TRUE(walk(0).empty());
  qv_fileEnumResource(nullptr);  // no crash
}

}  // namespace
