/*
 * Converts text between GBK, UTF-32 and UTF-8, and walks GBK text one whole character at a time.
 * Both GBK directions read one pair of tables filled through iconv on first use. UTF-32 is the
 * hub: the GBK and UTF-8 conversions are two passes through it. The walking functions step by
 * GbkCharSize, so a trail byte with an ASCII value is not taken for that ASCII character. Bad
 * input is replaced by a substitute character, not reported.
 */
#include "port/text.h"

#include <iconv.h>

#include <array>
#include <memory>

namespace port {
namespace {

// Both directions of the GBK table, built once from iconv.
class GbkTables {
 public:
  // The first call builds the tables. C++ runs a local static's initialiser once even with several
  // threads calling, and the tables are only read afterwards, so readers need no lock.
  static const GbkTables& Get() {
    static const GbkTables tables;
    return tables;
  }

  char32_t Decode(unsigned char lead, unsigned char trail) const {
    // Guards the index below: lead 0x81 is row 0 and 0xFE is row 125. A row is 256 entries wide,
    // so no trail value can leave it.
    if (!IsGbkLeadByte(lead)) return 0;
    return toUnicode_[(lead - 0x81) * 256 + trail];
  }

  std::uint16_t Encode(char32_t cp) const {
    // ASCII has no entries in the table and is returned as it is. For code point 0 the result 0
    // looks like "no mapping"; AppendGbk tells the two apart.
    if (cp < 0x80) return static_cast<std::uint16_t>(cp);
    if (cp > 0xFFFF) return 0;
    return fromUnicode_[cp];
  }

 private:
  // The trailing () zero both arrays, and 0 is the mark for "no mapping" in either direction.
  GbkTables() : toUnicode_(new char32_t[126 * 256]()), fromUnicode_(new std::uint16_t[0x10000]()) {
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;  // no GBK module: every pair undecodable
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8] = {};
        char* inp = in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inLeft = 2, outLeft = sizeof out;
        // Resets the converter, so that a pair that failed leaves no state behind for the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
        // Four bytes are exactly one UTF-32 unit; a pair giving any other amount stays unmapped.
        if (sizeof out - outLeft != 4) continue;
        char32_t cp = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
        toUnicode_[(lead - 0x81) * 256 + trail] = cp;
        // When two pairs decode to one code point, the lower pair, met first, is kept for
        // encoding; both still decode.
        if (cp <= 0xFFFF && fromUnicode_[cp] == 0)
          fromUnicode_[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    iconv_close(cd);
  }

  std::unique_ptr<char32_t[]> toUnicode_;
  std::unique_ptr<std::uint16_t[]> fromUnicode_;
};

// Precondition: cp is at most 0x10FFFF, which Utf32ToUtf8 ensures. Example: U+4E2D takes the
// three-byte branch and gives E4 B8 AD.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendGbk(std::string& out, char32_t cp) {
  std::uint16_t code = GbkTables::Get().Encode(cp);
  // Code 0 means "no GBK form" except for U+0000 itself, which is written as a zero byte.
  if (cp != 0 && code == 0) {
    out += '?';
  } else if (code < 0x100) {
    out += static_cast<char>(code);
  } else {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
}

}  // namespace

char32_t GbkDecodePair(unsigned char lead, unsigned char trail) {
  return GbkTables::Get().Decode(lead, trail);
}

std::uint16_t GbkEncodeChar(char32_t cp) { return GbkTables::Get().Encode(cp); }

std::u32string GbkToUtf32(std::string_view gbk) {
  std::u32string out;
  out.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size();) {
    auto c = static_cast<unsigned char>(gbk[i]);
    std::size_t n = GbkCharSize(gbk, i);
    if (n == 2) {
      char32_t cp = GbkDecodePair(c, static_cast<unsigned char>(gbk[i + 1]));
      out += cp ? cp : U'\uFFFD';
    } else {
      // A single byte from 0x80 up is 0x80, 0xFF or a lead byte without its trail; none stands for
      // a character alone.
      out += c < 0x80 ? static_cast<char32_t>(c) : U'\uFFFD';
    }
    i += n;
  }
  return out;
}

std::string Utf32ToGbk(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t cp : text) AppendGbk(out, cp);
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char32_t cp : text) AppendUtf8(out, cp > 0x10FFFF ? U'\uFFFD' : cp);
  return out;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes the first byte announces; -1 for a stray continuation byte
    // or 0xF8 and above.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
      out += U'\uFFFD';
      // Only one byte is skipped, so decoding picks up again at the next valid start: E4 41 42
      // gives U+FFFD, 'A', 'B'.
      ++i;
      continue;
    }
    // The shift leaves the payload bits of the first byte: masks 0x1F, 0x0F and 0x07 for 1, 2 and
    // 3 extra bytes.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) { ok = false; break; }
      cp = cp << 6 | (t & 0x3F);
    }
    // The smallest value each length may carry, indexed by extra. It rejects overlong forms: C0 80
    // decodes to 0, below 0x80.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i += extra + 1;
  }
  return out;
}

std::string GbkToUtf8(std::string_view gbk) { return Utf32ToUtf8(GbkToUtf32(gbk)); }

std::string Utf8ToGbk(std::string_view utf8) { return Utf32ToGbk(Utf8ToUtf32(utf8)); }

std::string BackslashesToSlashes(std::string_view path) {
  std::string out(path);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = GbkCharSize(out, i);
    if (n == 1 && out[i] == '\\') out[i] = '/';
    i += n;
  }
  return out;
}

std::size_t GbkCutLength(std::string_view text, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = GbkCharSize(text, i);
    // Stops before a character that would cross the limit: two two-byte characters with maxBytes 3
    // give 2.
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

bool GbkEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    std::size_t n = GbkCharSize(a, i);
    if (n == 2) {
      // Both bytes must match exactly, which also keeps b on the same character boundary as a.
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else {
      auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x >= 'A' && x <= 'Z') x += 32;
      if (y >= 'A' && y <= 'Z') y += 32;
      if (x != y) return false;
    }
    i += n;
  }
  return true;
}

// Expects raw text: an entity already in it is escaped again, so "&lt;" becomes "&amp;lt;".
std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace port
