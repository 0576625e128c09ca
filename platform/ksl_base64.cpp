/*
 * Converts bytes to Base64 text and back. EncodeStandard produces the characters and hands them
 * one by one to a callback; EncodeTo adds CBase64's extra "=" and line break on top, while
 * KslBase64Line takes them as they come. Decoding looks each character up in a table that all
 * CBase64 objects share and that the constructor fills on first use.
 */
#include "platform/ksl_base64.h"

#include <mutex>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Table entries of real characters are 0 to 63, so these two markers cannot be mistaken for a
// value.
constexpr std::uint8_t kSkip = 0xFE;
constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::size_t kLineBreakAfter = 72;

std::uint8_t g_decode[256];
std::once_flag g_decodeBuilt;

// Emits the standard characters of the bytes: 4 per group of 3, and a short
// last group padded with "=".
template <class Put>
void EncodeStandard(const std::uint8_t* bytes, std::size_t n, Put put) {
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    // Three bytes form 24 bits that are read out as four 6-bit indexes, highest first: "Man" is
    // 0x4D616E, giving 19, 22, 5 and 46, or "TWFu".
    std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) put(kAlphabet[v >> shift & 63]);
  }
  std::size_t rest = n - i;
  if (rest == 0) return;
  // Missing bytes count as zero bits: "M" gives 19 and 16, so "TQ==", and "Ma" gives "TWE=".
  std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
  put(kAlphabet[v >> 18 & 63]);
  put(kAlphabet[v >> 12 & 63]);
  put(rest == 2 ? kAlphabet[v >> 6 & 63] : '=');
  put('=');
}

}  // namespace

CBase64::CBase64() { BuildDecodeTable(); }

void CBase64::BuildDecodeTable() {
  std::call_once(g_decodeBuilt, [] {
    for (auto& v : g_decode) v = kInvalid;
    for (int i = 0; i < 64; ++i) g_decode[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    for (char c : {'\t', '\n', '\r', ' '}) g_decode[static_cast<std::uint8_t>(c)] = kSkip;
  });
}

bool CBase64::Decode(std::string_view text, std::vector<std::uint8_t>& out) {
  return Decode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
}

bool CBase64::Decode(const std::uint8_t* bytes, std::size_t n, std::vector<std::uint8_t>& out) {
  // The output is emptied before the input is read, so bytes must not point into out.
  out.clear();
  std::uint8_t group[4];
  int count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t c = bytes[i];
    if (c == '=') {
      // A closing "=" ends the text: the group's complete bytes are kept.
      if (count >= 2) out.push_back(static_cast<std::uint8_t>(group[0] << 2 | group[1] >> 4));
      if (count == 3) out.push_back(static_cast<std::uint8_t>(group[1] << 4 | group[2] >> 2));
      // The first "=" settles the result and what follows is not read: "TQ==" is finished at its
      // third character.
      return true;
    }
    std::uint8_t v = g_decode[c];
    if (v == kSkip) continue;
    if (v == kInvalid) {
      out.clear();
      return false;
    }
    group[count++] = v;
    if (count == 4) {
      // The casts drop the bits that belong to the previous byte: 19, 22, 5 and 46 become 0x4D,
      // 0x61 and 0x6E again.
      out.push_back(static_cast<std::uint8_t>(group[0] << 2 | group[1] >> 4));
      out.push_back(static_cast<std::uint8_t>(group[1] << 4 | group[2] >> 2));
      out.push_back(static_cast<std::uint8_t>(group[2] << 6 | group[3]));
      count = 0;
    }
  }
  if (count != 0) out.clear();
  return false;  // no closing "="
}

void CBase64::EncodeTo(const std::uint8_t* bytes, std::size_t n, bool lineBreak, std::string& out) {
  std::size_t written = 0;
  EncodeStandard(bytes, n, [&](char c) {
    out += c;
    // The count passes 72 once, so long texts get a single break too. With n = 54 the 72
    // characters are followed by CR LF and then the extra "=".
    if (lineBreak && ++written == kLineBreakAfter) out += "\r\n";
  });
  if (n % 3 == 0) {
    out += '=';  // every text ends with "=", also after whole groups
    if (lineBreak && ++written == kLineBreakAfter) out += "\r\n";
  }
}

bool CBase64::Encode(const std::uint8_t* bytes, std::size_t n, std::string& out) {
  out.clear();
  if (!bytes && n) return false;
  EncodeTo(bytes, n, true, out);
  return true;
}

bool CBase64::Encode(const std::uint8_t* bytes, std::size_t n, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!bytes && n) return false;
  std::string text;
  EncodeTo(bytes, n, false, text);
  out.assign(text.begin(), text.end());
  return true;
}

std::string KslBase64Line(const void* data, std::size_t n) {
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  EncodeStandard(static_cast<const std::uint8_t*>(data), n, [&](char c) { out += c; });
  return out;
}
