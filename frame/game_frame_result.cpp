// The match result dialog of CGameFrame: the player's character, the final
// place in image digits, the prizes, a close button and an award or
// exchange button, over a shade that keeps the mouse from the table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/core/image_desc.h"
#include "engine/widgets/button.h"
#include "engine/widgets/content_widget.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/rich_text_box.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/match_result.h"
#include "frame/player_detail.h"

namespace {

// The dialog's depth must stay above the shade's, because the shade takes the input over the whole
// table area and would otherwise cover the buttons.
constexpr double kDialogZ = 60000.0;
constexpr double kShadeZ = 50000.0;

// GetImageInfo hands back a record even when there is no usable image, so a missing picture shows
// only as a null desc or an empty size.
bool HasImage(const ImageInfo& info) { return info.desc != nullptr && info.width > 0 && info.height > 0; }

}  // namespace

// Builds the dialog at most once; later calls return true at once. Only a missing background or a
// failed canvas gives false. The rank digits, the text box and the buttons are optional: each
// pointer stays null when its part cannot be made, and ShowMatchResult tests each one before use.
bool CGameFrame::BuildResultDialog() {
  if (m_pResultDlg) return true;
  ImageInfo info;
  if (!HasImage(*GetImageInfo(&info, "MatchResultDlg", 0))) return false;
  CanvasObject* dialog = CreateCanvas(info.width, info.height, kImageColourKey);
  if (!dialog) return false;
  dialog->DrawImage(info, 0, 0, -1, -1, 0.0, 1.0);
  dialog->SetTopMost();
  dialog->SetDraggable(1);
  dialog->Hide();
  m_pResultDlg = dialog;

  auto* number = new ImageNumber;
  RegisterObject(number);
  // An object that did not get registered has no other holder, so it is deleted in the else branch
  // and the member pointer is left unset.
  if (number->IsRegistered()) {
    number->Create("digit_MatchRank", 2);
    ImageInfo glyph;
    // The two characters are added as glyphs beside the digits, so a string such as \"第3名\" can be
    // drawn wholly from images.
    if (HasImage(*GetImageInfo(&glyph, "char_第", 0))) number->AddGlyph("第", glyph);
    if (HasImage(*GetImageInfo(&glyph, "char_名", 0))) number->AddGlyph("名", glyph);
    m_pRankNumber = number;
  } else {
    delete number;
  }

  auto* text = new RichTextBox;
  RegisterObject(text);
  if (text->IsRegistered()) {
    text->Create(220, 100, 0x409, 512);
    text->SetBackgroundColor(kImageColourKey);
    text->SetLargestFontSize(30);
    text->SetFontSize(12);
    text->SetTextColor(0xFFFFFF);
    // ShowMatchResult later moves the dialog and the buttons but never this box, so its place
    // inside the dialog rests on this offset and on the content link made below.
    text->MoveTo(dialog->GetLeft() + 140, dialog->GetTop() + 140);
    text->SetZ(dialog->GetZ() + 0.01);
    dialog->AddChild(text, LINK_CONTENT);
    m_pResultText = text;
  } else {
    delete text;
  }

  // The buttons are made once; each showing shows the close button and the
  // one of award or exchange that fits the result.
  auto button = [&](const char* image, EventType click) -> Button* {
    Button* b = MakeFrameButton(image, click);
    if (!b) return nullptr;
    b->SetZ(dialog->GetZ() + 0.02);
    dialog->AddChild(b, LINK_CONTENT);
    b->Hide();
    b->NotifyChanged();  // the picture learns of a change only when told
    return b;
  };
  m_pBtnResultClose = button("btn_redcrossEx", FMSG_BOX_CANCEL);
  m_pBtnAward = button("btn_Award", FEV_AWARD_LINK);
  m_pBtnExchange = button("btn_ExChange", FEV_EXCHANGE_LINK);
  return true;
}

