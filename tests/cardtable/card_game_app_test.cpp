/*
 * Runs the application object against a temporary program folder and a temporary data folder, so
 * the real program path and the desktop's own file types stay untouched. The fixture first
 * redirects the process-wide folder and name, then the tests build an app, feed it a command line
 * or a skin file, and read back the mode, path or colours. The association tests go through the
 * installed file type store and compare the files it wrote. The last tests use the port layer
 * directly, without the fixture.
 */
#include "cardtable/card_game_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/framework_utils.h"
#include "port/file_types.h"
#include "port/files.h"
#include "tests/support/temp_dir.h"

namespace {

class CardGameAppTest : public ::testing::Test {
 protected:
  // The old folder and name are read before they are replaced, because the destructor has to put
  // them back for later tests in the same process. The blank in "my game" makes unquoted paths
  // split, so quoting is exercised too.
  CardGameAppTest() {
    previousFolder_ = port::ProgramFolder();
    previousName_ = port::ProgramFileName();
    port::SetProgramFolder(dir_.path() + "my game/");
    port::SetProgramFileName("Game.bin");
    port::CreateDirectoryPath(dir_.path() + "my game/skins");
  }
  ~CardGameAppTest() override {
    port::SetProgramFolder(previousFolder_);
    port::SetProgramFileName(previousName_);
  }
  std::string Program() const { return dir_.path() + "my game/Game.bin"; }

