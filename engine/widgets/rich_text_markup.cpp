// The rich-text markup: one left-to-right scan of an append. Characters
// become elements; '<'..'>' tags and '#' codes go to ParseStyleTag, then to
// ParseObjectTag; "<>" and the end of the append restore the style the
// append started with.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/widgets/rich_text_box.h"

// The array reference carries the size, so only a buffer of exactly 32 chars, such as
// style_.faceName, is accepted.
void CopyFaceName(char (&out)[32], std::string_view name);

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Skips blanks, takes one optional sign, then digits up to the first other character, so "
// -12;size=3" gives -12. Text without digits gives 0, and numbers out of range stick at the int32
// limits.
std::int32_t ReadMarkupNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // The cap at 2^31 on each step keeps value * 10 far inside 64 bits however many digits follow.
  // It is one above INT32_MAX, so that after negation INT32_MIN can still be reached.
  for (; i < text.size() && IsDigit(text[i]); ++i) value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 1LL << 31);
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

namespace {

// Only the upper-case words are recognised; anything else is read as a number, so "true" gives 0.
std::int32_t ReadFlag(std::string_view text) {
  if (text == "TRUE") return 1;
  if (text == "FALSE") return 0;
  return ReadMarkupNumber(text);
}

// The value of a ';'-ended key: from after the key to the first ';' or the
// end of the tag.
std::string_view PlainValue(std::string_view tag, std::size_t keyPos, std::size_t keyLength) {
  // The result is a view into the tag and must not outlive it.
  const std::size_t start = keyPos + keyLength;
  const std::size_t end = tag.find(';', start);
  return tag.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Split at every ','; a comma at the very end adds no empty value.
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> values;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      values.emplace_back(text.substr(start));
      break;
    }
    values.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return values;
}

std::uint32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  return 0;
}

// "RRGGBB" as a COLORREF; missing characters count as 0.
std::uint32_t ReadHexColour(std::string_view text) {
  std::uint32_t digits[6] = {};
  for (std::size_t i = 0; i < 6 && i < text.size(); ++i) digits[i] = HexDigit(text[i]);
  const std::uint32_t r = digits[0] * 16 + digits[1], g = digits[2] * 16 + digits[3], b = digits[4] * 16 + digits[5];
  return r + g * 256 + b * 65536;
}

// The colour of a '#' letter, or -1 for any other character.
std::int64_t LetterColour(char c) {
  switch (c) {
    case 'w': case 'W': return 0xFFFFFF;
    case 'b': case 'B': return 0xFF0000;
    case 'k': case 'K': return 0;
    case 'r': case 'R': return 0x0000FF;
    case 'g': case 'G': return 0x00FF00;
    case 'y': case 'Y': return 0x00FFFF;
    default: return -1;
  }
}

}  // namespace

// Null text counts as empty, but the run is still reset and LayoutAppended still called. Each pass
// must move i forward, so AppendCharElement has to return at least 1 for any character it is
// given.
void RichTextBox::AppendMarkup(const char* text) {
  runFirst_ = runLast_ = nullptr;
  runCount_ = 0;
  savedStyle_ = style_;
  const std::size_t n = text ? std::strlen(text) : 0;
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '#') {
      const char d = i + 1 < n ? text[i + 1] : '\0';
      // An escape: the '#' is dropped and the second character is appended literally, so "#<"
      // shows '<' without opening a tag.
      if (d == '#' || d == '<' || d == '>' || d == '/') {
        AppendCharElement(text + i + 1);
        i += 2;
        continue;
      }
      // With two digits after it, the '#' itself is handed over, and the return value decides how
      // much of the code is consumed.
      if (IsDigit(d) && i + 2 < n && IsDigit(text[i + 2])) {
        i += AppendCharElement(text + i);
        continue;
      }
      if (IsLetter(d)) {
        // Just two characters are passed, so of the style keys only the '#' letter colour can
        // match. For other letters the '#' becomes an ordinary character.
        if (ParseStyleTag(std::string(text + i, 2))) {
          i += 2;
          continue;
        }
      } else if (n - i >= 5 && ParseObjectTag(std::string(text + i, 5))) {
        i += 5;
        continue;
      }
      i += AppendCharElement(text + i);
      continue;
    }
    if (c == '<') {
      // Without a closing '>' in the rest of the append, the '<' is plain text.
      const char* close = static_cast<const char*>(std::memchr(text + i + 1, '>', n - i - 1));
      if (close) {
        const std::size_t end = static_cast<std::size_t>(close - text);
        if (end == i + 1) {
          style_ = savedStyle_;
          i += 2;
          continue;
        }
        std::string tag(text + i + 1, end - i - 1);
        // Lets a tag parser see what follows '>' and, by raising markupSkip_, consume some of it.
        // The view points into the caller's text, so it is cleared on both outcomes.
        markupRest_ = std::string_view(text + end + 1, n - end - 1);
        markupSkip_ = 0;
        // The object parser runs only when the style parser returns 0, so a tag with both kinds of
        // key yields the style alone.
        if (ParseStyleTag(tag) || ParseObjectTag(tag)) {
          // The minimum stops an oversized skip from carrying the scan past the end.
          i = end + 1 + std::min(markupSkip_, markupRest_.size());
          markupRest_ = {};
          markupSkip_ = 0;
          continue;
        }
        markupRest_ = {};
      }
      // An unclaimed tag is not dropped: '<' is appended and the scan goes on inside it, so its
      // text shows.
      i += AppendCharElement(text + i);
      continue;
    }
    // Dropped, so "\r\n" counts as a single '\n'.
    if (c == '\r') {
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(AppendCharElement(text + i));
  }
  LayoutAppended();
  style_ = savedStyle_;
}

