/*
 * Builds the three player-to-player dialogs on top of CSystemInfoBox. SetRequest or SetPrompt
 * first stores what the layout needs (name length, reason, edit lines) and then calls CreateBox,
 * which calls back into the overrides here: MeasureText for the size, then DrawMessage, CreateIcon
 * and CreateCountdown. The stored fields must therefore be filled before CreateBox runs. The
 * answers travel through the base class; only the force-quit box replaces OnOk, to add the typed
 * reason to its record.
 */
#include "frame/request_boxes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/rich_edit_box.h"
#include "port/text.h"

namespace {

constexpr const char* kFace = "宋体";
constexpr std::uint32_t kStyleRequest = SYSBOX_STYLE_CANCEL | SYSBOX_STYLE_TIMEOUT_CANCEL | SYSBOX_STYLE_PICTURE;
// Limit in bytes for the reason when SetMaxLength has set no positive one.
constexpr std::size_t kMaxReason = 256;
constexpr std::uint32_t kStyleReason = SYSBOX_STYLE_CANCEL | SYSBOX_STYLE_TIMEOUT_CANCEL;

// A null name gives an empty one. snprintf cuts the result at 255 bytes, so a very long name can
// cost the words after it.
std::string Heading(const char* format, const char* name) {
  char text[256];
  std::snprintf(text, sizeof text, format, name ? name : "");
  return text;
}

}  // namespace

// ---- both player requests --------------------------------------------------------------------

std::int32_t CPlayerRequestBox::RequestWidth(std::int32_t fs) const {
  // The name counts in bytes, each taken as half a font size wide, with 10 bytes added for the
  // fixed words. At font size 14 an 8-byte name gives max(12, 9) x 14 = 168, a 20-byte name 15 x
  // 14 = 210; the minimum of 12 holds up to 15 bytes.
  return fs * std::max(12, (m_nNameLen + 10) / 2);
}

// Clears the canvas, so it has to come before a subclass draws anything of its own. The rule is
// two adjoining lines in slightly different colours, just under the bold heading. Pen colour and
// weight are put back at the end, because the quit box draws its reason right afterwards with the
// canvas as it is left here.
void CPlayerRequestBox::DrawHeading(CanvasObject* canvas) {
  const std::int32_t fs = GetFontSize();
  canvas->Clear();
  canvas->SetFont(fs, 700, kFace);
  canvas->DrawText(0, 0, heading_.c_str());
  canvas->SetPenColor(0xbdd0b4, 1.0);
  canvas->DrawLine(0, fs + 5, m_nTextWidth, fs + 5);
  canvas->SetPenColor(0xdeeed7, 1.0);
  canvas->DrawLine(0, fs + 6, m_nTextWidth, fs + 6);
  canvas->SetPenColor(0, 1.0);
  canvas->SetFont(fs, 400, kFace);
}

// The base makes the picture; without one GetIcon is null and no background is made either. The
// background takes the picture's centre and a z smaller by 1e-7, enough to lie behind it yet still
// in front of the panel, and is attached to the picture rather than to the box.
void CPlayerRequestBox::CreateIcon(const char* picture) {
  CSystemInfoBox::CreateIcon(picture);
  SpriteObject* icon = GetIcon();
  if (!icon) return;
  ImageInfo info;
  GetImageInfo(&info, "系统通知框_头像背景", 0);
  SpriteObject* back = CreateSprite(&info);
  if (!back) return;
  back->MoveTo(icon->GetX(), icon->GetY());
  back->SetZ(icon->GetZ() - 1e-7);
  back->Show();
  icon->AddChild(back, LINK_CONTENT);
}

Button* CPlayerRequestBox::MakeCaptionButton(const char* caption, EventType answer) {
  Button* button = MakeButton("系统通知框_按钮", answer);
  if (button) button->SetCaption(caption, 0, GetFontSize());
  return button;
}

