// CSystemInfoBox: the frame's in-scene message box on the nine-slice panel.
// A message, an optional picture at its left, an OK button, an optional
// Cancel button, a close button and an optional countdown that answers by
// itself. It answers by sending one of two caller-given records (an all
// zero record sends nothing) and then destroys itself.
//
// A box answers once: clicks and ticks after the first answer are ignored
// until it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/widgets/nine_slice_panel.h"

class Button;
class SpriteObject;

// The box's own events, sent by its buttons and its countdown to itself.
constexpr EventType SYSBOX_TICK = 80000001;
constexpr EventType SYSBOX_OK = 80000002;
constexpr EventType SYSBOX_CANCEL = 80000003;

// Style bits.
constexpr std::uint32_t SYSBOX_STYLE_CANCEL = 0x1;        // a Cancel button; close answers Cancel
constexpr std::uint32_t SYSBOX_STYLE_TIMEOUT_CANCEL = 0x4;  // running out answers Cancel
constexpr std::uint32_t SYSBOX_STYLE_PICTURE = 0x10;      // a picture left of the message
constexpr std::uint32_t SYSBOX_STYLE_PICTURE_LOOP = 0x20; // the picture's animation loops

class CSystemInfoBox : public NineSlicePanel {
 public:
  // Opens a link on OK: (URL, link kind). The frame gives the application's
  // signed, http(s)-only opener.
  using LinkOpener = std::function<void(const std::string&, std::int32_t)>;

  CSystemInfoBox() = default;
  ~CSystemInfoBox() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;
  void DrawTitle() override;

  // Builds and lays out the whole box. A null record leaves it zero; a null
  // image name, or one the skin lacks, takes the default button image.
  virtual void CreateBox(const char* text, const EventRecord* ok, const EventRecord* cancel, std::int32_t seconds,
                         std::uint32_t style, const char* picture, const char* okImage, const char* cancelImage);
  virtual void CreateButtons(const EventRecord* ok, const EventRecord* cancel, const char* okImage,
                             const char* cancelImage);
  virtual Button* CreateOkButton(const char* image);
  virtual Button* CreateCancelButton(const char* image);
  virtual Button* CreateCloseButton();
  virtual void CreateCountdown(std::int32_t seconds);
  virtual void CreateIcon(const char* picture);
  // Sets m_nTextWidth / m_nTextHeight and answers 1, or answers 0 for the
  // plain measure.
  virtual std::int32_t MeasureText(CanvasObject* canvas, const char* text, std::int32_t fontSize);
  virtual void DrawMessage(CanvasObject* canvas, const char* text);
  virtual std::int32_t GetOkButtonHeight();
  virtual std::int32_t GetTextHeight() const { return m_nTextHeight; }
  virtual std::int32_t GetTextWidth() const { return m_nTextWidth; }
  virtual std::int32_t GetLineChars() const { return 17; }
  virtual std::int32_t GetMinLines() const { return 4; }
  virtual std::int32_t GetIconWidth() const;
  virtual std::int32_t GetFontSize() const;
  virtual std::int32_t GetMarginX() const { return GetFontSize() * 3 / 2; }
  virtual std::int32_t GetMarginY() const { return GetFontSize(); }
  virtual const char* GetTemplateName() const { return "系统信息框模板"; }
  virtual std::string GetTitleText() const { return title_; }
  virtual void OnCountdownTick();
  virtual void OnOk();
  virtual void OnCancel();
  virtual void SetLink(const char* url, std::int32_t kind);

  // What GetTitleText answers (the lobby's command-line text).
  void SetDefaultTitle(std::string title) { title_ = std::move(title); }
  void SetLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

  std::int32_t GetCountdown() const { return m_nCountdown; }
  std::uint32_t GetStyle() const { return m_dwStyle; }
  bool IsAnswered() const { return answered_; }
  Button* GetOkButton() const;
  Button* GetCancelButton() const;
  Button* GetCloseButton() const;
  CanvasObject* GetCountdownCanvas() const;
  CanvasObject* GetMessageCanvas() const;
  SpriteObject* GetIcon() const;
  const std::string& GetLink() const { return m_strLink; }

 protected:
  // Sends the record (when it names a type) and destroys the box; false
  // when the box has already answered.
  bool Answer(const EventRecord& record);
  Button* MakeButton(const char* image, EventType answer);
  // The button picture the caller named, or the box's own when the skin
  // has none of that name (a box that cannot be answered reaches nobody).
  const char* ButtonImage(const char* image, const char* standard);
  // The countdown's number redrawn.
  void ShowNumber();

  std::int32_t m_nCountdown = 0;
  std::uint32_t m_dwStyle = 0;
  std::int32_t m_nTextWidth = 0;
  std::int32_t m_nTextHeight = 0;
  EventRecord m_recOk{};
  EventRecord m_recCancel{};
  std::string m_strLink;
  std::int32_t m_nLinkKind = 0;

 private:
  ObjectId countdownId_ = 0;
  ObjectId okId_ = 0;
  ObjectId cancelId_ = 0;
  ObjectId closeId_ = 0;
  ObjectId iconId_ = 0;
  ObjectId messageId_ = 0;
  std::string title_;
  LinkOpener opener_;
  bool answered_ = false;
};
