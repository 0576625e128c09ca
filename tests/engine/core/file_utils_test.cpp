/*
 * Runs the path and file helpers against the in-memory fs_, and in one test against the real disk,
 * checking answers, log text and message boxes. ReadWholeFile and WriteWholeFile take the path by
 * reference and turn its slashes into backslashes, so later lines of a test see the changed
 * string. CreateDirectoryPath does the opposite for the file system it calls, which receives
 * forward slashes.
 */
#include "engine/core/file_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "engine_fixture.h"
#include "testing/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using FileUtilsTest = EngineTest;

TEST_F(FileUtilsTest, ProgramFolderAndPathsUnderIt) {
  port::SetProgramFolder("C:\\Games\\Table\\");
  EXPECT_EQ(GetExeDir(), "C:/Games/Table/");
  EXPECT_EQ(GetExePath("GameRun.log"), "C:/Games/Table/GameRun.log");
  fs_.WriteWholeFile("C:/Games/Table/pemk.ini", "x");
  EXPECT_TRUE(ExeFileExists("pemk.ini"));
  EXPECT_FALSE(ExeFileExists("other.ini"));
}

TEST_F(FileUtilsTest, NamePieces) {
  struct Case {
    const char* path;
    const char* ext;
    const char* base;
    const char* name;
  } cases[] = {
      {"skins\\Table.PNG", ".png", "Table", "Table.png"},
      {"C:\\a.b\\Card.Back.QMR", ".qmr", "Card.Back", "Card.Back.qmr"},
      {"D:noext", "", "noext", "noext"},
      {"dir/sub/File.TxT", ".txt", "File", "File.txt"},
      {"folder\\", "", "", ""},
      {".Hidden", ".hidden", "", ".hidden"},
      // 0xB1 0x5C is one character whose second byte is a backslash.
      {"skin\\\xB1\\\\Pic.JPG", ".jpg", "Pic", "Pic.jpg"},
      {"\xB1\\Pic.JPG", ".jpg", "\xB1\\Pic", "\xB1\\Pic.jpg"},
      {"", "", "", ""},
  };
  // The name is the base with its case kept plus the lowered extension, which starts at the last
  // dot: Card.Back.QMR splits into Card.Back and .qmr. A slash, a backslash or a drive colon ends
  // the folder part, so D:noext yields noext.
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileExtLower(c.path), c.ext) << c.path;
    EXPECT_EQ(GetFileBaseName(c.path), c.base) << c.path;
    EXPECT_EQ(GetFileNameLower(c.path), c.name) << c.path;
  }
}

TEST_F(FileUtilsTest, LowerCaseLeavesDoubleByteCharactersAlone) {
  // Three letters, two GBK characters whose second bytes are 'A' and 'Z'
  // (0x81 0x41, 0x82 0x5A), three more letters.
  std::string text = "ABC\x81\x41\x82\x5A" "DEF";
  LowerCaseAscii(text);
  EXPECT_EQ(text, "abc\x81\x41\x82\x5A" "def");
  // The C5 byte would normally take the next byte with it as one character. Here that is the
  // terminator, so the walk must stop there instead of stepping over it and past the array.
  char lone[] = "AB\xC5";  // a first byte right before the end
  LowerCaseAscii(lone);
  EXPECT_STREQ(lone, "ab\xC5");
  LowerCaseAscii(static_cast<char*>(nullptr));
}

TEST_F(FileUtilsTest, ReadWholeFileRewritesSlashesAndLogsFailures) {
  fs_.WriteWholeFile("/prog/data/a.bin", std::string("\x01\x00\x02", 3));
  std::string path = "/prog/data/a.bin";
  std::optional<std::string> data = ReadWholeFile(path);
  EXPECT_EQ(path, "\\prog\\data\\a.bin");
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, std::string("\x01\x00\x02", 3));
  EXPECT_EQ(data->c_str()[3], '\0');

  std::string empty;
  // An empty path fails quietly, with no value and no log line, unlike the missing file below.
  EXPECT_FALSE(ReadWholeFile(empty));
  EXPECT_EQ(DailyLog(), "");

  std::string missing = "/prog/missing.bin";
  EXPECT_FALSE(ReadWholeFile(missing));
  EXPECT_EQ(DailyLog(), "2015/01/20     09:05:03      文件\\prog\\missing.bin 打开失败!\r\n");

  // The failure text is cut to its 100-byte buffer.
  fs_.RemoveFile("/prog/Game20150120.log");
  std::string longPath = "/prog/" + std::string(300, 'p');
  EXPECT_FALSE(ReadWholeFile(longPath));
  // The buffer keeps 99 characters and a terminator, and the logged line then gains \r\n. The log
  // was removed beforehand, so its size is that of this single line.
  EXPECT_EQ(DailyLog().size(), std::string("2015/01/20     09:05:03      ").size() + 99 + 2);
}

