/*
 * Parses ini text into a list of lines, each holding its raw text beside the section, key or value
 * found in it. Lookups walk that list, and edits replace, insert or erase single lines, so the
 * others are written back with their text unchanged. A section runs from its header to the next
 * header, and where names repeat the first match is the one used. The free functions keep nothing
 * between calls: each loads the file, builds a document, and then queries it or changes it and
 * writes it all back.
 */
#include "port/profile.h"

#include <cstring>

#include "port/files.h"
#include "port/text.h"

namespace port {
namespace {

// The result is a view into the caller's text, so it must be copied before that text goes away.
std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Position of a single-byte character, skipping over two-byte characters
// (']' can be a GBK trail byte).
std::size_t GbkFind(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); i += GbkCharSize(s, i))
    if (s[i] == c) return i;
  return std::string_view::npos;
}

std::string_view Unquote(std::string_view s) {
  // Strips one pair of equal quotes; a lone quote or a mismatched pair stays. The length test
  // keeps a single quote character from counting as both ends.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

// Splits at line feeds. A last line without one is still kept, while "a=1\r\n" gives one line and
// no empty one after it, since the scan then stands at the end of the text.
ProfileDocument::ProfileDocument(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = end + 1;

    Line line;
    line.text = std::string(raw);
    std::string_view t = Trim(raw);
    if (!t.empty() && t.front() == '[') {
      std::size_t close = GbkFind(t, ']');
      line.kind = Line::kSection;
      // Without a closing bracket the whole rest of the line is the name. For "[ Main ]" the
      // bracket is at 7, so 6 characters are taken and trimmed to "Main".
      line.section = std::string(Trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
      // The first '=' divides the line, so "a=b=c" has key "a" and value "b=c". A line without one
      // stays kOther: it is kept for writing but no lookup sees it.
      std::size_t eq = GbkFind(t, '=');
      if (eq != std::string_view::npos) {
        line.kind = Line::kEntry;
        line.key = std::string(Trim(t.substr(0, eq)));
        // Quotes are left in the stored value; Get removes them.
        line.value = std::string(Trim(t.substr(eq + 1)));
      }
    }
    lines_.push_back(std::move(line));
  }
}

std::size_t ProfileDocument::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Line::kSection && GbkEqualsNoCase(lines_[i].section, Trim(section))) return i;
  return std::string::npos;
}

// The end is exclusive: the index of the next header, or the number of lines for the last section.
std::size_t ProfileDocument::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Line::kSection) ++i;
  return i;
}

std::optional<std::string> ProfileDocument::Get(std::string_view section, std::string_view key) const {
  std::size_t h = FindSection(section);
  if (h == std::string::npos) return std::nullopt;
  std::string_view k = Trim(key);
  // The search starts below a header, so entries above the first header in the file are never
  // found.
  for (std::size_t i = h + 1, e = SectionEnd(h); i < e; ++i)
    if (lines_[i].kind == Line::kEntry && GbkEqualsNoCase(lines_[i].key, k))
      return std::string(Unquote(lines_[i].value));
  return std::nullopt;
}

