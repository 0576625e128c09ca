/*
 * Turns chat markup into styled text, links and inline faces, and decides where a clicked link
 * opens. The tag handlers share the base box's state: style_ is the font for the text that
 * follows, markupRest_ the text after the current tag, and markupSkip_ how much of that text a
 * handler has already used up. Tags a handler doesn't know go on to the base class. The remaining
 * overrides let the base act first or last and add the chat area's own placing, drawing and focus
 * rules.
 */
#include "panels/chat_text_view.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/canvas_object.h"
#include "panels/panel_host.h"
#include "panels/slice_drawing.h"
#include "port/open_url.h"

namespace {

constexpr auto npos = std::string_view::npos;
constexpr const char* kDefaultFace = "宋体";
constexpr std::int32_t kDefaultHeight = 12;
// The face animations are "qmf" + the face name.
constexpr const char* kFacePrefix = "qmf";
constexpr std::size_t kFaceNameBytes = 4;

}  // namespace

CChatTextView::CChatTextView() { maxLinkTarget_ = kMaxLinkTarget; }

// ---- markup ------------------------------------------------------------------------------------

std::int32_t CChatTextView::ParseStyleTag(std::string tagText) {
  const std::string_view tag(tagText);
  if (tag.find("notify") != npos) return 1;
  std::int32_t result = ParseStyleKeys(tag);
  if (std::size_t p = tag.find("s="); p != npos) {
    // "s=240" gives 240 * 96 / 1440 = 16 pixels. The product is 64 bits wide and capped before it
    // is narrowed, so a huge N ends at largestFontSize_ instead of wrapping.
    const std::int64_t pixels = static_cast<std::int64_t>(ReadMarkupNumber(tag.substr(p + 2))) * 96 / 1440;
    style_.fontSize = static_cast<std::int32_t>(std::min<std::int64_t>(pixels, largestFontSize_));
    result = 1;
  }
  result |= ParseSizeKey(tag);
  // Runs after the size keys, so bold raises the size this same tag has set: 16 becomes 17. At the
  // cap the size stays put.
  if (style_.styleBits & RTE_BOLD) style_.fontSize = std::min(style_.fontSize + 1, largestFontSize_);
  result |= ParseFaceKey(tag);
  // "url=l" does not contain "e=l", so it needs a search of its own.
  const std::size_t shortLink = tag.find("url=l");
  if (tag.find("e=l") != npos || shortLink != npos) {
    AppendFollowingLink();
    result = 1;
  }
  // "url=l" is the short link form, not also a link to "l...".
  return ParseLinkKeys(tag, shortLink != npos, result);
}

void CChatTextView::AppendFollowingLink() {
  if (!(styleFlags_ & RTS_LINKS)) return;  // the tag adds nothing, the text follows as it is
  const std::string_view rest = markupRest_;
  const std::size_t open = rest.find('<');
  // The next '<' must begin "<>"; another tag in between means no link. For the rest "abc<>d",
  // open is 3, "abc" becomes both target and shown text, and markupSkip_ is 5, leaving "d".
  if (open == npos || open + 1 >= rest.size() || rest[open + 1] != '>') return;
  if (rest.find('>') < open) return;
  const std::string_view text = rest.substr(0, open);
  AppendLinkRun(text, text, {});
  markupSkip_ = open + 2;
}

std::int32_t CChatTextView::ParseObjectTag(std::string tagText) {
  const std::size_t hash = tagText.find('#');
  if (hash == std::string::npos) return RichTextBox::ParseObjectTag(std::move(tagText));
  // A code shorter than a face name is no face.
  if (tagText.size() - hash - 1 < kFaceNameBytes) return 0;
  // Counted in bytes, not characters: "#abcd" has exactly the four needed, and anything after them
  // in the tag is ignored.
  const std::string name = tagText.substr(hash + 1, kFaceNameBytes);
  const std::string image = kFacePrefix + name;
  ImageInfo info;
  GetImageInfo(&info, image.c_str(), 0);
  // Tested before the object is made, so an unknown face leaves nothing registered.
  if (!info.desc) return 0;
  auto* object = new RichTextObject;
  RegisterObject(object);
  object->SetAnimation(image.c_str(), 0, 0);
  object->SetKindText(("#" + name).c_str());
  LinkElement(MakeObjectElement(object));
  return 1;
}

void CChatTextView::SetDefaultFont() {
  // The colour is reset on every call; the test below covers only the font.
  style_.colour = 0;
  const bool differs = style_.fontSize != kDefaultHeight || std::strcmp(style_.faceName, kDefaultFace) != 0 ||
                       (style_.styleBits & (RTE_BOLD | RTE_ITALIC | RTE_UNDERLINE)) != 0;
  if (!differs) return;
  style_.fontSize = kDefaultHeight;
  // The copy below leaves out the terminator, so the cleared buffer supplies it and no tail of a
  // longer old name remains.
  std::memset(style_.faceName, 0, sizeof style_.faceName);
  std::memcpy(style_.faceName, kDefaultFace, std::strlen(kDefaultFace));
  style_.styleBits &= ~(RTE_BOLD | RTE_ITALIC | RTE_UNDERLINE);
}

// ---- links -------------------------------------------------------------------------------------

bool CChatTextView::IsLocalPath(const std::string& target) { return !target.empty() && target[0] == '/'; }

void CChatTextView::OpenUrl(const char* target) {
  if (!target) return;
  const std::string text(target);
  // A path the folder opener refuses is not dropped: it goes on to the host like any other target.
  if (IsLocalPath(text) && port::OpenFolder(text)) return;
  if (host_) {
    host_->OpenUrl(text, true);
    return;
  }
  RichTextBox::OpenUrl(target);
}

// ---- geometry and drawing ----------------------------------------------------------------------

void CChatTextView::SetBoxSize(std::int32_t width, std::int32_t height) {
  RichTextBox::SetBoxSize(width, height);
  if (!(styleFlags_ & RTS_SCROLL_BAR) || !vbarShown_) return;
  CanvasObject* text = GetTextCanvas();
  SceneObject* vbar = FindObjectById(vbarId_);
  if (!text || !vbar) return;
  const double b = vbar->GetWidth();
  // Positions are centres. With the text at x 100, a box 200 wide and a bar 16 wide, the bar goes
  // to 100 + 100 + 8 + 5 = 213, its left edge 5 pixels past the text's right edge at 200.
  vbar->MoveTo(text->GetX() + GetBoxWidth() / 2 + b / 2 + kScrollBarGap, vbar->GetY());
  vbar->NotifyChanged();
}

void CChatTextView::DrawOnBackground(const ImageInfo& image, std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::int32_t height) {
  CanvasObject* background = GetBackgroundCanvas();
  if (!background) return;
  if (image.width < width)
    DrawThreeSlice(*background, image, x, y, width, height);
  else
    background->DrawImage(image, x, y, width, height, 0.0, 1.0);
}

void CChatTextView::OnKillFocus() {
  RichTextBox::OnKillFocus();
  // Read after the base has run, so a box that still holds the focus keeps its selection.
  if (!(GetFlags() & OBJ_FOCUSED)) ClearSelection();
}
