// Text values and the comma-list and quote helpers of the markup parsers,
// and the clock text of replay times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TextValue {
 public:
  TextValue() = default;
  TextValue(std::string text, std::uint8_t type, std::uint8_t flag)
      : text_(std::move(text)), type_(type), flag_(flag) {}

  void SetType(std::uint8_t type, std::uint8_t flag) {
    type_ = type;
    flag_ = flag;
  }
  std::uint8_t GetType() const { return type_; }
  std::uint8_t GetFlag() const { return flag_; }
  std::string GetText() const { return text_; }
  // The text's leading decimal value (TextToInt).
  int ToInt() const;
  // 1 for exactly "TRUE", 0 for exactly "FALSE", else ToInt.
  int ToBool() const;

 private:
  std::string text_;
  std::uint8_t type_ = 0;
  std::uint8_t flag_ = 0;
};

// The type and flag of the values ParseValueList makes.
constexpr std::uint8_t kListValueType = 5;

// Append the comma-separated fields of the text to the list and answer the
// number of entries the list then holds. Every comma ends a field (empty
// ones too); the last field is appended only when it is not empty.
std::size_t ParseValueList(const char* text, std::vector<TextValue>& list);
std::size_t SplitCommaList(const char* text, std::vector<std::string>& list);

// The part strictly between the first and the last double quote; the text
// itself when it has fewer than two.
std::string StripQuotes(const std::string& text);

// "hh:mm:ss" above one hour, else "mm:ss" (minutes not reduced).
std::string FormatDuration(std::uint32_t ms);
