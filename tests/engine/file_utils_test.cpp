// FileUtils: search-path lookup and the ".." rule, reading, atomic writing,
// directories, the start-up helpers that pick the resource and save dirs, and
// the config and state directories beside the save directory.

#include <gtest/gtest.h>

#include <sys/stat.h>  // Required for: checking file modes

#include <filesystem>  // Required for: the temporary tree
#include <fstream>     // Required for: making and reading back files
#include <optional>    // Required for: the unset variables

#include "engine/file_utils.h"
#include "engine_test_support.h"
#include "scoped_env.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

using enginetest::TempDir;
using testsupport::ScopedEnv;

// Makes the parent folders first, which an ofstream does not do. Binary mode and the string's own
// length keep NUL bytes, and the stream is a temporary, so the file is closed when the statement
// ends.
void put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

using testsupport::readAll;

// The mask cuts off the file type, so a private folder compares equal to 0700. st starts zeroed: a
// path that does not exist gives 0, which matches none of the modes expected here.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Two search paths under one root; a file beside them that no name may reach.
class FileUtilsTree : public ::testing::Test {
protected:
    // a.png lies in both search paths to show which one wins, b.png only in the second. b.png has
    // a NUL in the middle, hence the explicit length 3, and dironly is a name that exists but is
    // no file.
    void SetUp() override {
        first = root.path() + "res/";
        second = root.path() + "extra/";
        put(first + "a.png", "first a");
        put(first + "ui/x.png", "ui x");
        put(second + "a.png", "second a");
        put(second + "b.png", std::string("b\0b", 3));
        fs::create_directories(second + "dironly");
        put(root.path() + "secret.txt", "secret");
        fu.setSearchPaths({first, second});
    }
    TempDir root;
    std::string first, second;
    // An instance of its own, so the search paths set here do not touch the shared one.
    hx::FileUtils fu;
};

TEST(FileUtilsSearchPaths, StoredWithSlashWithoutEmptiesOrDuplicates) {
    hx::FileUtils fu;
    fu.setSearchPaths({"res", "", "/opt/x/"});
    // Equal to the stored "res", which already got its slash, so it is dropped as a duplicate.
    fu.addSearchPath("res/");
    fu.addSearchPath("");
    // The true puts it in front, so "mods/" is searched first, while "late" goes to the end.
    fu.addSearchPath("mods", true);
    fu.addSearchPath("late");
    EXPECT_EQ(fu.searchPaths(), (std::vector<std::string>{"mods/", "res/", "/opt/x/", "late/"}));
    fu.setSearchPaths({});
    EXPECT_TRUE(fu.searchPaths().empty());
}

TEST_F(FileUtilsTree, FullPathFollowsSearchOrderAndTheDotDotRule) {
    // The ".." rule looks at the name, not at the disk: "ui/../../extra/b.png" would lead to the
    // real second b.png and is still refused. Absolute names skip both the search and the check
    // that the file exists, as the last row shows.
    const struct {
        std::string name;
        std::string expected;  // "" = not found or refused
    } cases[] = {
        {"a.png", first + "a.png"},  // the first search path wins
        {"b.png", second + "b.png"},
        {"ui/x.png", first + "ui/x.png"},
        {"./ui//x.png", first + "ui/x.png"},
        {"ui/../a.png", first + "a.png"},  // ".." that stays inside is fine
        {"ui/../../extra/b.png", ""},      // leaves the search path, even to another one
        {"../secret.txt", ""},
        {"ui/../../secret.txt", ""},
        {"..", ""},
        {"missing.png", ""},
        {"dironly", ""},  // directories are no files
        {"", ""},
        {root.path() + "secret.txt", root.path() + "secret.txt"},  // absolute: as given
        {"/no/such/file", "/no/such/file"},
    };
    testing::internal::CaptureStderr();  // the refusals are reported; checked below
    for (const auto& c : cases) EXPECT_EQ(fu.fullPathForFilename(c.name), c.expected) << c.name;
    testing::internal::GetCapturedStderr();
}