void CGameFrame::ShowMatchResult(const MatchResultRecord& r) {
  // The length is that of the destination, so m_MatchResult must never be larger than
  // MatchResultRecord, or the copy would read past the record.
  std::memcpy(m_MatchResult, &r, sizeof m_MatchResult);
  m_nAwardId = r.awardId;
  HideResultBoards();
  SendTo(m_pMainGame, FMSG_RESULT_DIALOG_OPENING);
  // A result that comes while the dialog stands has replaced the stored record and the award id by
  // now, but the dialog keeps what it already shows.
  if (m_pResultDlg && m_pResultDlg->IsShown()) return;

  App().m_nMatchResultWord = r.resultWord;
  App().m_nMatchResultPlace = r.place;
  if (MatchPlayerRecord* player = App().Tables().FindMatchPlayer(r.userId)) {
    player->chairValue = r.newRank;
    // These two values are written at fixed byte offsets, four bytes each, so a change to the
    // layout of MatchPlayerRecord before byte 268 must keep 100 and 264 in place.
    std::memcpy(reinterpret_cast<std::uint8_t*>(player) + 100, &r.newRankPoints, 4);
    std::memcpy(reinterpret_cast<std::uint8_t*>(player) + 264, &r.nextRankPoints, 4);
  }
  if (!BuildResultDialog()) return;
  CanvasObject& dialog = *m_pResultDlg;

  if (const UserInfo* own = App().FindOwnUser()) {
    const std::string name = BuildCharacterImagePath(own->imageId, CHARACTER_SIZE_MEDIUM);
    ImageInfo picture;
    if (!name.empty() && HasImage(*GetImageInfo(&picture, name.c_str(), 0))) {
      // Cuts a 48 by 48 piece from the middle of the picture. For one of 120 by 160, x moves by
      // (120 - 48) / 2 = 36 and y by (160 - 48) / 2 = 56. The offsets must be worked out before
      // width and height are overwritten.
      picture.x += (picture.width - 48) / 2;
      picture.y += (picture.height - 48) / 2;
      picture.width = picture.height = 48;
      dialog.DrawImage(picture, 15, 15, -1, -1, 0.0, 1.0);
    }
  }
  if (m_pRankNumber) {
    char place[32];
    std::snprintf(place, sizeof place, "第%d名", r.place);
    m_pRankNumber->DrawText(&dialog, 170, 30, place, 2);
  }
  if (m_pResultText) {
    // The box is kept between showings, so the text of the last result has to go first.
    m_pResultText->Clear();
    m_pResultText->AppendText(BuildMatchResultText(r).c_str());
  }

  // Zeroed first, so an area that is not filled in gives width and height 0, and the shade is then
  // not created. For an area from (0, 0) to (1000, 700) the dialog goes to (500, 420), a little
  // below the middle.
  WidgetArea area{};
  GetMainGameScreenRect(&area);
  const std::int32_t width = area.right - area.left, height = area.bottom - area.top;
  dialog.MoveTo(area.left + width / 2, area.top + height * 3 / 5);
  dialog.SetZ(kDialogZ);
  dialog.Show();
  dialog.NotifyChanged();

  if (m_pBtnResultClose) {
    m_pBtnResultClose->MoveTo(dialog.GetRight() - 20, dialog.GetTop() + 20);
    m_pBtnResultClose->Show();
    m_pBtnResultClose->NotifyChanged();
  }
  // An award id of zero or less picks the exchange button. The other one is hidden explicitly
  // because an earlier result may have left it showing. Either pointer can be null.
  Button* shown = r.awardId > 0 ? m_pBtnAward : m_pBtnExchange;
  Button* other = r.awardId > 0 ? m_pBtnExchange : m_pBtnAward;
  if (other) {
    other->Hide();
    other->NotifyChanged();
  }
  if (shown) {
    // With the dialog's bottom at 600 and a button 40 high, y is 600 - 20 - 10 = 570. It is worked
    // out anew each time because the dialog has just been moved.
    shown->MoveTo(dialog.GetX(), dialog.GetBottom() - shown->GetHeight() / 2 - 10);
    shown->Show();
    shown->NotifyChanged();
  }

  // Created on the first showing that has a real area. If the area is empty or the canvas fails,
  // the pointer stays null, the dialog appears without a shade, and the next showing tries again.
  if (!m_pResultShade && width > 0 && height > 0) {
    m_pResultShade = CreateCanvas(width, height, 0);
    if (m_pResultShade) {
      m_pResultShade->SetAlpha(0.7);
      m_pResultShade->SetTopMost();
      m_pResultShade->SetInputEnabled(1);
    }
  }
  if (m_pResultShade) {
    m_pResultShade->MoveTo(area.left + width / 2, area.top + height / 2);
    m_pResultShade->SetZ(kShadeZ);
    m_pResultShade->Show();
    m_pResultShade->NotifyChanged();
  }
  App().OnMatchData();
  ClearMatchBoards();
  // Sent last, once the dialog, its buttons and the shade are in place. The opening message has no
  // such partner when the method returned early.
  SendTo(m_pMainGame, FMSG_RESULT_DIALOG_SHOWN);
}

