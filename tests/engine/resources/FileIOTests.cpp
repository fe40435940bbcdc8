/*
 * Exercises the static FileIO functions on real files: whole-file reads and writes, folder
 * handling, copying and moving. The fixture gives a test its own scratch folder, which the test
 * fills itself, so no files carry over to the next one. A failure shows in the return value, false
 * or an empty optional, and in many cases also in the messages that a LogCapture counts. Within a
 * test the later checks build on files left by earlier lines, so their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/resources/FileIO.h"
#include "engine/resources/TempFolder.h"

namespace fs = std::filesystem;
using engine::FileIO;
using engine::LogCapture;
using engine::LogType;

namespace {

class FileIOTest : public ::testing::Test {
protected:
    engine::test::TempFolder dir_{"fileio"};
};

TEST_F(FileIOTest, WriteThenReadRoundTrips) {
    const fs::path file = dir_ / "save.json";
    // The empty text must come back as a present, empty string, which is not the same as the empty
    // optional of a failed read. The third text holds a CR LF pair and bytes above 127, so newline
    // translation or re-encoding would show up as a difference.
    for (const std::string& text : {std::string("{\"a\":1}\n"), std::string(), std::string("zwei\r\nZeilen \xE4\xBD\xA0")}) {
        ASSERT_TRUE(FileIO::WriteAllText(file, text));
        EXPECT_EQ(FileIO::ReadAllText(file), text);
    }
    // Zero bytes inside the data catch code that stops at a terminator, and 13, 10 catches newline
    // translation.
    const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 13, 10};
    ASSERT_TRUE(FileIO::WriteAllBytes(dir_ / "blob.bin", bytes));
    EXPECT_EQ(FileIO::ReadAllBytes(dir_ / "blob.bin"), bytes);

    // Rewrites replace the whole file and leave no temporary files behind.
    ASSERT_TRUE(FileIO::WriteAllText(file, "a much longer first text"));
    // The shorter text comes second on purpose of the check: writing over the old bytes without
    // cutting the file would leave "shortch longer first text".
    ASSERT_TRUE(FileIO::WriteAllText(file, "short"));
    EXPECT_EQ(FileIO::ReadAllText(file), "short");
    // The listing gives bare names in sorted order, not paths, so a leftover temporary file would
    // appear here as an extra name.
    EXPECT_EQ(FileIO::ListDirectory(dir_.Path()), (std::vector<std::string>{"blob.bin", "save.json"}));
}

TEST_F(FileIOTest, FailuresReturnFalseOrEmptyAndLog) {
    LogCapture log;
    EXPECT_FALSE(FileIO::ReadAllText(dir_ / "missing.txt").has_value());
    EXPECT_FALSE(FileIO::ReadAllBytes(dir_ / "missing.bin").has_value());
    EXPECT_FALSE(FileIO::ReadAllText(dir_.Path()).has_value());  // a folder
    EXPECT_FALSE(FileIO::WriteAllText(dir_ / "no/such/folder/x.txt", "x"));
    EXPECT_FALSE(FileIO::WriteAllText(dir_.Path(), "x"));
    EXPECT_TRUE(FileIO::ListDirectory(dir_ / "missing").empty());
    // One error for each of the six calls above: three reads, two writes and one listing.
    EXPECT_EQ(log.Count(LogType::Error, "FileIO: "), 6);
    EXPECT_FALSE(fs::exists(dir_ / "no"));  // a failed write creates nothing
    // An empty folder and a missing one both give an empty list; the error counted above is what
    // tells them apart.
    EXPECT_TRUE(FileIO::ListDirectory(dir_.Path()).empty());
}

TEST_F(FileIOTest, FoldersAreCreatedListedAndDeleted) {
    const fs::path nested = dir_ / "profile/saves/slot1";
    EXPECT_TRUE(FileIO::CreateDirectory(nested));
    EXPECT_TRUE(FileIO::CreateDirectory(nested));  // already there
    EXPECT_TRUE(FileIO::DirectoryExists(nested));
    EXPECT_FALSE(FileIO::Exists(nested));  // Exists is for files

    ASSERT_TRUE(FileIO::WriteAllText(nested / "b.txt", "b"));
    ASSERT_TRUE(FileIO::WriteAllText(nested / "a.txt", "a"));
    ASSERT_TRUE(FileIO::WriteAllText(nested / "C.txt", "C"));
    ASSERT_TRUE(FileIO::CreateDirectory(nested / "sub"));
    EXPECT_TRUE(FileIO::Exists(nested / "a.txt"));
    EXPECT_FALSE(FileIO::DirectoryExists(nested / "a.txt"));
    // Names sort by byte value, so the capital C (67) comes before a (97). The subfolder is listed
    // among the files.
    EXPECT_EQ(FileIO::ListDirectory(nested), (std::vector<std::string>{"C.txt", "a.txt", "b.txt", "sub"}));

    LogCapture log;
    EXPECT_FALSE(FileIO::CreateDirectory(nested / "a.txt" / "inner"));  // a file is in the way
    EXPECT_FALSE(FileIO::Delete(nested / "sub"));                       // Delete is for files
    EXPECT_FALSE(FileIO::DeleteDirectory(nested / "a.txt"));
    EXPECT_EQ(log.Count(LogType::Error), 3);

    EXPECT_TRUE(FileIO::Delete(nested / "a.txt"));
    EXPECT_FALSE(FileIO::Exists(nested / "a.txt"));
    EXPECT_FALSE(FileIO::Delete(nested / "a.txt"));
    // Deleting a file that is already gone returns false but logs a warning, whereas the three
    // wrong-kind calls above log errors.
    EXPECT_EQ(log.Count(LogType::Warning, "nothing to delete"), 1);

    EXPECT_TRUE(FileIO::DeleteDirectory(dir_ / "profile"));
    EXPECT_FALSE(FileIO::DirectoryExists(dir_ / "profile"));
    EXPECT_FALSE(FileIO::DeleteDirectory(dir_ / "profile"));
}

TEST_F(FileIOTest, CopyKeepsTargetUnlessOverwriting) {
    ASSERT_TRUE(FileIO::WriteAllText(dir_ / "from.txt", "new"));
    ASSERT_TRUE(FileIO::WriteAllText(dir_ / "to.txt", "old"));

    LogCapture log;
    EXPECT_FALSE(FileIO::Copy(dir_ / "from.txt", dir_ / "to.txt"));
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "to.txt"), "old");
    EXPECT_TRUE(FileIO::Copy(dir_ / "from.txt", dir_ / "to.txt", true));
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "to.txt"), "new");
    EXPECT_TRUE(FileIO::Copy(dir_ / "from.txt", dir_ / "fresh.txt"));
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "fresh.txt"), "new");
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "from.txt"), "new");
    // A copy that emptied its target before reading the source would lose the content here.
    EXPECT_TRUE(FileIO::Copy(dir_ / "from.txt", dir_ / "from.txt", true));  // onto itself
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "from.txt"), "new");

    EXPECT_FALSE(FileIO::Copy(dir_ / "missing.txt", dir_ / "x.txt"));
    EXPECT_FALSE(FileIO::Copy(dir_.Path(), dir_ / "x.txt"));
    // The three are the existing target without the overwrite argument, the missing source and the
    // folder given as source.
    EXPECT_EQ(log.Count(LogType::Error, "cannot copy"), 3);
    // No x.txt in the list: the failed copies left no partial target.
    EXPECT_EQ(FileIO::ListDirectory(dir_.Path()), (std::vector<std::string>{"fresh.txt", "from.txt", "to.txt"}));
}

TEST_F(FileIOTest, MoveAndRename) {
    ASSERT_TRUE(FileIO::WriteAllText(dir_ / "a.txt", "A"));
    ASSERT_TRUE(FileIO::WriteAllText(dir_ / "b.txt", "B"));

    EXPECT_TRUE(FileIO::Rename(dir_ / "a.txt", dir_ / "c.txt"));
    EXPECT_FALSE(FileIO::Exists(dir_ / "a.txt"));
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "c.txt"), "A");

    LogCapture log;
    EXPECT_FALSE(FileIO::Move(dir_ / "c.txt", dir_ / "b.txt"));
    // A refused move must leave both files as they were, so source and target are each read again.
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "b.txt"), "B");
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "c.txt"), "A");
    EXPECT_TRUE(FileIO::Move(dir_ / "c.txt", dir_ / "b.txt", true));
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "b.txt"), "A");
    EXPECT_FALSE(FileIO::Exists(dir_ / "c.txt"));

    ASSERT_TRUE(FileIO::CreateDirectory(dir_ / "old/inner"));
    ASSERT_TRUE(FileIO::WriteAllText(dir_ / "old/inner/f.txt", "F"));
    // Moving a folder takes its whole tree along, here a file two levels down.
    EXPECT_TRUE(FileIO::Move(dir_ / "old", dir_ / "new"));
    EXPECT_EQ(FileIO::ReadAllText(dir_ / "new/inner/f.txt"), "F");
    EXPECT_FALSE(FileIO::DirectoryExists(dir_ / "old"));

    EXPECT_FALSE(FileIO::Move(dir_ / "gone.txt", dir_ / "x.txt"));
    EXPECT_FALSE(FileIO::Move(dir_ / "b.txt", dir_ / "new", true));  // never replaces a folder
    // Counts the occupied target, the missing source and the folder as target, which even the
    // overwrite argument does not allow.
    EXPECT_EQ(log.Count(LogType::Error, "cannot move"), 3);
}

}  // namespace
