/*
 * Runs the IO helpers against real files in a temporary folder and checks both what they return
 * and what is left on disk. Most tests write their starting files with WriteTextFile, call one
 * helper, then read the result back with ReadTextFile, so the write and read test underpins the
 * others. Failure is reported through a false or empty result. The last test works on path strings
 * alone and touches no disk.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/camera/IO.h"
#include "tests/support/TempFolder.h"

using Game::Character::Utils::IO;

namespace {

// GoogleTest builds a new fixture object for each test, so a test sees only the files it wrote
// itself.
class FileUtilities : public ::testing::Test {
protected:
    // Keep rel relative: joining an absolute path with / would drop dir_ and reach outside the
    // temporary folder.
    std::string At(const std::string& rel) const { return (dir_ / rel).string(); }
    engine::test::TempFolder dir_{"camera-io"};
};

}  // namespace

TEST_F(FileUtilities, TextAndBytesReadBackAndOverwrite) {
    EXPECT_FALSE(IO::ReadTextFile(At("none.json")).has_value());
    ASSERT_TRUE(IO::WriteTextFile(At("sub/a.json"), "first, longer text"));
    // The second text is shorter than the first, so a write that failed to truncate would leave
    // "second" followed by the old tail.
    ASSERT_TRUE(IO::WriteTextFile(At("sub/a.json"), "second"));
    EXPECT_EQ(IO::ReadTextFile(At("sub/a.json")), "second");
    // Zeros, 10 and 13 are here because stopping at a null or translating line ends would change
    // the content or its length.
    const std::vector<uint8_t> bytes{0, 255, 10, 13, 0, 7};
    // Neither "deep" nor "deep/er" exists yet, so the write has to create the parent folders; the
    // repeat then finds them in place.
    ASSERT_TRUE(IO::WriteBinaryFile(At("deep/er/b.bin"), bytes));
    ASSERT_TRUE(IO::WriteBinaryFile(At("deep/er/b.bin"), bytes));
    EXPECT_EQ(IO::ReadTextFile(At("deep/er/b.bin")), std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(IO::FileExists(At("deep/er/b.bin")));
    EXPECT_FALSE(IO::FileExists(At("deep/er")));  // a folder is no file
}

TEST_F(FileUtilities, DeletingFilesAndFolders) {
    ASSERT_TRUE(IO::WriteTextFile(At("f.txt"), "x"));
    EXPECT_TRUE(IO::DeleteFile(At("f.txt")));
    EXPECT_FALSE(IO::FileExists(At("f.txt")));
    EXPECT_FALSE(IO::DeleteFile(At("f.txt")));  // nothing left to delete
    std::filesystem::create_directories(dir_ / "tree/empty");
    EXPECT_FALSE(IO::DeleteFile(At("tree")));  // a folder is not deleted as a file

    // A file of the name goes alone; a folder goes with its files and subfolders.
    ASSERT_TRUE(IO::WriteTextFile(At("single"), "x"));
    EXPECT_TRUE(IO::DeleteDir(At("single")));
    // Asks the standard library, since IO::FileExists is also false for a folder that is still
    // there.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "single"));
    ASSERT_TRUE(IO::WriteTextFile(At("tree/a.txt"), "a"));
    ASSERT_TRUE(IO::WriteTextFile(At("tree/sub/b.txt"), "b"));
    ASSERT_TRUE(IO::WriteTextFile(At("kept/c.txt"), "c"));
    // A link inside the tree goes, never what it points to.
    std::filesystem::create_directory_symlink(dir_ / "kept", dir_ / "tree/link");
    EXPECT_TRUE(IO::DeleteDir(At("tree")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "tree"));
    // The link pointed at "kept", so following it while deleting would have taken c.txt as well.
    EXPECT_EQ(IO::ReadTextFile(At("kept/c.txt")), "c");
    EXPECT_FALSE(IO::DeleteDir(At("tree")));
}

TEST_F(FileUtilities, CopyingAFileHonoursOverwrite) {
    ASSERT_TRUE(IO::WriteTextFile(At("src.txt"), "new"));
    ASSERT_TRUE(IO::WriteTextFile(At("dst.txt"), "old"));
    const struct {
        const char *src, *dst;
        bool overwrite, result;
        const char* dstAfter;
    } cases[] = {
        {"missing.txt", "dst.txt", true, false, "old"},
        {"src.txt", "dst.txt", false, false, "old"},
        {"src.txt", "dst.txt", true, true, "new"},
        {"src.txt", "fresh.txt", false, true, "new"},
    };
    // The rows share one folder and depend on their order: dst.txt must stay "old" through the
    // first two, and only the third replaces it.
    for (const auto& c : cases) {
        EXPECT_EQ(IO::CopyFile(At(c.src), At(c.dst), c.overwrite), c.result) << c.src << " -> " << c.dst;
        EXPECT_EQ(IO::ReadTextFile(At(c.dst)), c.dstAfter) << c.src << " -> " << c.dst;
    }
    EXPECT_EQ(IO::ReadTextFile(At("src.txt")), "new");
}

TEST_F(FileUtilities, CopyingATreeMergesIntoTheTarget) {
    // a.txt is in both trees, b.txt only in the source and own.txt only in the target, which
    // covers replacing, adding and leaving alone.
    ASSERT_TRUE(IO::WriteTextFile(At("from/a.txt"), "a1"));
    ASSERT_TRUE(IO::WriteTextFile(At("from/sub/deeper/b.txt"), "b1"));
    ASSERT_TRUE(IO::WriteTextFile(At("to/a.txt"), "a0"));
    ASSERT_TRUE(IO::WriteTextFile(At("to/own.txt"), "mine"));
    EXPECT_TRUE(IO::CopyDirs(At("from"), At("to")));
    EXPECT_EQ(IO::ReadTextFile(At("to/a.txt")), "a1");
    EXPECT_EQ(IO::ReadTextFile(At("to/sub/deeper/b.txt")), "b1");
    EXPECT_EQ(IO::ReadTextFile(At("to/own.txt")), "mine");
    EXPECT_TRUE(IO::CopyDirs(At("from"), At("brand/new")));
    EXPECT_EQ(IO::ReadTextFile(At("brand/new/sub/deeper/b.txt")), "b1");
    EXPECT_FALSE(IO::CopyDirs(At("nowhere"), At("to")));
}

TEST_F(FileUtilities, RenamingKeepsTheFolder) {
    ASSERT_TRUE(IO::WriteTextFile(At("cfg/old.json"), "{}"));
    // The second argument is a bare name, not a path; the file stays in "cfg".
    EXPECT_TRUE(IO::RenameFile(At("cfg/old.json"), "new.json"));
    EXPECT_FALSE(IO::FileExists(At("cfg/old.json")));
    EXPECT_EQ(IO::ReadTextFile(At("cfg/new.json")), "{}");
    // An existing target is never overwritten, a missing source fails.
    ASSERT_TRUE(IO::WriteTextFile(At("cfg/other.json"), "[]"));
    EXPECT_FALSE(IO::RenameFile(At("cfg/new.json"), "other.json"));
    EXPECT_EQ(IO::ReadTextFile(At("cfg/other.json")), "[]");
    EXPECT_FALSE(IO::RenameFile(At("cfg/gone.json"), "x.json"));
}

// The extension comes back in lower case with its dot, while name and stem keep their case. Only
// the last dot splits, so "archive.tar.gz" gives "archive.tar" and ".gz". A backslash separates
// folders just as a slash does.
TEST(FileNames, ComponentsOfAPath) {
    const struct {
        const char *path, *name, *stem, *ext;
    } cases[] = {
        {"Config/Camera/Player.JSON", "Player.JSON", "Player", ".json"},
        {"C:\\data\\shot.Png", "shot.Png", "shot", ".png"},
        {"archive.tar.gz", "archive.tar.gz", "archive.tar", ".gz"},
        {"folder/noext", "noext", "noext", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IO::GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(IO::GetFileNameWithoutExtension(c.path), c.stem) << c.path;
        EXPECT_EQ(IO::GetExtension(c.path), c.ext) << c.path;
    }
    // Each backslash becomes one slash and doubled ones are not merged: a\b\\c/d turns into
    // a/b//c/d.
    EXPECT_EQ(IO::ConvertFileSeparators("a\\b\\\\c/d"), "a/b//c/d");
}
