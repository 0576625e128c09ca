// The system boxes of requests between players at the table: another player
// asks to see this player's cards (CViewCardsRequestBox) or to leave the
// running game (CQuitRequestBox), and this player types the reason of a
// force-quit request (CForceQuitReasonBox).
#pragma once

#include <cstdint>
#include <string>

#include "frame/system_info_box.h"

class RichEditBox;

// The heading of both player requests: the name, a rule under it.
class CPlayerRequestBox : public CSystemInfoBox {
 public:
  const char* GetTemplateName() const override { return "系统通知框模板"; }
  std::string GetTitleText() const override { return ""; }
  void CreateIcon(const char* picture) override;
  Button* CreateCloseButton() override { return nullptr; }
  // Captioned buttons on the notify box's button image: agreeing (OK) and
  // refusing (Cancel), each with the caption the request gives. The box
  // itself uses its image buttons; these serve a skin without them.
  virtual Button* CreateAgreeButton();
  virtual Button* CreateRefuseButton();

 protected:
  // The captions of the two buttons above.
  virtual const char* AgreeCaption() const { return "同意"; }
  virtual const char* RefuseCaption() const { return "拒绝"; }
  Button* MakeCaptionButton(const char* caption, EventType answer);
  // Width fs x max(12, (name bytes + 10) / 2); the heading line is 2 x fs.
  std::int32_t RequestWidth(std::int32_t fontSize) const;
  void DrawHeading(CanvasObject* canvas);

  std::int32_t m_nNameLen = 0;
  std::string heading_;
};

class CViewCardsRequestBox : public CPlayerRequestBox {
 public:
  virtual void SetRequest(const char* name, const char* picture, const EventRecord* ok, const EventRecord* cancel);
  std::int32_t MeasureText(CanvasObject* canvas, const char* text, std::int32_t fontSize) override;
  void DrawMessage(CanvasObject* canvas, const char* text) override;

 protected:
  const char* AgreeCaption() const override { return "接受"; }
};

// Shows no number; an unanswered request is refused when its time runs out.
class CQuitRequestBox : public CPlayerRequestBox {
 public:
  virtual void SetRequest(const char* name, const char* message, const char* picture, const EventRecord* ok,
                          const EventRecord* cancel, std::int32_t seconds);
  std::int32_t MeasureText(CanvasObject* canvas, const char* text, std::int32_t fontSize) override;
  void DrawMessage(CanvasObject* canvas, const char* text) override;
  void CreateCountdown(std::int32_t seconds) override;

 private:
  std::string m_strReason;
};

// The reason goes to the receiver of the OK record as a NUL-terminated
// text in param1, valid during the send only (the box frees it afterwards).
class CForceQuitReasonBox : public CSystemInfoBox {
 public:
  virtual void SetPrompt(const char* text, const EventRecord* ok, const EventRecord* cancel, std::int32_t lines);
  virtual void SetMaxLength(std::int32_t bytes);
  std::int32_t MeasureText(CanvasObject* canvas, const char* text, std::int32_t fontSize) override;
  void DrawMessage(CanvasObject* canvas, const char* text) override;
  void OnOk() override;
  RichEditBox* GetReasonEdit() const;

 private:
  ObjectId editId_ = 0;
  std::int32_t m_nEditLines = 3;
  std::int32_t maxLength_ = 0;
};