Button* CPlayerRequestBox::CreateAgreeButton() { return MakeCaptionButton(AgreeCaption(), SYSBOX_OK); }

Button* CPlayerRequestBox::CreateRefuseButton() { return MakeCaptionButton(RefuseCaption(), SYSBOX_CANCEL); }

// ---- cards request ---------------------------------------------------------------------------

void CViewCardsRequestBox::SetRequest(const char* name, const char* picture, const EventRecord* ok,
                                      const EventRecord* cancel) {
  // Length in bytes, read by RequestWidth while CreateBox measures, hence set before it.
  m_nNameLen = static_cast<std::int32_t>(name ? std::strlen(name) : 0);
  heading_ = Heading("<c=255>%s<c=0> 请求看牌!", name);
  // With 0 seconds no countdown starts, so the timeout bit in kStyleRequest has no effect for this
  // request. The two last arguments are image names, for which the base falls back to its standard
  // buttons if the skin lacks them.
  CreateBox(heading_.c_str(), ok, cancel, 0, kStyleRequest, picture, "同意", "拒绝");
}

// Answering 1 makes CreateBox keep this size instead of its plain measure of 17 characters by 4
// lines.
std::int32_t CViewCardsRequestBox::MeasureText(CanvasObject*, const char*, std::int32_t fs) {
  m_nTextWidth = RequestWidth(fs);
  m_nTextHeight = 2 * fs;
  return 1;
}

// The text argument is left unused: DrawHeading draws the same heading from heading_.
void CViewCardsRequestBox::DrawMessage(CanvasObject* canvas, const char*) {
  DrawHeading(canvas);
  canvas->NotifyChanged();
}

// ---- quit request ----------------------------------------------------------------------------

void CQuitRequestBox::SetRequest(const char* name, const char* message, const char* picture, const EventRecord* ok,
                                 const EventRecord* cancel, std::int32_t seconds) {
  m_nNameLen = static_cast<std::int32_t>(name ? std::strlen(name) : 0);
  // Kept as a copy since the reason is needed twice, for measuring and for drawing, while
  // CreateBox is handed only the heading.
  m_strReason = message ? message : "";
  heading_ = Heading("<c=255>%s<c=0> 请求退出!", name);
  CreateBox(heading_.c_str(), ok, cancel, seconds, kStyleRequest, picture, "同意", "拒绝");
}

// The reason is wrapped at the heading's width and its height added under the two heading lines:
// at font size 14 a reason 34 high gives 28 + 34 = 62.
std::int32_t CQuitRequestBox::MeasureText(CanvasObject* canvas, const char*, std::int32_t fs) {
  m_nTextWidth = RequestWidth(fs);
  m_nTextHeight = 2 * fs + canvas->MeasureTextHeight(m_strReason.c_str(), m_nTextWidth);
  return 1;
}

void CQuitRequestBox::DrawMessage(CanvasObject* canvas, const char*) {
  DrawHeading(canvas);
  canvas->DrawText(0, 2 * GetFontSize(), m_strReason.c_str());
  canvas->NotifyChanged();
}

// Starts the same ticks as the base but makes no number canvas; ShowNumber then finds none and
// returns, while OnCountdownTick still counts down and refuses in the end.
void CQuitRequestBox::CreateCountdown(std::int32_t seconds) {
  if (seconds <= 0) return;
  m_nCountdown = seconds;
  const EventRecord tick = MakeEvent(GetId(), SYSBOX_TICK, 0, 0);
  StartEventEffect(1000, seconds + 3, &tick);
}

// ---- force-quit reason -----------------------------------------------------------------------

void CForceQuitReasonBox::SetPrompt(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                    std::int32_t lines) {
  // Clamped so that the edit has a usable height: 0 becomes 1, 50 becomes 20.
  m_nEditLines = std::clamp(lines, 1, 20);
  CreateBox(text, ok, cancel, 0, kStyleReason, nullptr, nullptr, nullptr);
}

