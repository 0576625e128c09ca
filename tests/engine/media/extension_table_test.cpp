#include "engine/media/extension_table.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_hash.h"

namespace {

// What a skin's pictures and sounds depend on: a file of any format the
// image store decodes or the music module plays is found under the key the
// store or the module asks for (name + ".imge" or name + ".sound"), and its
// record, loose or packed, names that same category.
TEST(ExtensionTable, PicturesAndSoundsAreFoundUnderTheCategoryTheirReadersAskFor) {
  struct Case {
    const char* ext;
    const char* category;
  } cases[] = {
      {".pps", ".imge"},  {".png", ".imge"},  {".jpg", ".imge"},  {".jpeg", ".imge"}, {".gif", ".imge"},
      {".bmp", ".imge"},  {".wav", ".sound"}, {".ogg", ".sound"}, {".mp3", ".sound"}, {".mid", ".sound"},
  };
  for (const Case& c : cases) {
    std::string key = "card";
    EXPECT_EQ(AppendCategoryExtension(key, c.ext), 1) << c.ext;
    EXPECT_EQ(key, std::string("card") + c.category) << c.ext;
    EXPECT_EQ(CategoryOfExtension(HashName(c.ext)), HashName(c.category)) << c.ext;
  }
}

TEST(ExtensionTable, UnknownTypesAreTheirOwnCategory) {
  for (const char* ext : {".txt", ".doc", ".ini", ".qmi", ".sound", ".dat", ".PNG", ""})
    EXPECT_EQ(CategoryOfExtension(HashName(ext)), HashName(ext)) << ext;
  EXPECT_EQ(CategoryOfExtension(0), 0u);
}

TEST(ExtensionTable, AppendCategoryExtension) {
  struct Case {
    const char* name;
    const char* ext;
    const char* result;
    int answer;
  } cases[] = {
      {"bgm", ".ogg", "bgm.sound", 1},        {"readme", ".txt", "readme.text", 1},
      {"face", ".qmi", "face.ini", 1},        {"x", ".doc", "x.text", 1},
      {"cfg", ".ini", "cfg.ini", 1},          {"s", ".sound", "s.sound", 1},
      {"btnThrow", ".png", "btnThrow.imge", 1}, {"m", ".rmvb", "m.vedio", 1},
      {"a", ".lua", "a.script", 1},           {"f", ".flv", "f.flash", 1},
      {"p", ".aspx", "p.http", 1},            {"中文", ".wbmp", "中文.imge", 1},
      {"Pic", ".PNG", "Pic.PNG", 0},          {"notes", ".dat", "notes.dat", 0},
      {"plain", "", "plain", 0},              {"", ".gif", ".imge", 1},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(AppendCategoryExtension(name, c.ext), c.answer) << c.ext;
    EXPECT_EQ(name, c.result) << c.ext;
  }
}

}  // namespace
