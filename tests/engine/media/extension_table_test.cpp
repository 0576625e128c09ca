#include "engine/media/extension_table.h"

#include <gtest/gtest.h>

#include "engine/core/name_hash.h"

namespace {

TEST(ExtensionTable, RowsInOrder) {
  const char* rows[kExtensionCategoryRows][2] = {
      {".pps", ".imge"},  {".png", ".imge"},   {".jpg", ".imge"},   {".jpeg", ".imge"},  {".gif", ".imge"},
      {".bmp", ".imge"},  {".mng", ".imge"},   {".ico", ".imge"},   {".tga", ".imge"},   {".tif", ".imge"},
      {".pcx", ".imge"},  {".wbmp", ".imge"},  {".wmf", ".imge"},   {".mp3", ".sound"},  {".wav", ".sound"},
      {".ogg", ".sound"}, {".mid", ".sound"},  {".lua", ".script"}, {".qms", ".script"}, {".swf", ".flash"},
      {".flv", ".flash"}, {".avi", ".vedio"},  {".rm", ".vedio"},   {".rmvb", ".vedio"}, {".mpeg", ".vedio"},
      {".htm", ".http"},  {".asp", ".http"},   {".html", ".http"},  {".aspx", ".http"},  {".jsp", ".http"},
      {".php", ".http"},  {".cgi", ".http"},
  };
  const ExtensionCategoryRows& table = ExtensionCategoryTable();
  for (std::size_t i = 0; i < kExtensionCategoryRows; ++i) {
    EXPECT_EQ(table[i].extension, HashName(rows[i][0])) << i;
    EXPECT_EQ(table[i].category, HashName(rows[i][1])) << i;
    EXPECT_EQ(CategoryOfExtension(HashName(rows[i][0])), HashName(rows[i][1])) << rows[i][0];
  }
  EXPECT_EQ(&table, &ExtensionCategoryTable());  // filled once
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

TEST(ExtensionTable, EveryRowHasTheSameSuffixInTextForm) {
  // The two forms must agree wherever the table has a row: a record's key
  // suffix and its category field then name the same category.
  const char* exts[] = {".pps", ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".mng", ".ico", ".tga", ".tif", ".pcx",
                        ".wbmp", ".wmf", ".mp3", ".wav", ".ogg", ".mid", ".lua", ".qms", ".swf", ".flv", ".avi",
                        ".rm", ".rmvb", ".mpeg", ".htm", ".asp", ".html", ".aspx", ".jsp", ".php", ".cgi"};
  for (const char* ext : exts) {
    std::string suffix;
    ASSERT_EQ(AppendCategoryExtension(suffix, ext), 1) << ext;
    EXPECT_EQ(HashName(suffix.c_str()), CategoryOfExtension(HashName(ext))) << ext;
  }
}

}  // namespace
