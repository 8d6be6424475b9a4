// Files: suffix rule, directories, the resource list and both backends.

#include <gtest/gtest.h>
#include <zlib.h>  // Required for: a gzip-framed list (deflateInit2 with the gzip header)

#include <sys/stat.h>  // Required for: mkfifo, chmod, stat (the kept mode)

#include <cerrno>  // Required for: EISDIR, ENOENT

#include <filesystem>  // Required for: a folder where a file is looked for
#include <fstream>     // Required for: reading back written files

#include "core_test_support.h"
#include "qvcore/files.h"
#include "test_files.h"

namespace {

using testsupport::readAll;

// Resets the directories after each test.
class FilesTest : public ::testing::Test {
protected:
    // The resource and save directories are state shared by the whole process, so a value left by
    // one test would change the paths of the next. GoogleTest runs this even after a fatal ASSERT;
    // tests declared with plain TEST don't get it and must reset by hand.
    void TearDown() override {
        qv_fileSetResourceDir("");
        qv_fileSetSaveDir("");
    }
};

// A suffix counts only if it starts with a dot and has something after it: "ini", "." and "" are
// refused even where the name ends that way. Letter case is ignored for ASCII only. The bytes 0xC3
// and 0xE3 differ by 0x20, just as 'A' and 'a' do, so a case fold that touched high bytes would
// wrongly match that row and could confuse two GBK names.
TEST(FilesSuffix, Rules) {
    const struct {
        std::string name;
        std::string suffix;
        bool result;
    } cases[] = {
        {"A.INI", ".ini", true},        {"a.ini", ".INI", true},
        {".ini", ".ini", true},         {"x", ".ini", false},
        {"a.ini", "ini", false},        {"a.ini", ".", false},
        {"a.inj", ".ini", false},       {"a.ini", "", false},
        {"\xB2\xE2.ini", ".ini", true}, {"a.\xC3\xE3", ".\xE3\xE3", false},
        {"ui/a.PLIST", ".plist", true},
    };
    for (const auto& c : cases) EXPECT_EQ(qv_fileIsSuffix(c.name, c.suffix), c.result) << c.name << " / " << c.suffix;
}

// The slash is added only when it is missing. An empty directory stays empty, so the path is the
// bare name "qv.ini" and not "/qv.ini", which would point at the root.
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
    // Fatal on purpose: front() on an empty string is undefined, and size() - 6 below would wrap
    // around to a huge position.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.substr(dir.size() - 6), "/save/");
    EXPECT_EQ(qv_fileGetSavePath("x.txt"), dir + "x.txt");
}

// Resource and save directory are the same folder here, so a file written through the save path
// can be read back through the resource path.
TEST_F(FilesTest, DiskReadAndWrite) {
    TempDir temp;
    qv_fileSetResourceDir(temp.path());
    qv_fileSetSaveDir(temp.path());

    // The explicit length 3 keeps the embedded NUL; building the string from the bare literal
    // would stop after "x".
    EXPECT_TRUE(qv_fileWrite("a.bin", std::string("x\0y", 3))) << "relative: inside the save directory";
    EXPECT_EQ(readAll(temp.path() + "a.bin"), std::string("x\0y", 3));
    EXPECT_EQ(qv_fileGetResourceData("a.bin"), std::string("x\0y", 3));

    // One byte replaces three, so any tail left from the old content would show in the next check.
    EXPECT_TRUE(qv_fileWrite(temp.path() + "a.bin", std::vector<unsigned char>{'n'})) << "absolute: used as is, replaces";
    EXPECT_EQ(readAll(temp.path() + "a.bin"), "n");
    // A null pointer is valid together with length 0; with length 3 it is refused, as
    // WriteFailuresReportFalse checks.
    EXPECT_TRUE(qv_fileWrite("empty", nullptr, 0));
    EXPECT_EQ(readAll(temp.path() + "empty"), "");
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "temporary file left: " << entry.path();

    EXPECT_EQ(qv_fileGetResourceData("missing"), "");
    EXPECT_TRUE(qv_fileGetResourceData("").empty()) << "the directory itself reads as empty";
}