TEST_F(FileUtilsTree, RefusedNamesAreReportedAndReadNothing) {
    testing::internal::CaptureStderr();
    // The file does exist one level above the first search path, so an empty result here means
    // refused, not missing.
    EXPECT_TRUE(fu.getDataFromFile("../secret.txt").empty());
    EXPECT_FALSE(fu.isFileExist("ui/../../secret.txt"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hxengine: refusing resource name '../secret.txt'"), std::string::npos) << err;
}

TEST_F(FileUtilsTree, ReadsWholeFilesAndReportsMissingOnes) {
    // The length is given because a plain literal would end at the NUL and compare as just "b".
    EXPECT_EQ(fu.getStringFromFile("b.png"), std::string("b\0b", 3));
    EXPECT_EQ(fu.getDataFromFile("ui/x.png"), (std::vector<uint8_t>{'u', 'i', ' ', 'x'}));
    EXPECT_TRUE(fu.isFileExist("a.png"));
    EXPECT_TRUE(fu.isFileExist(first + "a.png"));
    EXPECT_FALSE(fu.isFileExist("dironly"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fu.isFileExist("missing.png"));  // asking is not an error
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(fu.getDataFromFile("missing.png").empty());
    // An absolute path is taken as given, so the lookup succeeds and the reading fails. That is
    // why it has a message of its own, apart from "file not found".
    EXPECT_TRUE(fu.getDataFromFile(second + "dironly").empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hxengine: file not found: 'missing.png'"), std::string::npos) << err;
    EXPECT_NE(err.find("hxengine: cannot read"), std::string::npos) << err;
}

TEST(FileUtilsWrite, ReplacesAtomicallyAndKeepsTheMode) {
    TempDir dir;
    const std::string path = dir.path() + "save.bin";
    ASSERT_TRUE(hx::FileUtils::writeDataToFile({1, 0, 2}, path));
    EXPECT_EQ(readAll(path), std::string("\1\0\2", 3));
    ::chmod(path.c_str(), 0600);
    // The second write replaces a file whose mode is now 0600. A writer that puts a new file in
    // its place has to carry the mode over, or a private save would become readable to others.
    ASSERT_TRUE(hx::FileUtils::writeStringToFile("second", path));
    EXPECT_EQ(readAll(path), "second");
    EXPECT_EQ(modeOf(path), 0600u);
    // No data is a valid write: the file stays, with nothing in it. The count below shows that it
    // is still there.
    ASSERT_TRUE(hx::FileUtils::writeDataToFile({}, path));
    EXPECT_EQ(readAll(path), "");
    // One entry, the save itself. A second one would be a temporary file left by one of the three
    // writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "temporary files left";
}

TEST(FileUtilsWrite, FailuresLeaveNoTraceAndTheOldFileWhole) {
    TempDir dir;
    // A folder with something in it, standing where one of the cases wants to write a file.
    fs::create_directories(dir.path() + "taken/inner");
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir.path() + "missing/x.bin", "folder missing"},
        {dir.path() + "taken", "a directory is in the way"},
        {dir.path() + "folder/", "no file name"},
        {"", "empty path"},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases) EXPECT_FALSE(hx::FileUtils::writeStringToFile("x", c.path)) << c.why;
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(dir.path() + "taken/inner"));
    // Only "taken" may be there, so this also shows that neither "missing" nor "folder" was
    // created by the failed writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "temporary files left";
}

TEST(FileUtilsDirectories, CreateRecursivelyAndRemoveOnlyFiles) {
    TempDir dir;
    const std::string deep = dir.path() + "a/b/c";
    EXPECT_TRUE(hx::FileUtils::createDirectory(deep));
    EXPECT_TRUE(hx::FileUtils::isDirectoryExist(deep));
    EXPECT_TRUE(hx::FileUtils::createDirectory(deep + "/"));  // exists already
    put(dir.path() + "file", "x");
    // A parent on the way is a regular file, so the folder cannot be made.
    EXPECT_FALSE(hx::FileUtils::createDirectory(dir.path() + "file/sub"));
    EXPECT_FALSE(hx::FileUtils::isDirectoryExist(dir.path() + "file"));

    EXPECT_TRUE(hx::FileUtils::removeFile(dir.path() + "file"));
    EXPECT_FALSE(fs::exists(dir.path() + "file"));
    EXPECT_FALSE(hx::FileUtils::removeFile(dir.path() + "file"));  // already gone
    // deep is empty, so a plain remove() would delete it; removeFile() has to refuse folders
    // itself.
    EXPECT_FALSE(hx::FileUtils::removeFile(deep));                 // a directory
    EXPECT_TRUE(fs::is_directory(deep));
}

TEST(FileUtilsSaveDir, WritablePathIsAbsoluteCreatedAndEndsInSlash) {
    TempDir dir;
    const fs::path old = fs::current_path();
    // A relative path is resolved against the current directory, so the test moves into its own
    // tree for the call. It moves back before the checks, which would fail if the stored path were
    // still relative.
    fs::current_path(dir.path());
    hx::FileUtils fu;
    EXPECT_TRUE(fu.setWritablePath("saves/one"));
    fs::current_path(old);
    EXPECT_EQ(fu.writablePath(), dir.path() + "saves/one/");
    EXPECT_TRUE(fs::is_directory(fu.writablePath()));

    put(dir.path() + "blocker", "x");
    testing::internal::CaptureStderr();
    // The file in the way makes the folder impossible. The call must fail as a whole and keep the
    // earlier path, so that saving goes on in a place that works.
    EXPECT_FALSE(fu.setWritablePath(dir.path() + "blocker/sub"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
    EXPECT_EQ(fu.writablePath(), dir.path() + "saves/one/");  // unchanged
}

TEST(FileUtilsStartup, ResourceDirComesFromTheFirstExistingCandidate) {
    TempDir dir;
    // share is reached from here as "../share/hexpop", which is why the tree has a prefix above
    // bin.
    const std::string exe = dir.path() + "prefix/bin";
    const std::string cli = dir.path() + "cli";
    const std::string env = dir.path() + "env";
    const std::string beside = exe + "/res";
    const std::string share = dir.path() + "prefix/share/hexpop";
    // The order is command line, HEXPOP_RES, "res" beside the program, then the shared folder. A
    // candidate that does not exist is passed over without ending the search, and an empty
    // variable counts like an unset one.
    const struct {
        std::vector<std::string> existing;
        std::string cliValue;
        std::optional<std::string> envValue;
        std::string expected;
    } cases[] = {
        {{cli, env, beside, share}, cli, env, cli + "/"},
        {{env, beside, share}, cli, env, env + "/"},  // --res names no directory: next one
        {{beside, share}, "", env, beside + "/"},
        {{share}, "", std::nullopt, share + "/"},  // canonical: no "bin/.." in it
        {{share}, "", "", share + "/"},
        {{}, cli, env, ""},
    };
    for (const auto& c : cases) {
        // Each row starts from an empty tree, or the folders of the row before would still count
        // as existing.
        fs::remove_all(dir.path());
        fs::create_directories(exe);
        for (const auto& d : c.existing) fs::create_directories(d);
        ScopedEnv res("HEXPOP_RES", c.envValue);
        testing::internal::CaptureStderr();
        EXPECT_EQ(hx::FileUtils::resolveResourceDir(c.cliValue, exe), c.expected) << c.expected;
        testing::internal::GetCapturedStderr();
    }
    ScopedEnv res("HEXPOP_RES", std::nullopt);
    // With nothing given and no program folder there is no candidate left, and the answer is
    // empty.
    EXPECT_EQ(hx::FileUtils::resolveResourceDir("", ""), "");
}

TEST(FileUtilsStartup, DefaultSaveDirFollowsXdgThenHome) {
    TempDir dir;
    {
        ScopedEnv xdg("XDG_DATA_HOME", dir.path() + "xdg");
        EXPECT_EQ(hx::FileUtils::defaultSaveDir(), dir.path() + "xdg/hexpop/");
        // The folder is made by the call itself and is open to its owner only.
        EXPECT_EQ(modeOf(dir.path() + "xdg/hexpop"), 0700u);
    }
    {
        // XDG paths must be absolute, so a relative one is treated as not set and HOME decides.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", dir.path() + "home");
        EXPECT_EQ(hx::FileUtils::defaultSaveDir(), dir.path() + "home/.local/share/hexpop/");
        EXPECT_TRUE(fs::is_directory(dir.path() + "home/.local/share/hexpop"));
    }
    {
        put(dir.path() + "file", "x");
        ScopedEnv xdg("XDG_DATA_HOME", dir.path() + "file");
        testing::internal::CaptureStderr();
        // The variable is absolute and thus used, but it names a regular file and nothing can be
        // made below it. The result is empty plus a message, with no second try under HOME.
        EXPECT_EQ(hx::FileUtils::defaultSaveDir(), "");
        EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: "), std::string::npos);
    }
}

// A player's home for the config and state directories: HOME and the XDG
// variables point into a fresh tree.
class FileUtilsXdg : public ::testing::Test {
protected:
    // Stays the first member: the paths and variables below are built from it. Members are
    // destroyed in reverse order, so the environment is restored before the tree goes.
    TempDir root;
    const std::string data = root.path() + "data/hexpop/";  // the save directory, where older versions kept everything
    const std::string config = root.path() + "config/hexpop/";  // where settings.ini belongs now
    ScopedEnv home{"HOME", root.path() + "home"};
    ScopedEnv dataHome{"XDG_DATA_HOME", root.path() + "data"};
    ScopedEnv configHome{"XDG_CONFIG_HOME", root.path() + "config"};
    ScopedEnv stateHome{"XDG_STATE_HOME", root.path() + "state"};
};

TEST_F(FileUtilsXdg, ConfigAndStateDirsFollowXdgThenHomeBesideTheDefaultSaveDir) {
    hx::FileUtils fu;
    EXPECT_EQ(fu.configPath(), config);
    EXPECT_EQ(fu.statePath(), root.path() + "state/hexpop/");
    EXPECT_EQ(modeOf(config), 0700u);
    {
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnv unset("XDG_STATE_HOME", std::nullopt);
        // A new instance, so nothing that fu has already worked out can play a part. Config has a
        // relative variable and state has none; both end up under HOME.
        hx::FileUtils other;
        EXPECT_EQ(other.configPath(), root.path() + "home/.config/hexpop/");
        EXPECT_EQ(other.statePath(), root.path() + "home/.local/state/hexpop/");
    }
    // A save directory given by hand replaces all the XDG folders, so config and state share it.
    ASSERT_TRUE(fu.setWritablePath(root.path() + "given"));  // --save-dir: everything in it
    EXPECT_EQ(fu.configPath(), root.path() + "given/");
    EXPECT_EQ(fu.statePath(), root.path() + "given/");
    fu.setWritablePath("");  // back to the default: the XDG folders again
    EXPECT_EQ(fu.configPath(), config);
}

// An older version's settings.ini in the save directory, and what adoptFile
// makes of it with the config directory beside it.
TEST_F(FileUtilsXdg, AnOlderFileMovesOnceAndNothingIsOverwrittenOrFollowed) {
    enum class Old { None, File, Link };
    // The file moves only if it is a regular one and the new place is free. If both exist, the new
    // one is used and the old one stays. A link is neither moved nor followed. If the config
    // folder cannot be made, the save directory goes on being used, and with --save-dir both
    // places are the same, so there is nothing to move or report.
    const struct {
        const char* name;
        Old old;
        bool newThere;          // the config directory holds one already
        bool configBlocked;     // the config directory cannot be made
        bool saveDirGiven;      // --save-dir
        std::string usedDir;    // "config", "data" or "given"
        const char* usedHolds;  // the file's text in the folder used; "" none
        bool oldStays;
        const char* says;  // in the messages; "" nothing
    } cases[] = {
        {"fresh", Old::None, false, false, false, "config", "", false, ""},
        {"old only", Old::File, false, false, false, "config", "old", false, "moved '"},
        {"both", Old::File, true, false, false, "config", "new", true, "the older '"},
        {"old is a symlink", Old::Link, false, false, false, "config", "", true, "not a regular file"},
        {"config dir not writable", Old::File, false, true, false, "data", "old", true, "stays in the save directory"},
        {"--save-dir", Old::File, false, false, true, "given", "old", true, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        const std::string save = c.saveDirGiven ? root.path() + "given/" : data;
        if (c.old == Old::File) put(save + "settings.ini", "old");
        if (c.old == Old::Link) {
            // The link's target lies outside the save directory. Its text is compared at the end,
            // to show that nobody wrote to it or took it away.
            put(root.path() + "elsewhere.ini", "not ours");
            fs::create_directories(save);
            fs::create_symlink(root.path() + "elsewhere.ini", save + "settings.ini");
        }
        if (c.newThere) put(config + "settings.ini", "new");
        if (c.configBlocked) put(root.path() + "config", "a file where the folder would be");
        // Made only after the row's tree is laid out, since an instance decides about a file once.
        hx::FileUtils fu;
        if (c.saveDirGiven) {
            ASSERT_TRUE(fu.setWritablePath(save));
        }

        testing::internal::CaptureStderr();
        // Returns the folder to use from now on, which need not be the one passed in: with the
        // config folder blocked it is the save directory.
        const std::string used = fu.adoptFile(fu.configPath(), "settings.ini");
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string expected = c.usedDir == "config" ? config : c.usedDir == "data" ? data : save;
        EXPECT_EQ(used, expected) << c.name;
        // readAll() gives "" for a file that is not there, which is what the fresh and the symlink
        // rows expect.
        EXPECT_EQ(readAll(used + "settings.ini"), c.usedHolds) << c.name;
        // symlink_status() looks at the link itself; a plain exists() would follow it and answer
        // for the target.
        EXPECT_EQ(fs::exists(fs::symlink_status(save + "settings.ini")), c.oldStays || used == save) << c.name;
        if (*c.says) EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        else EXPECT_EQ(said.find("hxengine: "), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(readAll(root.path() + "elsewhere.ini"), c.old == Old::Link ? "not ours" : "") << c.name;

        testing::internal::CaptureStderr();
        // The second call must give the same folder and stay silent, so callers may ask as often
        // as they like without repeating the message.
        EXPECT_EQ(fu.adoptFile(fu.configPath(), "settings.ini"), used) << c.name << ": decided once";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name << ": said once";
    }
}

// Across file systems (a save directory in /dev/shm) the file is copied and
// the old one removed.
TEST_F(FileUtilsXdg, AnOlderFileOnAnotherFileSystemIsCopiedThenRemoved) {
    std::error_code error;
    const fs::path shm = "/dev/shm";
    struct stat a {
    }, b{};
    // A rename cannot cross file systems, so the copying path is only reached when the two device
    // numbers differ. On a machine where they are equal, or without /dev/shm, the test is skipped.
    if (::stat(shm.c_str(), &a) != 0 || ::stat(root.path().c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string other = (shm / "hexpop-test-XXXXXX").string();
    // mkdtemp() writes the real name over the X's in place, so it needs the string's own buffer
    // and other holds the final path afterwards.
    ASSERT_NE(::mkdtemp(other.data()), nullptr);
    // Replaces the fixture's value for this test only, which puts the save directory on the second
    // file system while the state folder stays under root.
    ScopedEnv dataElsewhere("XDG_DATA_HOME", other);
    put(other + "/hexpop/hexpop.log", "older lines\n");
    hx::FileUtils fu;
    testing::internal::CaptureStderr();
    EXPECT_EQ(fu.adoptFile(fu.statePath(), "hexpop.log"), root.path() + "state/hexpop/");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readAll(root.path() + "state/hexpop/hexpop.log"), "older lines\n");
    // Gone from the old place only after the text was found whole in the new one, so the move
    // looks the same as a rename from outside.
    EXPECT_FALSE(fs::exists(other + "/hexpop/hexpop.log")) << said;
    EXPECT_NE(said.find("moved '"), std::string::npos) << said;
    // Lies outside root, so the test clears it away itself. The overload with an error code does
    // not throw.
    fs::remove_all(other, error);
}

TEST(FileUtilsStartup, TempSaveDirsAreFreshAndPrivate) {
    TempDir dir;
    // Puts the folders inside dir, so they do not end up in the system's temporary directory.
    ScopedEnv tmp("TMPDIR", dir.path());
    const std::string a = hx::FileUtils::makeTempSaveDir();
    const std::string b = hx::FileUtils::makeTempSaveDir();
    ASSERT_FALSE(a.empty());
    // Two calls in a row must not share a folder, or two runs would see each other's saves.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.back(), '/');
    // rfind() with position 0 matches only at the start, so this checks that the path begins with
    // TMPDIR.
    EXPECT_EQ(a.rfind(dir.path(), 0), 0u) << a;
    EXPECT_TRUE(fs::is_directory(a));
    EXPECT_EQ(modeOf(a), 0700u);
    EXPECT_TRUE(fs::is_empty(b));
}

}  // namespace
