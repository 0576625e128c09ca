// Base64 with the socket library's own conventions (CBase64), and the
// standard one-line form for protocol headers.
//
// CBase64::Encode (bytes to text) differs from the standard form in two
// ways that its callers rely on: a text whose input length is a multiple of
// 3 ends with one extra "=" (so every text ends with "=", and an empty
// input gives "="), and a CR LF follows the 72nd character. Decode accepts
// that form: only a closing "=" counts as success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBase64 {
 public:
  CBase64();
  virtual ~CBase64() = default;

  // Text to bytes. Tab, CR, LF and blanks are skipped. False with an empty
  // output on an invalid character or input that ends inside a group;
  // false with the bytes kept when the input ends right after a group
  // without a closing "=".
  virtual bool Decode(std::string_view text, std::vector<std::uint8_t>& out);
  virtual bool Decode(const std::uint8_t* bytes, std::size_t n, std::vector<std::uint8_t>& out);
  // Bytes to text, with the closing "=" and the one line break.
  virtual bool Encode(const std::uint8_t* bytes, std::size_t n, std::string& out);
  // The same characters without the line break.
  virtual bool Encode(const std::uint8_t* bytes, std::size_t n, std::vector<std::uint8_t>& out);

 protected:
  // The 256-entry decode table, built once per process on first use.
  virtual void BuildDecodeTable();

 private:
  // Appends the encoded characters; lineBreak inserts the CR LF.
  static void EncodeTo(const std::uint8_t* bytes, std::size_t n, bool lineBreak, std::string& out);
};

// Standard Base64 (RFC 4648) on one line, with "=" padding only where a
// last group is short: what an HTTP Basic authorization header carries.
std::string KslBase64Line(const void* bytes, std::size_t n);