// The value is stored as given, but is trimmed when the written text is parsed again. Outer spaces
// survive that only inside quotes, which Get then strips.
void ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view k = Trim(key);
  Line entry;
  entry.kind = Line::kEntry;
  entry.key = std::string(k);
  entry.value = std::string(value);
  entry.text = entry.key + "=" + entry.value;

  std::size_t h = FindSection(section);
  if (h == std::string::npos) {
    Line header;
    header.kind = Line::kSection;
    header.section = std::string(Trim(section));
    header.text = "[" + header.section + "]";
    // The header must go in first, as an entry belongs to the header above it.
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(entry));
    return;
  }
  std::size_t e = SectionEnd(h);
  for (std::size_t i = h + 1; i < e; ++i) {
    if (lines_[i].kind == Line::kEntry && GbkEqualsNoCase(lines_[i].key, k)) {
      entry.key = lines_[i].key;  // keep the file's spelling of the key
      entry.text = entry.key + "=" + entry.value;
      lines_[i] = std::move(entry);
      return;
    }
  }
  // Insert after the section's last non-blank line.
  std::size_t at = e;
  while (at > h + 1 && Trim(lines_[at - 1].text).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void ProfileDocument::RemoveKey(std::string_view section, std::string_view key) {
  std::size_t h = FindSection(section);
  if (h == std::string::npos) return;
  std::string_view k = Trim(key);
  for (std::size_t i = h + 1, e = SectionEnd(h); i < e; ++i) {
    if (lines_[i].kind == Line::kEntry && GbkEqualsNoCase(lines_[i].key, k)) {
      // Erasing shifts the later lines and makes the loop's end stale, so the method returns at
      // once. A second entry of the same key stays and becomes the one Get finds.
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void ProfileDocument::RemoveSection(std::string_view section) {
  std::size_t h = FindSection(section);
  if (h == std::string::npos) return;
  // Comments and blank lines up to the next header go with the section.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(h)));
}

std::vector<std::string> ProfileDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& l : lines_)
    if (l.kind == Line::kSection) names.push_back(l.section);
  return names;
}

std::vector<std::string> ProfileDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  std::size_t h = FindSection(section);
  if (h == std::string::npos) return names;
  for (std::size_t i = h + 1, e = SectionEnd(h); i < e; ++i)
    if (lines_[i].kind == Line::kEntry) names.push_back(lines_[i].key);
  return names;
}

std::string ProfileDocument::ToText() const {
  std::string out;
  for (const Line& l : lines_) {
    // Only the raw text is written, which is why Set rebuilds it whenever it changes a key or
    // value.
    out += l.text;
    out += "\r\n";
  }
  return out;
}

int ProfileDocument::GetInt(std::string_view section, std::string_view key, int def) const {
  std::optional<std::string> v = Get(section, key);
  if (!v) return def;
  const char* p = v->c_str();
  bool negative = false;
  // One sign is taken, and it may stand before a hex number too.
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  unsigned long long n = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (p += 2;; ++p) {
      int d = (*p >= '0' && *p <= '9') ? *p - '0'
              : (*p >= 'a' && *p <= 'f') ? *p - 'a' + 10
              : (*p >= 'A' && *p <= 'F') ? *p - 'A' + 10 : -1;
      if (d < 0) break;
      // Each step keeps the low 32 bits, so long numbers wrap: "0x1F" gives 1 * 16 + 15 = 31, and
      // decimal 4294967297 gives 1.
      n = (n * 16 + static_cast<unsigned>(d)) & 0xFFFFFFFFull;
    }
  } else {
    for (; *p >= '0' && *p <= '9'; ++p) n = (n * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFFFFFFull;
  }
  auto u = static_cast<unsigned int>(n);
  // Negating as unsigned avoids signed overflow; "-1" becomes 0xFFFFFFFF and converts to -1.
  return static_cast<int>(negative ? 0u - u : u);
}

// ---- Profile functions ------------------------------------------------------

namespace {

std::optional<std::string> ReadValue(const char* section, const char* key, const std::string& file) {
  if (!section || !key) return std::nullopt;
  std::string text;
  if (!ReadWholeFile(file, text)) return std::nullopt;
  return ProfileDocument(text).Get(section, key);
}

}  // namespace

int GetProfileInt(const char* section, const char* key, int def, const std::string& file) {
  if (!section || !key) return def;
  std::string text;
  if (!ReadWholeFile(file, text)) return def;
  return ProfileDocument(text).GetInt(section, key, def);
}

std::size_t GetProfileString(const char* section, const char* key, const char* def, char* out,
                             std::size_t size, const std::string& file) {
  if (!out || size == 0) return 0;
  std::optional<std::string> v = ReadValue(section, key, file);
  // The default is trimmed here but not unquoted; the overload returning a string passes its
  // default on unchanged.
  std::string value = v ? *v : std::string(Trim(def ? def : ""));
  // One byte is held back for the terminator.
  std::size_t n = GbkCutLength(value, size - 1);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return n;
}

std::string GetProfileString(const char* section, const char* key, std::string_view def,
                             const std::string& file) {
  std::optional<std::string> v = ReadValue(section, key, file);
  return v ? *v : std::string(def);
}

bool WriteProfileString(const char* section, const char* key, const char* value, const std::string& file) {
  if (!section) return false;
  std::string text;
  ReadWholeFile(file, text);  // a missing file starts empty
  ProfileDocument doc(text);
  // The key is tested first, so a null key removes the section whatever the value is.
  if (!key)
    doc.RemoveSection(section);
  else if (!value)
    doc.RemoveKey(section, key);
  else
    doc.Set(section, key, value);
  return WriteWholeFile(file, doc.ToText());
}

}  // namespace port
