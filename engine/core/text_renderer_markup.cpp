// The renderer's tag language: "<size=16>", "<rgb=115,226,149>",
// "<color=%d>", "<bold>", "<//: a comment>" ...
//
// A tag's text is lower-cased (ASCII letters only, never a trail byte) and
// read as pairs "key=value" or bare keys separated by ";", applied left to
// right. The tag counts when its first pair is known; an unknown pair ends
// it, keeping what was applied before. A text whose part before the first
// ":" is "script" or "//" is accepted and does nothing.
#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/text_renderer.h"
#include "engine/core/text_walk.h"

namespace {

// The longest tag text that is read.
constexpr std::size_t kMaxTagText = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal number as atoi reads it: blanks, a sign, digits up to the first
// other character; held to the 32-bit range.
std::int32_t ParseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{INT32_MAX} + 1) break;
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A face name as written in a tag: inside double quotes, or as it stands.
std::string_view Unquote(std::string_view value) {
  if (value.empty() || value.front() != '"') return value;
  value.remove_prefix(1);
  return value.substr(0, value.find('"'));
}

// Lower-cases the ASCII letters of a GBK text, leaving two-byte characters
// alone.
void LowerAscii(std::string& text) {
  for (std::size_t i = 0; i < text.size(); i += WidgetCharSize(text, i))
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

}  // namespace

bool TextRenderer::ParseTag(const char* tag, std::size_t length) {
  if (!tag || length == 0) return false;
  std::string text(tag, std::min(length, kMaxTagText));
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  LowerAscii(text);

  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::string_view head = std::string_view(text).substr(start, text.find(':', start) - start);
  if (head == "script" || head == "//") return true;

  bool applied = false;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && (IsBlank(text[i]) || text[i] == ';')) ++i;
    if (i >= text.size()) break;
    std::size_t keyEnd = text.find_first_of("=;", i);
    if (keyEnd == std::string::npos) keyEnd = text.size();
    std::string_view key = std::string_view(text).substr(i, keyEnd - i);
    std::string_view value = "";  // a bare key has an empty value, never a null one
    i = keyEnd;
    if (i < text.size() && text[i] == '=') {
      while (i < text.size() && (IsBlank(text[i]) || text[i] == '=')) ++i;
      std::size_t valueEnd = text.find(';', i);
      if (valueEnd == std::string::npos) valueEnd = text.size();
      value = std::string_view(text).substr(i, valueEnd - i);
      i = valueEnd;
    }
    if (!ApplyKeyword(key, value)) break;
    applied = true;
  }
  return applied;
}

bool TextRenderer::ApplyKeyword(std::string_view key, std::string_view value) {
  const TextRendererFont& start = startFont_;
  if (key == "color" || key == "c") {
    savedColor_ = font_.penColor;
    SetColor(static_cast<std::uint32_t>(ParseNumber(value)));
  } else if (key == "rgb") {
    std::uint32_t parts[3] = {};
    std::size_t count = 0;
    for (std::size_t from = 0;; ++count) {
      std::size_t comma = value.find(',', from);
      if (count < 3) parts[count] = static_cast<std::uint32_t>(ParseNumber(value.substr(from, comma - from))) & 0xFF;
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    if (count != 2) return false;  // two commas: exactly three values
    savedColor_ = font_.penColor;
    SetColor(parts[0] | parts[1] << 8 | parts[2] << 16);
  } else if (key == "/color") {
    SetColor(savedColor_);
  } else if (key == "size") {
    SetFontHeight(ParseNumber(value));
  } else if (key == "/size") {
    SetFontHeight(start.fontHeight);
  } else if (key == "fontname") {
    SelectFont(font_.fontHeight, font_.weight, Unquote(value), false, false);
  } else if (key == "/fontname") {
    SelectFont(font_.fontHeight, font_.weight, FaceNameOf(start), false, false);
  } else if (key == "bold") {
    SelectFont(font_.fontHeight, value.empty() ? 700 : ParseNumber(value), FaceNameOf(font_), false, false);
  } else if (key == "/bold") {
    SelectFont(font_.fontHeight, start.weight, FaceNameOf(font_), false, false);
  } else if (key == "underline" || key == "/underline") {
    SelectFont(font_.fontHeight, font_.weight, FaceNameOf(font_), font_.italic != 0, key == "underline");
  } else if (key == "italic" || key == "/italic") {
    SelectFont(font_.fontHeight, font_.weight, FaceNameOf(font_), key == "italic", font_.underline != 0);
  } else if (key == "rowspace") {
    font_.rowSpacing = ParseNumber(value);
  } else if (key == "/rowspace") {
    font_.rowSpacing = start.rowSpacing;
  } else if (key == "pitch") {
    font_.letterSpacing = ParseNumber(value);
  } else if (key == "/pitch") {
    font_.letterSpacing = start.letterSpacing;
  } else if (key == "rightmargin") {
    font_.rightMargin = ParseNumber(value);
  } else if (key == "/rightmargin") {
    font_.rightMargin = start.rightMargin;
  } else if (key == "leftmargin") {
    font_.leftMargin = ParseNumber(value);
    lineStartX_ = std::max<std::int64_t>(lineStartX_, font_.leftMargin);
  } else if (key == "/leftmargin") {
    font_.leftMargin = start.leftMargin;
  } else if (key == "break") {
    x_ = LineLimit();
  } else {
    return false;
  }
  return true;
}