// The default returns 0, which leaves a url_load tag unclaimed by the style parser; an override
// returns nonzero to claim it.
std::int32_t RichTextBox::OnUrlLoad(const char*, const char*, std::int32_t, const char*) { return 0; }

// Characters skip the tag scan of AppendMarkup, so a '<' in link text opens no tag.
void RichTextBox::AppendPlainRun(std::string_view text) {
  const std::string copy(text);  // zero-terminated for the character walk
  for (std::size_t i = 0; i < copy.size();) i += static_cast<std::size_t>(AppendCharElement(copy.c_str() + i));
}

// Appends text as a link run, or as plain text when links are off or the url is too long. Empty
// text adds nothing. Colour and style bits are put back at the end, so the link look does not
// spread to later text.
void RichTextBox::AppendLinkRun(std::string_view url, std::string_view text, std::string_view hoverImage) {
  const std::uint32_t colour = style_.colour;
  const std::uint32_t bits = style_.styleBits;
  if (!(styleFlags_ & RTS_LINKS) || url.size() > maxLinkTarget_) {
    AppendPlainRun(text);
  } else if (!text.empty()) {
    style_.colour = 0xFF0000;
    style_.styleBits |= RTE_UNDERLINE | RTE_LINK;
    auto* link = new RichTextLink;
    RegisterObject(link);
    // The box passes its own id as target, so the link's clicks come back to it.
    link->SetLink(std::string(url).c_str(), std::string(hoverImage).c_str(), GetId());
    // Remembers the tail so that the run's first element can be found afterwards. If "ab" stands
    // before link text "xyz", before is 'b', start is 'x' and runLast_ is 'z'. With nothing before
    // it, the run starts at runFirst_.
    RichTextElement* before = runLast_;
    AppendPlainRun(text);
    RichTextElement* start = before ? before->next : runFirst_;
    if (start) {
      // A run of one element gets both the start and the end flag.
      start->flags |= RTE_RUN_START;
      RegisterLink(start, link->GetId());
      runLast_->flags |= RTE_RUN_END;
    }
  }
  style_.colour = colour;
  style_.styleBits = bits;
}

// Keys are searched anywhere in the tag, so one tag can set several. Style bits are only added
// here; "<>" or the end of the append takes them away.
std::int32_t RichTextBox::ParseStyleKeys(std::string_view tag) {
  constexpr auto npos = std::string_view::npos;
  std::int32_t result = 0;
  // The comma operator puts both assignments under the if.
  if (tag.find("e=b") != npos) style_.styleBits |= RTE_BOLD, result = 1;
  if (tag.find("e=u") != npos) style_.styleBits |= RTE_UNDERLINE, result = 1;
  if (tag.find("e=i") != npos) style_.styleBits |= RTE_ITALIC, result = 1;
  if (std::size_t p = tag.find("c="); p != npos) {
    style_.colour = static_cast<std::uint32_t>(ReadMarkupNumber(tag.substr(p + 2)));
    result = 1;
  }
  // Later colour forms override earlier ones: "c=255;color=00FF00" ends up green.
  if (std::size_t p = tag.find("color="); p != npos) {
    style_.colour = ReadHexColour(tag.substr(p + 6, 6));
    result = 1;
  }
  if (std::size_t p = tag.find('#'); p != npos && p + 1 < tag.size()) {
    if (const std::int64_t colour = LetterColour(tag[p + 1]); colour >= 0) {
      style_.colour = static_cast<std::uint32_t>(colour);
      result = 1;
    }
  }
  return result;
}

std::int32_t RichTextBox::ParseSizeKey(std::string_view tag) {
  const std::size_t p = tag.find("size=");
  if (p == std::string_view::npos) return 0;
  style_.fontSize = std::min(ReadMarkupNumber(tag.substr(p + 5)), largestFontSize_);
  return 1;
}

std::int32_t RichTextBox::ParseFaceKey(std::string_view tag) {
  const std::size_t p = tag.find("face=");
  if (p == std::string_view::npos) return 0;
  CopyFaceName(style_.faceName, PlainValue(tag, p, 5));
  return 1;
}