TEST_F(FileUtilsTest, WriteWholeFileAnswersWhetherTheBlockWasWritten) {
  std::string path = "/prog/out/b.bin";
  EXPECT_EQ(WriteWholeFile(path, "abc", 3), 1);
  EXPECT_EQ(path, "\\prog\\out\\b.bin");
  EXPECT_EQ(Read("/prog/out/b.bin"), "abc");
  // A caller cannot tell this 0 from the 0 that a missing folder gives.
  EXPECT_EQ(WriteWholeFile(path, "", 0), 0);  // an empty block: truncated, answers 0
  EXPECT_EQ(Read("/prog/out/b.bin"), "");
}

TEST_F(FileUtilsTest, WriteWholeFileFailsForAFolderThatDoesNotExist) {
  testing_support::TempDir dir;
  // The in-memory system accepted /prog/out/b.bin without that folder being made, so the failure
  // for a missing parent needs the real disk.
  port::ScopedFileSystem real(port::RealFileSystem());
  std::string path = dir.path() + "none/x.bin";
  EXPECT_EQ(WriteWholeFile(path, "abc", 3), 0);
  std::string good = dir.path() + "x.bin";
  EXPECT_EQ(WriteWholeFile(good, "abc", 3), 1);
  EXPECT_EQ(ReadWholeFile(good).value_or(""), "abc");
}

TEST_F(FileUtilsTest, PathExistsTakesPatterns) {
  fs_.WriteWholeFile("/prog/skins/Table.qmr", "x");
  EXPECT_TRUE(PathExists("/prog/skins"));
  EXPECT_TRUE(PathExists("/prog/skins/Table.qmr"));
  EXPECT_TRUE(PathExists("/prog/skins/*.qmr"));
  EXPECT_TRUE(PathExists("/prog/skins/T?ble.*"));
  EXPECT_FALSE(PathExists("/prog/skins/*.pps"));
  EXPECT_FALSE(PathExists("/prog/other"));
  EXPECT_FALSE(PathExists(""));
}

// Records the order in which folders are made; one folder can be refused.
class RecordingFileSystem : public ksl_testing::MemoryFileSystem {
 public:
  bool CreateDirectoryPath(const std::string& path) override {
    if (path == refuse) return false;
    made.push_back(path);
    return ksl_testing::MemoryFileSystem::CreateDirectoryPath(path);
  }
  std::vector<std::string> made;
  std::string refuse;
};

TEST_F(FileUtilsTest, CreateDirectoryPathMakesEachLevelInOrder) {
  RecordingFileSystem fs;
  port::ScopedFileSystem scope(fs);
  // With 0 as second argument the call only checks; with 1 it makes the missing levels. The drive
  // C: is not a level of its own, and the doubled backslash counts as one separator.
  EXPECT_EQ(CreateDirectoryPath("C:\\a\\\\b\\c", 0), 0);  // C:\a is missing
  EXPECT_TRUE(fs.made.empty());
  EXPECT_EQ(CreateDirectoryPath("C:\\a\\\\b\\c", 1), 1);
  EXPECT_THAT(fs.made, ElementsAre("C:/a", "C:/a/b", "C:/a/b/c"));
  EXPECT_EQ(CreateDirectoryPath("C:\\a\\b\\c\\", 0), 1);  // all there now
  fs.made.clear();
  EXPECT_EQ(CreateDirectoryPath("/x/y/", 1), 1);  // a trailing separator adds no level
  EXPECT_THAT(fs.made, ElementsAre("/x", "/x/y"));
  EXPECT_EQ(CreateDirectoryPath("plain", 1), 1);  // no separator: nothing to make
  EXPECT_THAT(fs.made, ElementsAre("/x", "/x/y"));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FileUtilsTest, CreateDirectoryPathStopsAtTheFirstFailureWithABox) {
  RecordingFileSystem fs;
  fs.refuse = "D:/p/q";
  port::ScopedFileSystem scope(fs);
  // Once D:/p/q is refused the answer is 0 and D:/p/q/r is not tried; an attempt would show up in
  // made.
  EXPECT_EQ(CreateDirectoryPath("D:\\p\\q\\r", 1), 0);
  EXPECT_THAT(fs.made, ElementsAre("D:/p"));  // the level made before stays
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Build   DirectoryD:/p/q   Fail!");
  EXPECT_EQ(boxes_[0].buttons, port::MessageBoxButtons::kOk);
}

TEST_F(FileUtilsTest, TextToIntIsTheStandardConversion) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"42", 42},      {"  -17xyz", -17},         {"+8", 8},       {"abc", 0},
      {"", 0},         {"\t\n 5", 5},             {"- 5", 0},      {"2147483647", INT_MAX},
      {"99999999999999999999", INT_MAX},          {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN},
  };
  // Conversion skips leading white space, takes one sign and stops at the first character that is
  // not a digit, so "- 5" has no digits and gives 0. Values out of range end at INT_MAX or INT_MIN
  // instead of wrapping.
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
  EXPECT_EQ(TextToInt(nullptr), 0);
}

}  // namespace
}  // namespace engine_test
