// Profile (ini) files with the semantics of the Windows profile functions:
// case-insensitive section and key names (ASCII letters only; GBK bytes are
// compared as they are), values trimmed and unquoted, CRLF lines, and a
// missing file or key answering the caller's default.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace port {

// One profile file held in memory: lines are kept so that a rewrite leaves
// comments and unknown lines where they were.
class ProfileDocument {
 public:
  ProfileDocument() = default;
  explicit ProfileDocument(std::string_view text);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // The value read as GetProfileInt reads it, or `def` when missing.
  int GetInt(std::string_view section, std::string_view key, int def) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes one key (key given) or a whole section.
  void RemoveKey(std::string_view section, std::string_view key);
  void RemoveSection(std::string_view section);

  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

  // The file's text, every line ending with "\r\n".
  std::string ToText() const;

 private:
  struct Line {
    std::string text;     // the raw line, without its end
    std::string section;  // for a header: the section name
    std::string key;      // for an entry: the trimmed key
    std::string value;    // for an entry: the trimmed value
    enum Kind { kOther, kSection, kEntry } kind = kOther;
  };
  // Index of the header of the first section of that name, or npos.
  std::size_t FindSection(std::string_view section) const;
  std::size_t SectionEnd(std::size_t header) const;

  std::vector<Line> lines_;
};

// Reads an integer: the key's value as a signed decimal (or 0x hex) number,
// leading digits only, 0 when it has none; `def` when the file, section or
// key is missing.
int GetProfileInt(const char* section, const char* key, int def, const std::string& file);

// Copies the value (or `def` when missing) into out, cut to size - 1 bytes on
// a character boundary and NUL-terminated; answers the number of bytes copied.
std::size_t GetProfileString(const char* section, const char* key, const char* def, char* out,
                             std::size_t size, const std::string& file);

// The value, or `def`, as a string.
std::string GetProfileString(const char* section, const char* key, std::string_view def,
                             const std::string& file);

// Writes a value, creating the file and section when missing. A null key
// removes the section, a null value removes the key. False when the file
// cannot be written.
bool WriteProfileString(const char* section, const char* key, const char* value, const std::string& file);

}  // namespace port