// Hides the two objects without deleting them, so BuildResultDialog and the shade code in
// ShowMatchResult find them again for the next result.
void CGameFrame::HideMatchBoards() {
  for (CanvasObject* object : {m_pResultDlg, m_pResultShade}) {
    if (!object) continue;
    object->Hide();
    object->NotifyChanged();
  }
}

// ---- the queue of match records -----------------------------------------------------------

namespace {
constexpr std::size_t kMatchWonSize = 40;
}  // namespace

// A body under 40 bytes is dropped whole; of a longer one only the first 40 bytes are passed on.
// The entry is addressed to this frame's own id, and OnQueuedMatchRecord handles it.
void CGameFrame::SendEvent27(const void* body, std::size_t length) {
  if (!m_pEventQueue || !body || length < kMatchWonSize) return;
  if (m_nEffectGroup) CancelEffectGroup(m_nEffectGroup);  // the begin animation gives way
  m_pEventQueue->RunOrQueue(GetId(), FMSG_MATCH_WON, body, static_cast<std::int32_t>(kMatchWonSize));
  m_nEffectGroup = nullptr;
}

void CGameFrame::QueueEvent29(const void* body, std::size_t length) {
  if (!m_pEventQueue || !body || length < sizeof(MatchResultRecord)) return;
  m_pEventQueue->RunOrQueue(GetId(), FMSG_MATCH_RESULT, body, static_cast<std::int32_t>(sizeof(MatchResultRecord)));
}

// Owns the block in param1 and frees it on the single way out, so neither branch may keep the
// pointer; free accepts null.
std::uint32_t CGameFrame::OnQueuedMatchRecord(const EventRecord& record) {
  // Called before the record is looked at, so a null or short record does not keep the queue from
  // going on.
  if (m_pEventQueue) m_pEventQueue->RunNext();
  void* copy = reinterpret_cast<void*>(record.param1);
  const auto size = static_cast<std::size_t>(record.param2);
  if (record.type == FMSG_MATCH_WON) {
    OnMatchWon(copy);
  } else if (copy && size >= sizeof(MatchResultRecord)) {
    MatchResultRecord result;
    // Copied into a local so that the fields are read from a properly aligned object, whatever the
    // block's own address.
    std::memcpy(&result, copy, sizeof result);
    ShowMatchResult(result);
  }
  std::free(copy);
  return 1;
}

// The bytes are never read, which is why the caller may pass a null copy here. Both kinds of board
// are hidden first, so the end animation does not play over an older one.
void CGameFrame::OnMatchWon(const void* /*record*/) {
  HideResultBoards();
  HideMatchResultBoard();
  PlaySound("Snd_GameWin", 1, nullptr);
  ShowMatchResultBoard("animation_MatchEnd");
}
