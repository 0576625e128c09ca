// CChatTextView: the rich-text box of the chat area. Every chat line and
// notice is written in its markup, the box's own extended:
//
//   "<s=N>"        font height from N twips (N * 96 / 1440 pixels)
//   bold steps     while bold is on, every further style tag or '#' letter
//                  code makes the text one pixel higher, until "<>"
//   "<e=l>T<>"     T as a link to itself ("<url=l>" the same)
//   "#xxxx"        an inline face: the animation "qmf" + the four-byte name
//                  (also inside a tag: "<#xxxx>")
//
// Links open through the application's opener; a link to an absolute path
// opens that folder when it exists (the screenshot notice's link). The
// background strip is three-sliced to the box's width, the scroll bar
// stands 5 pixels off the text, and losing the focus drops the selection.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/rich_text_box.h"

class CPanelHost;

class CChatTextView : public RichTextBox {
 public:
  // Longest link target kept as a link; a longer one shows as plain text.
  static constexpr std::size_t kMaxLinkTarget = 1024;
  static constexpr std::int32_t kScrollBarGap = 5;

  CChatTextView();
  ~CChatTextView() override = default;

  std::int32_t ParseStyleTag(std::string tag) override;
  std::int32_t ParseObjectTag(std::string tag) override;
  // Local folders through port's folder opener, everything else through
  // the host's page opener (signed).
  void OpenUrl(const char* target) override;
  void SetBoxSize(std::int32_t width, std::int32_t height) override;
  void DrawOnBackground(const ImageInfo& image, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height) override;
  void OnKillFocus() override;

  // Black "宋体" 12, normal weight, neither italic nor underlined, for what
  // is appended next.
  virtual void SetDefaultFont();

  // Every height a tag sets is capped at it.
  void SetMaxFontHeight(std::int32_t height) { largestFontSize_ = height; }
  std::int32_t GetMaxFontHeight() const { return largestFontSize_; }
  // None: links fall back to the box's web opener. Not owned.
  void SetHost(CPanelHost* host) { host_ = host; }

  // Whether the target is a local path (an absolute path).
  static bool IsLocalPath(const std::string& target);

 private:
  // "e=l": the text up to the "<>" that follows the tag, as a link.
  void AppendFollowingLink();

  CPanelHost* host_ = nullptr;
};
