/*
 * Checks reading and writing of ini files by section and key, on a file system held in memory. A
 * test seeds the file with raw bytes or lets WriteProfileString make it, then reads it back
 * through the Get functions. The write tests also compare the whole text, since line ends,
 * comments and order must survive as well as values.
 */
#include "port/profile.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "testing/memory_file_system.h"

namespace port {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  ksl_testing::MemoryFileSystem fs_;
  // Declared after fs_, so it is destroyed first and puts the old file system back while fs_ still
  // exists.
  ScopedFileSystem scope_{fs_};
  const std::string file_ = "/prog/pemk.ini";
};

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(GetProfileInt("GAMESET", "sound", 7, file_), 7);
  char out[16];
  // The default is trimmed like a stored value: five characters become "def", and the count of 3
  // leaves out the NUL.
  EXPECT_EQ(GetProfileString("GAMESET", "name", "def  ", out, sizeof out, file_), 3u);
  EXPECT_STREQ(out, "def");
}

TEST_F(ProfileTest, ReadsWithCaseInsensitiveNamesAndTrimmedValues) {
  fs_.WriteWholeFile(file_,
                     "; comment\r\n[GameSet]\r\n  Sound = 1 \r\nMusic=0x10\r\nneg=-25abc\r\nword=abc\r\n"
                     "title=\"  quoted \"\r\n[中文]\r\n键=值\r\n");
  EXPECT_EQ(GetProfileInt("GAMESET", "sound", 7, file_), 1);
  EXPECT_EQ(GetProfileInt("gameset", "MUSIC", 7, file_), 16);
  EXPECT_EQ(GetProfileInt("GameSet", "neg", 7, file_), -25);
  // A key that exists but holds no number gives 0; the default 7 is only for a missing key or
  // section.
  EXPECT_EQ(GetProfileInt("GameSet", "word", 7, file_), 0);
  EXPECT_EQ(GetProfileInt("GameSet", "missing", 7, file_), 7);
  EXPECT_EQ(GetProfileInt("Other", "sound", 7, file_), 7);
  EXPECT_EQ(GetProfileString("GameSet", "title", "", file_), "  quoted ");
  EXPECT_EQ(GetProfileString("中文", "键", "", file_), "值");
}

TEST_F(ProfileTest, StringIsCutToTheBufferOnACharacterBoundary) {
  fs_.WriteWholeFile(file_, "[s]\nk=ab中文\n");  // LF-only lines read too
  char out[5];
  EXPECT_EQ(GetProfileString("s", "k", "", out, sizeof out, file_), 4u);
  EXPECT_STREQ(out, "ab中");
  // Three bytes are left beside the NUL, enough for "ab" and half a character, so the half is
  // dropped and 2 is returned.
  char small[4];
  EXPECT_EQ(GetProfileString("s", "k", "", small, sizeof small, file_), 2u);
  EXPECT_STREQ(small, "ab");
}

TEST_F(ProfileTest, WriteCreatesFileAndSectionThenReplaces) {
  ASSERT_TRUE(WriteProfileString("SKIN", "name", "blue", file_));
  ASSERT_TRUE(WriteProfileString("GAMESET", "sound", "1", file_));
  ASSERT_TRUE(WriteProfileString("skin", "NAME", "red", file_));
  EXPECT_EQ(GetProfileString("SKIN", "name", "", file_), "red");
  EXPECT_EQ(GetProfileInt("GAMESET", "sound", 0, file_), 1);
  std::string text;
  ASSERT_TRUE(fs_.ReadWholeFile(file_, text));
  EXPECT_EQ(text, "[SKIN]\r\nname=red\r\n[GAMESET]\r\nsound=1\r\n");
}

TEST_F(ProfileTest, WriteKeepsCommentsAndRemovesKeysAndSections) {
  fs_.WriteWholeFile(file_, "[a]\r\n;keep\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
  ASSERT_TRUE(WriteProfileString("a", "z", "3", file_));
  // A null value removes the key, and a null key on the next line removes the whole section with
  // its header.
  ASSERT_TRUE(WriteProfileString("a", "x", nullptr, file_));
  ASSERT_TRUE(WriteProfileString("b", nullptr, nullptr, file_));
  std::string text;
  fs_.ReadWholeFile(file_, text);
  EXPECT_EQ(text, "[a]\r\n;keep\r\nz=3\r\n\r\n");
}

TEST_F(ProfileTest, SectionHeaderWithTrailByteBracket) {
  // 0x81 0x5D: the trail byte is ']'.
  fs_.WriteWholeFile(file_, "[\x81\x5d" "x]\r\nk=5\r\n");
  // Taking the trail byte for the closing bracket would cut the name to 0x81, and the lookup would
  // give the default 0.
  EXPECT_EQ(GetProfileInt("\x81\x5d" "x", "k", 0, file_), 5);
}

}  // namespace
}  // namespace port
