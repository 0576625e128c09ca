// CDepositDialogBase: what the safe-box dialogs and the keypad share: the
// frame of "系统信息框模板" (frames 0 and 1) with its title drawn in "宋体"
// 12 at (5, 6), the client canvas 15 pixels inside the client area, the
// buttons on their images with captions and sounds, the close button in the
// frame's top-right corner, closing (hide and notify), centring in the view,
// and the message boxes through the frame's box with the picture "qmf打牌"
// and a 10-second countdown.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/nine_slice_panel.h"
#include "panels/safe_box_codes.h"
#include "panels/safe_box_host.h"

class Button;
class CanvasObject;

inline constexpr const char* kDialogFrameImage = "系统信息框模板";
inline constexpr const char* kDialogButtonImage = "系统通知框_按钮";
inline constexpr const char* kDialogCloseImage = "系统信息框_关闭";

class CDepositDialogBase : public NineSlicePanel {
 public:
  static constexpr std::uint32_t kColourKey = 0xFF00FF;
  static constexpr std::uint32_t kCaptionColour = 0x2E23;
  static constexpr std::uint32_t kSeparatorColour = 0x64A08C;
  static constexpr double kPartDepth = 0.02;

  explicit CDepositDialogBase(SafeBoxHost& host) : host_(host) {}
  ~CDepositDialogBase() override = default;

  void DrawTitle() override;
  // Hides the dialog and marks it changed; nothing is destroyed.
  virtual void CloseDialog();
  // Centred in the view (and notified).
  void CentreInView();

  SafeBoxHost& host() const { return host_; }
  CanvasObject* GetClientCanvas() const;

 protected:
  // The frame around a client area of that size, with the title.
  void BuildFrame(const char* title, std::int32_t clientWidth, std::int32_t clientHeight);
  // A canvas 30 pixels narrower and lower than the client area, 15 pixels
  // inside its top-left corner, pen colour 0, installed as the client.
  CanvasObject* CreateInsetClientCanvas();
  // A button on the image sending {this, type} on its click, centred on
  // (x, y), a content child of `parent`, with the two sounds and, when
  // given, the caption in "宋体" 12 (or captionSize).
  Button* AddButton(const char* image, EventType type, const char* caption, double x, double y,
                    SceneObject& parent, std::int32_t captionSize = 12);
  // The close button in the frame's top-right corner.
  Button* AddCloseButton(EventType type);
  // The frame's box; OK sends {this, okType} when okType is not 0.
  void ShowBox(const std::string& text, EventType okType, std::uint32_t style = MSGBOX_STYLE_OK);
  // The panel's client rectangle in view coordinates.
  port::Rect ClientRectInView() const;

 private:
  SafeBoxHost& host_;
};

// Text drawing as the dialogs use it: face "宋体", colour 0, the margins.
void DrawDialogText(CanvasObject& canvas, std::int32_t x, std::int32_t y, const char* text, std::int32_t size = 12,
                    std::int32_t weight = 400, std::int32_t marginLeft = 0, std::int32_t marginRight = 4);
