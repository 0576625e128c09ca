/*
 * Turns a source file's extension into its category in two independent ways. On the hash side, the
 * texts of kTableRows are hashed once into a static table on first use, and CategoryOfExtension
 * scans it for a match. On the text side, AppendCategoryExtension walks kSuffixGroups and does not
 * touch the hash table. Nothing ties the two lists together, so an extension that both forms
 * should know has to be added to each.
 */
#include "engine/media/extension_table.h"

#include <span>
#include <string_view>

#include "engine/core/name_hash.h"

namespace {

struct ExtensionRowText {
  const char* extension;
  const char* category;
};

// The rows of the hash table, in lookup order.
constexpr ExtensionRowText kTableRows[kExtensionCategoryRows] = {
    {".pps", ".imge"},  {".png", ".imge"},   {".jpg", ".imge"},   {".jpeg", ".imge"},
    {".gif", ".imge"},  {".bmp", ".imge"},   {".mng", ".imge"},   {".ico", ".imge"},
    {".tga", ".imge"},  {".tif", ".imge"},   {".pcx", ".imge"},   {".wbmp", ".imge"},
    {".wmf", ".imge"},  {".mp3", ".sound"},  {".wav", ".sound"},  {".ogg", ".sound"},
    {".mid", ".sound"}, {".lua", ".script"}, {".qms", ".script"}, {".swf", ".flash"},
    {".flv", ".flash"}, {".avi", ".vedio"},  {".rm", ".vedio"},   {".rmvb", ".vedio"},
    {".mpeg", ".vedio"}, {".htm", ".http"},  {".asp", ".http"},   {".html", ".http"},
    {".aspx", ".http"}, {".jsp", ".http"},   {".php", ".http"},   {".cgi", ".http"},
};

// The groups of the text form, compared in this order.
constexpr std::string_view kImageExts[] = {".pps", ".bmp", ".png", ".gif", ".jpg", ".jpeg", ".ico",
                                           ".tga", ".tif", ".mng", ".pcx", ".wbmp", ".wmf"};
// ".sound" equals its own suffix and would be appended unchanged anyway; listing it makes
// AppendCategoryExtension answer 1 instead of 0.
constexpr std::string_view kSoundExts[] = {".mp3", ".wav", ".mid", ".ogg", ".sound"};
constexpr std::string_view kTextExts[] = {".txt", ".doc"};
constexpr std::string_view kIniExts[] = {".ini", ".qmi"};
constexpr std::string_view kVideoExts[] = {".avi", ".rm", ".rmvb", ".mpeg"};
constexpr std::string_view kScriptExts[] = {".qms", ".lua"};
constexpr std::string_view kFlashExts[] = {".swf", ".flv"};
constexpr std::string_view kWebExts[] = {".htm", ".html", ".asp", ".aspx", ".jsp", ".php", ".cgi"};

struct SuffixGroup {
  std::span<const std::string_view> extensions;
  std::string_view suffix;
};

// No extension stands in two groups, so the order of the groups does not affect the result.
constexpr SuffixGroup kSuffixGroups[] = {
    {kImageExts, ".imge"},  {kSoundExts, ".sound"},  {kTextExts, ".text"},   {kIniExts, ".ini"},
    {kVideoExts, ".vedio"}, {kScriptExts, ".script"}, {kFlashExts, ".flash"}, {kWebExts, ".http"},
};

}  // namespace

ExtensionCategoryRows InitExtensionCategoryTable() {
  ExtensionCategoryRows rows{};
  for (std::size_t i = 0; i < kExtensionCategoryRows; ++i)
    rows[i] = {HashName(kTableRows[i].extension), HashName(kTableRows[i].category)};
  return rows;
}

const ExtensionCategoryRows& ExtensionCategoryTable() {
  // Filled on first use, so a lookup from another static initialiser finds
  // it ready whatever the order of initialisation.
  static const ExtensionCategoryRows table = InitExtensionCategoryTable();
  return table;
}

// The first matching row wins. A hash without a row comes back as its own category, so a miss is
// not reported separately.
std::uint32_t CategoryOfExtension(std::uint32_t typeHash) {
  for (const ExtensionCategoryPair& row : ExtensionCategoryTable())
    if (row.extension == typeHash) return row.category;
  return typeHash;
}

// With name "btnThrow", ".png" gives "btnThrow.imge" and 1, whereas ".PNG" matches no group and
// gives "btnThrow.PNG" and 0.
int AppendCategoryExtension(std::string& name, const std::string& ext) {
  for (const SuffixGroup& group : kSuffixGroups) {
    for (std::string_view candidate : group.extensions) {
      if (ext == candidate) {
        name += group.suffix;
        return 1;
      }
    }
  }
  name += ext;
  return 0;
}