// Takes the result so far and returns it unchanged when no link key applies. A tag may hold
// several of these keys, and each is handled in turn.
std::int32_t RichTextBox::ParseLinkKeys(std::string_view tag, bool skipUrl, std::int32_t result) {
  constexpr auto npos = std::string_view::npos;
  if (std::size_t p = tag.find("url="); p != npos && !skipUrl) {
    const std::string_view url = PlainValue(tag, p, 4);
    // The url doubles as its visible text.
    AppendLinkRun(url, url, {});
    result = 1;
  }
  if (std::size_t p = tag.find("url_text="); p != npos) {
    const std::vector<std::string> values = SplitList(PlainValue(tag, p, 9));
    if (values.size() >= 2) {
      // The order is target, visible text, optional hover image. A comma always separates, so none
      // of them can contain one.
      AppendLinkRun(values[0], values[1], values.size() > 2 ? std::string_view(values[2]) : std::string_view());
      result = 1;
    }
  }
  // The first two values are passed in swapped order: "url_load=a,b,TRUE" calls OnUrlLoad("b",
  // "a", 1, nullptr). The pointers are valid only during the call, and its answer replaces the
  // earlier result.
  if (std::size_t p = tag.find("url_load="); p != npos && (styleFlags_ & RTS_URL_LOAD)) {
    const std::vector<std::string> values = SplitList(PlainValue(tag, p, 9));
    if (values.size() >= 2)
      result = OnUrlLoad(values[1].c_str(), values[0].c_str(), values.size() > 2 ? ReadFlag(values[2]) : 0,
                         values.size() > 3 ? values[3].c_str() : nullptr);
  }
  return result;
}

// A tag containing "notify" is swallowed with no effect. Otherwise size and face are set before
// the link keys, so a link in the same tag is already drawn with them.
std::int32_t RichTextBox::ParseStyleTag(std::string tagText) {
  const std::string_view tag(tagText);
  if (tag.find("notify") != std::string_view::npos) return 1;
  std::int32_t result = ParseStyleKeys(tag);
  result |= ParseSizeKey(tag);
  result |= ParseFaceKey(tag);
  return ParseLinkKeys(tag, false, result);
}

std::int32_t RichTextBox::ParseObjectTag(std::string tagText) {
  const std::string_view tag(tagText);
  constexpr auto npos = std::string_view::npos;
  enum class Kind { kImage, kAnimation, kButton } kind;
  std::size_t p = tag.find("z=");
  std::size_t keyLength = 2;
  if (p != npos) {
    kind = Kind::kImage;
  } else if ((p = tag.find("m=")) != npos) {
    kind = Kind::kAnimation;
  } else if ((p = tag.find("url_btn=")) != npos) {
    kind = Kind::kButton;
    keyLength = 8;
  } else {
    return 0;
  }
  const std::vector<std::string> values = SplitList(PlainValue(tag, p, keyLength));
  // Too few values, or a button while links are off, leaves the tag unclaimed.
  if (kind == Kind::kButton ? (!(styleFlags_ & RTS_LINKS) || values.size() < 2) : values.empty()) return 0;
  const std::string& name = kind == Kind::kButton ? values[1] : values[0];
  const std::int32_t frame = kind == Kind::kImage && values.size() > 1 ? ReadMarkupNumber(values[1]) : 0;
  // A size counts only with exactly four values: "z=pic,2,40,30" is frame 2 at 40 x 30, while
  // "z=pic,2,40" keeps the image's own size.
  const std::int32_t width = values.size() == 4 ? ReadMarkupNumber(values[2]) : 0;
  const std::int32_t height = values.size() == 4 ? ReadMarkupNumber(values[3]) : 0;
  ImageInfo image;
  GetImageInfo(&image, name.c_str(), frame);
  // A missing image still claims the tag, so nothing is shown in its place. Checking here also
  // avoids registering an object without content.
  if (!image.desc) return 1;
  auto* object = new RichTextObject;
  RegisterObject(object);
  switch (kind) {
    case Kind::kImage:
      object->SetImage(image, width, height);
      // Has to follow SetImage, which writes a kind text of its own; the same holds for the other
      // two kinds.
      object->SetKindText("[图片]");
      break;
    case Kind::kAnimation:
      object->SetAnimation(name.c_str(), width, height);
      object->SetKindText("[图片]");
      break;
    case Kind::kButton:
      object->SetButton(name.c_str(), GetId(), width, height);
      object->SetLinkText(values[0].c_str());
      object->SetKindText(values[0].c_str());
      break;
  }
  RichTextElement* e = MakeObjectElement(object);
  if (kind == Kind::kButton) e->flags |= RTE_BUTTON;
  LinkElement(e);
  return 1;
}
