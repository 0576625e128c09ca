// CChatBox: the chat area of the side panel, the scene object "ChatBox". It
// holds the chat text view every chat line and notice is appended to, and
// the face picker the system bar's face button opens above the input bar,
// filled once from the skin's face index.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"

class CChatTextView;
class CFacePanel;
class CPanelHost;

// The system bar's face button (a Button with a sticky pushed state).
constexpr const char* kFaceButtonName = "系统栏表情按钮";
// The skin text of the faces.
constexpr const char* kFaceIndexName = "表情索引.text";

class CChatBox : public ContentWidget {
 public:
  static constexpr std::uint32_t kViewStyle = 0x40F;  // scroll bars, keep in view, selectable, links
  static constexpr std::int32_t kLineMaxFontHeight = 30;
  static constexpr std::int32_t kNoticeMaxFontHeight = 3000;
  static constexpr std::int32_t kAfterNoticeMaxFontHeight = 300;

  CChatBox() = default;
  ~CChatBox() override = default;

  // Names the box "ChatBox" and sets up its view.
  void OnCreated() override;
  // The view (with its scroll bar) shows and hides with the box: a panel
  // too low for a chat box shows no part of one. A box too low for a line
  // of text shows no view either.
  void Show() override;
  void Hide() override;
  // The face panel's focus loss; the rest goes to the base.
  std::uint32_t OnEvent(const EventRecord& record) override;

  // Fits the view to the box's place and size and paints its background.
  virtual void ArrangeView();
  // Opens or closes the face panel (made on first use).
  virtual void ToggleFacePanel();
  virtual void LoadFaceIndex();
  // Stands the panel 50 pixels in from the side panel's right edge, its
  // lower edge on the input bar.
  virtual void PlaceFacePanel();
  virtual void Clear();
  // A marked-up line in the default font, scrolled into view.
  virtual void AppendLine(const char* text);
  // The same with links allowed and the maximum font height raised for the
  // append (a downloaded notice).
  virtual void AppendText(const char* text);

  // Not owned; handed on to the view. None: no side-panel area (the face
  // panel is not placed) and links open through port's web opener.
  void SetHost(CPanelHost* host);
  CChatTextView* GetView() const;
  CFacePanel* GetFacePanel() const;

 protected:
  // After the view's text area was set `textHeight` high: the view shows
  // only when that holds a line's room (its scroll bar would otherwise
  // stand where an earlier size left it).
  void FitViewShown(std::int32_t textHeight);

 private:
  bool viewFits_ = true;
  CPanelHost* host_ = nullptr;
  ObjectId viewId_ = 0;
  ObjectId facePanelId_ = 0;
};