  // Declaration order matters: the store is built from the path of data_, and the scope from the
  // store. Destruction runs backwards, so the store is uninstalled before its folder goes.
  testing_support::TempDir dir_;
  testing_support::TempDir data_;
  port::XdgFileTypeStore store_{data_.path()};
  port::ScopedFileTypes storeScope_{store_};
  std::string previousFolder_, previousName_;
};

TEST_F(CardGameAppTest, CommandLinesToModeAndPath) {
  const std::string replay = dir_.path() + "saved game.zvrep";
  const std::string other = dir_.path() + "notes.txt";
  const std::string upper = dir_.path() + "X.ZVREP";
  port::WriteWholeFile(replay, "r");
  port::WriteWholeFile(other, "t");
  port::WriteWholeFile(upper, "u");
  // The mode is 1 only for an existing file with the lower case extension, yet the path is kept
  // for an existing file of another kind. A missing file or a folder leaves the path empty. The
  // first word counts as the program, so a replay standing alone is not noticed.
  const struct {
    const char* what;
    std::string line;
    std::int32_t replayMode;
    std::string path;
  } cases[] = {
      {"quoted replay", "\"" + Program() + "\" \"" + replay + "\"", 1, replay},
      {"rebuilt from arguments", CCardGameApp::BuildCommandLine(Program(), {replay}), 1, replay},
      {"other extension", CCardGameApp::BuildCommandLine(Program(), {other}), 0, other},
      {"upper case extension", CCardGameApp::BuildCommandLine(Program(), {upper}), 0, upper},
      {"missing file", CCardGameApp::BuildCommandLine(Program(), {dir_.path() + "gone.zvrep"}), 0, ""},
      {"folder", CCardGameApp::BuildCommandLine(Program(), {dir_.path()}), 0, ""},
      {"no argument", "\"" + Program() + "\"", 0, ""},
      {"without the program", "\"" + replay + "\"", 0, ""},
      {"lobby fields", CCardGameApp::BuildCommandLine(Program(), {"12", "34"}), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCardGameApp app("CardTest", 0, 1, 0);
    app.CheckCommandLineReplay(c.line);
    EXPECT_EQ(app.IsReplayMode(), c.replayMode);
    EXPECT_EQ(app.GetReplayPath(), c.path);
  }
}

TEST_F(CardGameAppTest, ColourTextsToColours) {
  // The first number lands in the lowest byte: "1 2 3" gives 1 + 2 * 256 + 3 * 65536 = 0x030201. A
  // single number fills all three bytes, so 16 gives 0x101010. An empty or absent key falls back
  // by itself, without disturbing the other colour.
  const struct {
    const char* ini;
    std::uint32_t bk, grid;
  } cases[] = {
      {"", CCardGameApp::kDefaultAdvBk, CCardGameApp::kDefaultAdvGrid},
      {"[CommColors]\nAdvBk=\nAdvGrid=\n", 0xDDEFE9, 0xCEE5DD},
      {"[CommColors]\nAdvBk=1 2 3\n", 0x030201, 0xCEE5DD},
      {"[CommColors]\nAdvGrid=255 0 0\n", 0xDDEFE9, 0x0000FF},
      {"[CommColors]\nAdvBk=16\n", 0x101010, 0xCEE5DD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    port::WriteWholeFile(dir_.path() + "my game/skins/skin.ini", c.ini);
    CCardGameApp app("CardTest", 0, 1, 0);
    EXPECT_EQ(app.GetAdvBkColor(), c.bk);
    EXPECT_EQ(app.GetAdvGridColor(), c.grid);
    EXPECT_EQ(app.m_bEndedByLeave, 0);
    EXPECT_EQ(app.IsLargeLayout(), 0);
  }
}

TEST_F(CardGameAppTest, EachStartWritesTheAssociation) {
  CCardGameApp app("CardTest", 0, 1, 0);
  app.RegisterReplayFileType();
  std::string mime, entry;
  ASSERT_TRUE(port::ReadWholeFile(data_.path() + "mime/packages/ZvReplay.xml", mime));
  ASSERT_TRUE(port::ReadWholeFile(data_.path() + "applications/ZvReplay.desktop", entry));
  EXPECT_NE(mime.find("type=\"application/x-zvreplay\""), std::string::npos);
  EXPECT_NE(mime.find("pattern=\"*.zvrep\""), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-zvreplay;"), std::string::npos);
  EXPECT_NE(entry.find("Rewinder.exe\" %f"), std::string::npos);
  EXPECT_NE(entry.find("replayico.ico"), std::string::npos);
  // A second start rewrites the same files.
  port::WriteWholeFile(data_.path() + "applications/ZvReplay.desktop", "stale");
  app.RegisterReplayFileType();
  std::string again;
  port::ReadWholeFile(data_.path() + "applications/ZvReplay.desktop", again);
  EXPECT_EQ(again, entry);
  // The validator runs only where it is installed, so the test still passes on a machine without
  // it. The single quotes keep the shell from splitting the path.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    const std::string command = "desktop-file-validate '" + data_.path() + "applications/ZvReplay.desktop'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

TEST(DesktopExecLine, QuotesThePathAndPassesTheFile) {
  // Two layers of escaping meet here: a quote, dollar sign or backtick gets two backslashes in the
  // file, and one backslash becomes four. A percent sign is doubled so that it is not read as a
  // field code like %f. A line break would start a new key, so such a path yields an empty line,
  // as does an empty path.
  const struct {
    std::string path, exec;
  } cases[] = {
      {"/opt/ksl/Rewinder.exe", "\"/opt/ksl/Rewinder.exe\" %f"},
      {"/opt/my games/Rewinder", "\"/opt/my games/Rewinder\" %f"},
      {"/a\"b/$x`y/%z\\w", "\"/a\\\\\"b/\\\\$x\\\\`y/%%z\\\\\\\\w\" %f"},
      {"/a\nExec=evil", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(port::DesktopExecLine(c.path), c.exec) << c.path;
}

TEST(DesktopFileTypes, AFolderThatCannotBeWrittenIsSkipped) {
  testing_support::TempDir dir;
  port::WriteWholeFile(dir.path() + "file", "x");
  // The store's root lies beneath a plain file, so no folder can be created there and registration
  // must answer 0.
  port::XdgFileTypeStore store(dir.path() + "file/");
  port::FileTypeInfo info{"zvrep", "application/x-zvreplay", "ZvReplay", "d", "/i.ico", "/v"};
  EXPECT_EQ(store.RegisterFileType(info), 0);
  info.className = "../evil";
  // This root can be written, so the 0 comes from the class name: it becomes part of a file name,
  // and "../" would lead out of the folder.
  EXPECT_EQ(port::XdgFileTypeStore(dir.path()).RegisterFileType(info), 0);
}

}  // namespace