// Works before and after the box is built: DrawMessage applies the stored limit to a new edit, and
// an existing edit gets it at once.
void CForceQuitReasonBox::SetMaxLength(std::int32_t bytes) {
  maxLength_ = bytes;
  if (RichEditBox* edit = GetReasonEdit()) edit->SetMaxLength(bytes);
}

RichEditBox* CForceQuitReasonBox::GetReasonEdit() const {
  return editId_ ? dynamic_cast<RichEditBox*>(FindObjectById(editId_)) : nullptr;
}

// The prompt gets at least GetMinLines lines, the edit its own lines plus 6 for the border. At
// font size 14 with 3 lines and a prompt 40 high: max(40, 56) + 6 + 42 = 104.
std::int32_t CForceQuitReasonBox::MeasureText(CanvasObject* canvas, const char* text, std::int32_t fs) {
  m_nTextWidth = fs * GetLineChars();
  m_nTextHeight = std::max(canvas->MeasureTextHeight(text, m_nTextWidth), fs * GetMinLines()) + 6 + fs * m_nEditLines;
  return 1;
}

void CForceQuitReasonBox::DrawMessage(CanvasObject* canvas, const char* text) {
  const std::int32_t fs = GetFontSize();
  canvas->Clear();
  canvas->DrawText(0, 0, text);
  // Continuing that example, h = 42 + 6 = 48 and top = 104 - 48 = 56, which is just where the
  // prompt's share of the canvas ends.
  const std::int32_t w = m_nTextWidth + 6, h = fs * m_nEditLines + 6;
  // The edit's border, drawn on the message canvas around the edit.
  const std::int32_t left = (m_nTextWidth - w) / 2, top = m_nTextHeight - h;
  canvas->SetPenColor(0x5a5151, 1.0);
  canvas->DrawRect(left, top, left + w - 1, top + h - 1, 0);
  canvas->SetPenColor(0, 1.0);
  canvas->NotifyChanged();

  auto* edit = new RichEditBox;
  RegisterObject(edit);
  editId_ = edit->GetId();
  edit->CreateEdit(w, h, 0);
  edit->SetBoxSize(m_nTextWidth, fs * m_nEditLines);
  edit->SetBackgroundColor(0xeaf2f2);
  edit->SetFontSize(fs);
  edit->SetTextColor(0);
  // MoveTo takes the centre, so the edit sits half its height above the canvas's bottom. CreateBox
  // has already placed the canvas when it calls DrawMessage; drawn earlier, the edit would land
  // elsewhere.
  edit->MoveTo(canvas->GetX(), canvas->GetBottom() - h / 2.0);
  edit->SetZ(canvas->GetZ());
  edit->Show();
  if (maxLength_ > 0) edit->SetMaxLength(maxLength_);
  AddChild(edit, LINK_CONTENT);
}

// Checks for an earlier answer before touching the edit, then works on a copy of the OK record, so
// m_recOk never holds a pointer to the short-lived text.
void CForceQuitReasonBox::OnOk() {
  if (IsAnswered()) return;
  EventRecord record = m_recOk;
  // The reason, cut on a whole character to the box's limit; freed once
  // the receiver has seen it.
  std::string reason;
  if (RichEditBox* edit = GetReasonEdit()) {
    std::unique_ptr<char, decltype(&std::free)> text(edit->GetText(), &std::free);
    if (text) {
      const std::string_view whole(text.get());
      // The limit is in bytes: with a limit of 5, three two-byte characters are cut to 4 bytes,
      // not in the middle of the third.
      reason.assign(whole.substr(0, port::GbkCutLength(whole, maxLength_ > 0 ? maxLength_ : kMaxReason)));
    }
  }
  // param1 points into reason, which must stay alive and unchanged until Answer has returned.
  // Without an edit or text the receiver gets an empty string, not null.
  record.param1 = ToParam(reason.c_str());
  Answer(record);
}
