/*
 * Checks the path and file helpers on a real temporary folder and on an in-memory file system,
 * then the program's folder and file name. Both file tests write through the helpers, list the
 * result with FindFiles() and compare it in the form Names() gives it. The program's folder and
 * file name are settings that outlive a test, so the tests that change them put them back at the
 * end.
 */
#include "port/files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace port {
namespace {

// Sorted, so that expectations do not depend on the order in which FindFiles() lists entries; the
// trailing slash tells a folder from a file.
std::vector<std::string> Names(const std::vector<FoundFile>& found) {
  std::vector<std::string> names;
  for (const FoundFile& f : found) names.push_back(f.name + (f.isDirectory ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Wildcard, Matches) {
  // A question mark takes one whole GBK character, two bytes for 中. In the last pair 0x5A and 0x7A
  // are Z and z in ASCII, but as second bytes of a character they must not be case-folded.
  struct Case { const char* pattern; const char* name; bool match; } cases[] = {
      {"*", "anything", true},      {"*.qmr", "skin.QMR", true}, {"*.qmr", "skin.qmrx", false},
      {"a?c", "abc", true},         {"a?c", "ac", false},        {"a?c", "a中c", true},
      {"*b*b", "abcbb", true},      {"", "", true},              {"", "a", false},
      {"中*", "中文.ini", true},     {"\x81\x5a", "\x81\x7a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, RealFilesWithGbkNamesAndBackslashes) {
  testing_support::TempDir dir;
  std::string base = dir.path();
  ASSERT_TRUE(CreateDirectoryPath(base + "skin\\中文\\deep"));
  ASSERT_TRUE(WriteWholeFile(base + "skin\\中文\\a.qmr", "abc"));
  ASSERT_TRUE(AppendToFile(base + "skin/中文/a.qmr", "def"));
  ASSERT_TRUE(WriteWholeFile(base + "skin/中文/b.txt", ""));
  std::string data;
  ASSERT_TRUE(ReadWholeFile(base + "skin/中文/a.qmr", data));
  EXPECT_EQ(data, "abcdef");
  EXPECT_FALSE(ReadWholeFile(base + "skin/none", data));

  EXPECT_EQ(Names(FindFiles(base + "skin\\中文\\*.QMR")), std::vector<std::string>{"a.qmr"});
  EXPECT_EQ(Names(FindFiles(base + "skin/中文/*")),
            (std::vector<std::string>{"a.qmr", "b.txt", "deep/"}));
  bool isDir = false;
  EXPECT_TRUE(PathExists(base + "skin/中文", &isDir));
  EXPECT_TRUE(isDir);

  // Buffered opening: backslashes and GBK names work; a folder is no file.
  FilePtr f = OpenFile(base + "skin\\中文\\a.qmr", "rb");
  ASSERT_TRUE(f);
  char head[3] = {};
  EXPECT_EQ(std::fread(head, 1, 3, f.get()), 3u);
  EXPECT_EQ(std::string(head, 3), "abc");
  EXPECT_FALSE(OpenFile(base + "skin\\中文", "rb"));
  EXPECT_FALSE(OpenFile(base + "skin/中文/none", "rb"));
}

TEST(Files, MemoryFileSystemBehavesAlike) {
  ksl_testing::MemoryFileSystem fs;
  // Sends the helpers to fs until the test ends; fs is declared first so that it outlives the
  // scope.
  ScopedFileSystem scope(fs);
  ASSERT_TRUE(WriteWholeFile("/p\\skin\\a.qmr", "x"));
  // No folder is created first: the file's path alone makes sub/ appear in the listing.
  ASSERT_TRUE(WriteWholeFile("/p/skin/sub/b.qmr", "y"));
  EXPECT_EQ(Names(FindFiles("/p/skin/*")), (std::vector<std::string>{"a.qmr", "sub/"}));
  bool isDir = false;
  EXPECT_TRUE(PathExists("/p/skin", &isDir));
  EXPECT_TRUE(isDir);
  EXPECT_TRUE(RemoveFile("/p/skin/a.qmr"));
  EXPECT_FALSE(PathExists("/p/skin/a.qmr"));
}

TEST(Files, ProgramFolderEndsWithSeparatorAndCanBeSet) {
  std::string original = ProgramFolder();
  EXPECT_EQ(original.back(), '/');
  SetProgramFolder("/tmp\\x");
  EXPECT_EQ(ProgramFolder(), "/tmp/x/");
  SetProgramFolder(original);
}

TEST(Files, ProgramFileNameIsTheExecutablesUnlessSet) {
  EXPECT_EQ(ProgramFileName(), "port_tests");
  SetProgramFileName("PeMk.exe");
  EXPECT_EQ(ProgramFileName(), "PeMk.exe");
  SetProgramFileName("");  // back to the executable's name
  EXPECT_EQ(ProgramFileName(), "port_tests");
}

}  // namespace
}  // namespace port