TEST_F(FilesTest, WriteFailuresReportFalse) {
    TempDir temp;
    qv_fileSetSaveDir(temp.path());
    // Parent folders are not created by a write, so a path through a missing folder fails.
    EXPECT_FALSE(qv_fileWrite("no/such/dir/x", "data"));
    EXPECT_FALSE(qv_fileWrite("x", nullptr, 3));
    EXPECT_FALSE(qv_fileWrite("x", "abc", -1));
    // Both bad calls named "x", so this shows that arguments are checked before a file is created.
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "x"));
}

// A replacement that goes through a new file would normally get a new file's default mode. The
// test therefore narrows the mode to 0600 between two writes and expects it to survive, then
// checks which errno each kind of unusable target reports.
TEST_F(FilesTest, AtomicWriteKeepsTheModeAndNamesTheFailure) {
    TempDir temp;
    const std::string path = temp.path() + "a.bin";
    ASSERT_TRUE(qv_fileWriteAtomic(path, "one"));
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(qv_fileWrite(path, "two")) << "the disk backend replaces through it";
    EXPECT_EQ(readAll(path), "two");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits along with
    // setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::filesystem::create_directory(temp.path() + "dir");
    // A directory gives EISDIR however it is spelled: as an empty path, with a trailing slash or
    // by its plain name. A missing parent gives ENOENT.
    const std::pair<std::string, int> failures[] = {
        {"", EISDIR}, {temp.path() + "dir/", EISDIR}, {temp.path() + "dir", EISDIR}, {temp.path() + "missing/x", ENOENT}};
    for (const auto& [target, expected] : failures) {
        // Declared inside the loop so that the code of the previous case can't satisfy this one.
        int error = 0;
        EXPECT_FALSE(qv_fileWriteAtomic(target, "x", &error)) << target;
        EXPECT_EQ(error, expected) << target;
    }
    // Counting the entries catches a leftover under any name, and would also show if "missing" had
    // been created for the last case.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), std::filesystem::directory_iterator()), 2)
        << "a.bin and dir, no temporary file";
}

// Names are passed in GBK, where the bytes B2 E2 are 测, while the file is looked up on disk by its
// UTF-8 name.
TEST_F(FilesTest, GbkNamesReachTheDiskAsUtf8) {
    TempDir temp;
    qv_fileSetSaveDir(temp.path());
    EXPECT_TRUE(qv_fileWrite("\xB2\xE2.txt", "v"));
    EXPECT_EQ(readAll(temp.path() + u8s(u8"测.txt")), "v");
}

// While the memory backend is in place, reads come from its resources map and writes land in its
// written map. The save directory is still joined in front first, so "out.txt" is recorded as
// "/save/out.txt", and the backend's own result becomes the return value of the write.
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
    // This is a plain TEST without the fixture's TearDown, so the directory is cleared here.
    qv_fileSetSaveDir("");
}

// Only writeFile is set, so the read function stays empty and the read has to go to the real file
// in the temporary folder.
TEST(FilesBackend, EmptyMembersFallBackToDisk) {
    TempDir temp;
    qv_fileSetResourceDir(temp.path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(temp.path() + "r.txt") << "disk";
    qv_fileSetBackend({.writeFile = [](const std::string&, const std::string&) { return true; }});
    EXPECT_EQ(qv_fileGetResourceData("r.txt"), "disk");
    qv_fileSetBackend({});
    qv_fileSetResourceDir("");
}

// The list text as a gzip stream (the asset builder writes the zlib form).
std::string gzipped(const std::string& text) {
    // Zeroed fields make zlib use its default allocators; deflateInit2 reads them, so they must be
    // set before the call.
    z_stream stream{};
    // The window bits are 15, the largest window, plus 16, which asks zlib for a gzip header and
    // trailer instead of the zlib ones.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound depends on the settings chosen by deflateInit2, so it has to come after it. The
    // buffer must hold the whole result because deflate is called just once.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    // zlib's input pointer is not const by default, but deflate does not write through it, so
    // casting const away is harmless.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // With all input given and enough output space, Z_FINISH completes in this one call; any other
    // result would mean a truncated stream.
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the unused end of the buffer, so the string holds exactly the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Collects the names handed to the callback, which asks to stop once stopAfter names are in. The
// size is at least 1 when it is compared, so 0 never matches and walks the whole list.
std::vector<std::string> walk(int stopAfter) {
    std::vector<std::string> seen;
    qv_fileEnumResource([&](const std::string& name) {
        seen.push_back(name);
        return static_cast<int>(seen.size()) == stopAfter;
    });
    return seen;
}

TEST(FilesResourceList, WalksNamesInOrderFromZlibAndGzip) {
    // Mixes single and double line feeds, a folder, a GBK name and a last line without a line
    // feed: seven lines' worth of text, five names.
    const std::string text = "qv.ini\n\nui/a.plist\n\nb.png\n\xB2\xE2.png\nlast.ini";
    const std::vector<std::string> names = {"qv.ini", "ui/a.plist", "b.png", "\xB2\xE2.png", "last.ini"};
    MemoryFiles files;
    // The reader has to recognise both framings by itself, since the resource name is the same for
    // each.
    for (const std::string& packed : {qv_filePackResourceList(text), gzipped(text)}) {
        files.resources["qvfiles.dat"] = packed;
        EXPECT_EQ(walk(0), names) << "empty lines skipped, last line without LF counts";
        EXPECT_EQ(walk(3), std::vector<std::string>(names.begin(), names.begin() + 3)) << "a callback returning true stops the walk";
    }
    // 0x78 opens a zlib stream with the largest window; a gzip stream would start with 0x1F.
    EXPECT_EQ(qv_filePackResourceList(text).substr(0, 1), "\x78") << "the builder writes a zlib header";
}

// A list that does not exist is a normal case and stays silent, unlike the broken list in the next
// test, which is logged.
TEST(FilesResourceList, MissingListGivesNoNamesQuietly) {
    SinkCapture sinks;
    MemoryFiles files;
    EXPECT_TRUE(walk(0).empty());
    qv_fileEnumResource(nullptr);  // no crash
    EXPECT_TRUE(sinks.logs.empty());
    EXPECT_TRUE(sinks.boxes.empty());
}

TEST(FilesResourceList, BrokenListLogsAndGivesNoNames) {
    const std::string packed = qv_filePackResourceList("a.png\nb.png\n");
    std::string corrupt = packed;
    // Changes four bits of the middle byte and leaves the length alone, so the damage has to be
    // found by decoding or by the checksum.
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
    // The "cut short" row loses three bytes of the four-byte checksum that ends a zlib stream. The
    // names themselves could still be decoded, yet an incomplete stream must yield none of them.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"plain text", "qv.ini\nb.png\n"},
        {"cut short", packed.substr(0, packed.size() - 3)},
        {"header only", packed.substr(0, 2)},
        {"corrupt", corrupt},
    };
    MemoryFiles files;
    for (const auto& c : cases) {
        // A new capture for each case, so the count of one log line below belongs to this case
        // alone.
        SinkCapture sinks;
        files.resources["qvfiles.dat"] = c.bytes;
        EXPECT_TRUE(walk(0).empty()) << c.what;
        ASSERT_EQ(sinks.logs.size(), 1u) << c.what;
        EXPECT_NE(sinks.logs[0].find("qvfiles.dat is broken"), std::string::npos) << sinks.logs[0];
        // Filled beforehand to prove that a failed unpack clears the output instead of leaving old
        // or partly decoded text.
        std::string text = "left over";
        EXPECT_FALSE(qv_fileUnpackResourceList(c.bytes, text)) << c.what;
        EXPECT_EQ(text, "") << c.what;
    }
}

// An empty list still packs to a valid stream. The true result is what tells "no names" from
// "broken", as the text is empty in both.
TEST(FilesResourceList, PackedEmptyListIsAStream) {
    std::string text = "x";
    EXPECT_TRUE(qv_fileUnpackResourceList(qv_filePackResourceList(""), text));
    EXPECT_EQ(text, "");
}

// Traces when the backend is asked. The first call gets "" and does not keep it (asked is 1), the
// next gets "/res" and keeps it as "/res/" (asked is 2), and later calls use the kept value, so
// changing engineRes to "/other/" has no effect.
TEST_F(FilesTest, DirectoriesComeFromTheBackendOnFirstUse) {
    int asked = 0;
    std::string engineRes;  // empty at first: asked again next time
    qv_fileSetBackend({.resourceDir =
                           [&] {
                               ++asked;
                               return engineRes;
                           },
                       .saveDir = [] { return std::string("/data/save"); }});
    EXPECT_EQ(qv_fileGetResourceDir(), "");
    engineRes = "/res";
    EXPECT_EQ(qv_fileGetResourcePath("a.png"), "/res/a.png");
    EXPECT_EQ(qv_fileGetResourceFile("a.png"), "/res/a.png");
    engineRes = "/other/";
    EXPECT_EQ(qv_fileGetResourceDir(), "/res/") << "kept once known";
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(qv_fileGetSavePath("s.dat"), "/data/save/s.dat");
    qv_fileSetResourceDir("mine");
    EXPECT_EQ(qv_fileGetResourceDir(), "mine/") << "an explicit directory wins";
    // The functions capture locals of this test by reference, and TearDown runs after those are
    // gone, so the backend has to be dropped here.
    qv_fileSetBackend({});
}

// The NUL and the 0xFF byte must come through as they are: the content is neither cut at a NUL nor
// converted as text.
TEST_F(FilesTest, ResourceStringIsTheSameBytes) {
    MemoryFiles files;
    files.resources["b.bin"] = std::string("a\0\xFF", 3);
    EXPECT_EQ(qv_fileGetResourceString("b.bin"), std::string("a\0\xFF", 3));
    EXPECT_EQ(qv_fileGetResourceString("none"), "");
}

// Outside files with a cap: what is refused is refused before it is read.
TEST(FilesCappedRead, SizeIsCheckedBeforeReading) {
    TempDir temp;
    const std::string dir = temp.path();
    std::filesystem::create_directory(dir + "folder");
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);  // reading it would wait for a writer
    std::ofstream(dir + "ten", std::ios::binary) << "0123456789";
    // Opening a stream for writing and dropping it at once creates a file of zero bytes.
    std::ofstream(dir + "empty", std::ios::binary);
    // The cap is inclusive: ten bytes pass with cap 10 and are refused with cap 9, and an empty
    // file passes even with cap 0. The type is checked too, so a folder or a fifo is NotAFile and
    // not Missing.
    const struct {
        const char* name;
        size_t cap;
        QVFileRead result;
        std::string bytes;
    } cases[] = {
        {"none", 10, QVFileRead::Missing, ""},  {"folder", 10, QVFileRead::NotAFile, ""},
        {"fifo", 10, QVFileRead::NotAFile, ""}, {"ten", 10, QVFileRead::Ok, "0123456789"},
        {"ten", 9, QVFileRead::TooLarge, ""},   {"empty", 0, QVFileRead::Ok, ""},
    };
    for (const auto& c : cases) {
        // Starts with old content, so a refused read must be seen to clear it.
        std::string bytes = "old";
        EXPECT_EQ(qv_fileReadCapped(dir + c.name, c.cap, bytes), c.result) << c.name << " cap " << c.cap;
        EXPECT_EQ(bytes, c.bytes) << c.name << " cap " << c.cap;
    }
    EXPECT_STREQ(qv_fileReadText(QVFileRead::TooLarge), "too large");
}

}  // namespace
