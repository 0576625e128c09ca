// The tournament's screens of CGameFrame: the countdown to the start, the
// sign-up and give-up buttons with the fee, the end boards, the text board,
// the match-begin animation, the round caption, the tables still playing,
// and the welcome line.
//
// Sections: waiting / sign-up boards / end boards / text board / running
// match / banner and wait sprite.
#include <cstdio>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "frame/notice_body.h"
#include "port/window.h"

#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/game_frame_wnd.h"
#include "frame/match_texts.h"

namespace {

// Steers what a tournament player sees before, during and after a match, using a small set of
// shared objects. The wait sprite carries the sign-up pictures, end boards, picture notices and
// waiting animations in turn, so its old effects are cancelled before it takes on a new role.
// Numbers come from the platform tables, which also hold the seconds left in the countdown. Timed
// steps are effects that send an event to the frame or straight to an object. Order matters: old
// screens are hidden before new ones are shown, since the hiding methods cover the same objects.
constexpr std::size_t kNeededAt = 36;     // rank points needed for the next rank
constexpr std::size_t kWaitValueAt = 44;  // handed to the table view and the side panel
constexpr std::size_t kFeeKindAt = 1232;  // of the match information
constexpr std::size_t kFeeAmountAt = 1236;
constexpr double kBannerZ = 52000.0;
constexpr std::uint32_t kRoundCaptionMs = 2000;
constexpr std::uint32_t kRequest201161DelayMs = 15000;

// Reads four bytes at an offset, and gives 0 if they do not fit into the record. In a record of
// 1236 bytes the fee kind at 1232 could be read, but the amount at 1236 would be 0, so no fee
// would be shown.
template <typename Record>
std::int32_t WordAt(const Record& record, std::size_t at) {
  static_assert(sizeof(Record) >= 4);
  std::int32_t value = 0;
  if (at + 4 <= sizeof(Record)) std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&record) + at, 4);
  return value;
}

// Accepts null, so callers can pass members that were not created.
void HideObject(SceneObject* object) {
  if (!object) return;
  object->Hide();
  object->NotifyChanged();
}

// Has no bounds check, unlike WordAt: the offset must leave four bytes inside MatchState.
std::int32_t StateWord(const MatchState& state, std::size_t at) {
  std::int32_t value;
  std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&state) + at, sizeof value);
  return value;
}

}  // namespace

void CGameFrame::ShowMatchWaitBoard() {
  StartCountdown();
  const std::int32_t waitValue = StateWord(App().Tables().matchState(), kWaitValueAt);
  for (SceneObject* child : {m_pMainGame, m_pSubSystem}) {
    SendTo(child, FMSG_MATCH_WAIT);
    SendTo(child, FMSG_MATCH_WAIT_VALUE, static_cast<EventParam>(waitValue));
  }
  // Giving up is offered just while the match has not started.
  if (m_pBtnGiveUp && !App().Tables().IsMatchRunning()) {
    WidgetArea area{};
    GetMainGameScreenRect(&area);
    m_pBtnGiveUp->SetEnabled(1);
    m_pBtnGiveUp->Show();
    // MoveTo takes the centre, so the half sizes put the button flush into the lower left corner:
    // 80 by 30 in an area with left 0 and bottom 600 gives (40, 585).
    m_pBtnGiveUp->MoveTo(area.left + m_pBtnGiveUp->GetWidth() / 2, area.bottom - m_pBtnGiveUp->GetHeight() / 2);
    m_pBtnGiveUp->NotifyChanged();
  }
  SendTo(m_pSubSystem, FMSG_MATCH_WAIT_SHOWN);
  ShowMatchWelcome();
}

void CGameFrame::ShowMatchWelcome() {
  // Without the own match record there is nothing to count from.
  const MatchPlayerRecord* own = App().Tables().FindMatchPlayer(App().GetUserID());
  if (!own) return;
  std::int32_t points;
  std::memcpy(&points, reinterpret_cast<const std::uint8_t*>(own) + 100, sizeof points);
  const std::int32_t needed = StateWord(App().Tables().matchState(), kNeededAt);
  // The first value is what is still lacking, the second the chair counted from one: 500 needed
  // with 420 reached and chair value 2 gives 80 and 3.
  App().AppendChatText(FormatMatchWelcome(needed - points, own->chairValue + 1));
}

void CGameFrame::StartCountdown() {
  if (!m_pCountdownLabel) return;
  CPlatformTables& tables = App().Tables();
  const std::int32_t seconds = tables.MatchSeconds();
  if (seconds > 0 && !tables.IsMatchRunning()) {
    // Ticks once right away, so the label appears without waiting a second.
    TickCountdown();
    // Read again because the tick has taken one second off. Starting from 90 the label shows 89 at
    // once, and 89 further ticks bring it to 0; starting from 1 no repeating effect is needed.
    const std::int32_t left = tables.MatchSeconds();
    const EventRecord tick = MakeEvent(GetId(), FMSG_COUNTDOWN_TICK, 0, 0);
    if (left > 0) m_hCountdownTask = StartEventEffect(1000, left, &tick);
  } else if (!tables.IsMatchRunning()) {
    // With no time left and no match running yet, the label stands at zero and nothing ticks.
    m_pCountdownLabel->SetText("比赛倒计时:0时0分0秒");
    m_pCountdownLabel->Show();
    m_pCountdownLabel->NotifyChanged();
  }
}

void CGameFrame::TickCountdown() {
  CPlatformTables& tables = App().Tables();
  const std::int32_t seconds = tables.MatchSeconds();
  // A tick that comes after the match began or the time ran out ends the countdown, including the
  // repeating effect.
  if (tables.IsMatchRunning() || seconds <= 0) {
    HideCountdown();
    return;
  }
  if (!m_pCountdownLabel) return;
  // The tables keep the remaining time, so a later StartCountdown goes on from here.
  tables.SetMatchSeconds(seconds - 1);
  m_pCountdownLabel->SetText(FormatMatchCountdown(seconds - 1).c_str());
  m_pCountdownLabel->Show();
  m_pCountdownLabel->NotifyChanged();
  // Giving up ends with the last minute: the tick from 61 to 60 is the first to hide the button.
  if (seconds - 1 <= 60 && m_pBtnGiveUp) {
    m_pBtnGiveUp->Hide();
    m_pBtnGiveUp->NotifyChanged();
  }
}

void CGameFrame::HideCountdown() {
  if (m_hCountdownTask) CancelEffect(m_hCountdownTask);
  // Cleared so that a second call does not cancel a handle that is no longer in use.
  m_hCountdownTask = 0;
  if (m_pCountdownLabel) {
    m_pCountdownLabel->Hide();
    m_pCountdownLabel->NotifyChanged();
  }
}

// ---- end boards --------------------------------------------------------------------------

void CGameFrame::ShowSystemCancelBoard() {
  HideCountdown();
  ShowEndBoard("bit_SystemCancel");
}

void CGameFrame::ShowEndBoard(const char* image) {
  if (!m_pWaitAnimation) return;
  CancelObjectEffects(m_pWaitAnimation->GetId());
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  // An unknown picture leaves the sprite with its previous one; the board is shown and closed all
  // the same.
  if (info.desc) m_pWaitAnimation->SetImage(info, 1);
  m_pWaitAnimation->Show();
  m_pWaitAnimation->NotifyChanged();
  StartAnimateEffect(m_pWaitAnimation, 0, -1, 0, GetMinEffectInterval(), nullptr);
  const EventRecord close = MakeEvent(GetId(), FMSG_BOX_CANCEL, 0, 0);
  // The delay is kept in seconds and the effect takes milliseconds, so 5 becomes 5000. The frame
  // then receives the cancel event.
  StartWaitEffect(static_cast<std::uint32_t>(m_nBoardCloseDelay) * 1000u, &close);
}

// ---- sign-up boards ------------------------------------------------------------------------

void CGameFrame::ShowNoSignUpBoard() { ShowSignUpBoard("animation_NoSignUp", 10); }

void CGameFrame::ShowSelfCancelBoard() {
  HideCountdown();
  ShowSignUpBoard("bit_SelfCancel", 5);
}

// Stacks the screen from top to bottom: the sprite, the button placed by the sprite, and the fee
// placed by the button. A missing button therefore means no fee either.
void CGameFrame::ShowSignUpBoard(const char* image, std::int32_t gap) {
  if (!m_pWaitAnimation) return;
  CancelObjectEffects(m_pWaitAnimation->GetId());
  ImageInfo info;
  if (GetImageInfo(&info, image, 0)->desc) m_pWaitAnimation->SetImage(info, 1);
  m_pWaitAnimation->Show();
  m_pWaitAnimation->NotifyChanged();
  StartAnimateEffect(m_pWaitAnimation, 0, -1, 0, GetMinEffectInterval(), nullptr);
  if (!m_pBtnSignUp) return;
  m_pBtnSignUp->SetEnabled(1);
  m_pBtnSignUp->Show();
  // The centre lies one button height below the sprite, which leaves half a height free: a button
  // 40 high starts 20 below.
  m_pBtnSignUp->MoveTo(m_pWaitAnimation->GetX(), m_pWaitAnimation->GetBottom() + m_pBtnSignUp->GetHeight());
  m_pBtnSignUp->NotifyChanged();
  const MatchInfo& match = App().Tables().matchInfo();
  const std::int32_t amount = WordAt(match, kFeeAmountAt);
  if (!m_pFeeLabel || amount == 0) return;
  m_pFeeLabel->SetText(FormatSignUpFee(WordAt(match, kFeeKindAt), amount).c_str());
  // Puts the label's left edge gap units right of the button. With the button ending at 400, a
  // label 60 wide and a gap of 10, the centre is 440 and the left edge 410.
  m_pFeeLabel->MoveTo(m_pBtnSignUp->GetRight() + m_pFeeLabel->GetWidth() / 2 + gap, m_pBtnSignUp->GetY());
  m_pFeeLabel->Show();
  m_pFeeLabel->NotifyChanged();
}

void CGameFrame::OnSignUpSucceeded() {
  // Must come before the text board is shown, because it hides that same board.
  HideMatchScreens();
  ShowSystemBoard("恭喜您，报名成功！", 0xFFFFFF, 16);
  App().EnterMatchGame();
}

void CGameFrame::OnWithdrawn() {
  HideMatchScreens();
  ShowSystemBoard("您已退赛！", 0xFFFFFF, 16);
  App().EnterMatchGame();
}

void CGameFrame::HideMatchScreens() {
  // Without the sign-up button the whole clean-up is skipped, the countdown included.
  if (!m_pBtnSignUp) return;
  // The qualified name calls this class's own version without virtual dispatch.
  CGameFrame::HideResultBoards();  // the buttons, the wait sprite and the tables label
  HideObject(m_pSystemBoard);
  HideObject(m_pFeeLabel);
  HideCountdown();
}

// ---- text board ----------------------------------------------------------------------------

void CGameFrame::ShowSystemBoard(const char* text, std::uint32_t colour, std::int32_t fontHeight) {
  ImageInfo info;
  // Without the background picture no board appears, so the text is not shown either.
  if (!GetImageInfo(&info, "bit_systemboard", 0)->desc) return;
  if (!m_pSystemBoard) {
    m_pSystemBoard = CreateCanvas(info.width, info.height, kImageColourKey);
    if (!m_pSystemBoard) return;
    m_pSystemBoard->SetTopMost();
    m_pSystemBoard->SetDraggable(1);
    m_pSystemBoard->SetTextMargins(20, 20);
    ImageInfo ok;
    if (GetImageInfo(&ok, "btn_gameset_ok", 0)->desc) {
      // The button is created and linked to the board if registration worked; otherwise nothing
      // else holds it and it is deleted here.
      auto* button = new Button;
      RegisterObject(button);
      if (button->IsRegistered()) {
        // Sent straight to the board, so pressing the button closes it without going through the
        // frame.
        const EventRecord hide = MakeEvent(m_pSystemBoard->GetId(), EV_HIDE, 0, 0);
        button->Create(&ok, &hide, 0, 0);
        button->MoveTo(m_pSystemBoard->GetLeft() + 135, m_pSystemBoard->GetTop() + 163);
        button->SetZ(m_pSystemBoard->GetZ() + 0.1);
        m_pSystemBoard->AddChild(button, LINK_CONTENT);
      } else {
        delete button;
      }
    }
  }
  CanvasObject& board = *m_pSystemBoard;
  board.SetFont(fontHeight, 400, "宋体");
  board.SetPenColor(colour, 1.0);
  // Line spacing follows the font: a height of 16 gives 4.
  board.SetTextSpacing(0, fontHeight / 4);
  // The canvas outlives the message, so the previous text has to go before the new one is drawn.
  board.Clear();
  board.DrawImage(info, 0, 0, -1, -1, 0.0, 1.0);
  board.DrawWrappedText(text ? text : "", 50);
  WidgetArea area{};
  GetMainGameScreenRect(&area);
  board.MoveTo(area.left + (area.right - area.left) / 2, area.top + (area.bottom - area.top) / 3);
  board.Show();
  board.NotifyChanged();
  PlaySound("snd_dang", 1, nullptr);
}

// ---- running match -------------------------------------------------------------------------

void CGameFrame::ShowEliminationRound() {
  // Takes away the waiting screens and the banner of the previous phase before the caption
  // appears.
  HideResultBoards();
  HideMatchResultBoard();
  const std::int32_t round = App().Tables().matchTable().eliminationRound;
  if (m_pRoundLabel && round > 0) {
    char caption[48];
    std::snprintf(caption, sizeof caption, "定局淘汰第%d轮", round);
    m_pRoundLabel->SetText(caption);
    m_pRoundLabel->Show();
    m_pRoundLabel->NotifyChanged();
    const EventRecord hide = MakeEvent(m_pRoundLabel->GetId(), EV_HIDE, 0, 0);
    // The label hides itself after two seconds through the event addressed to it.
    StartWaitEffect(kRoundCaptionMs, &hide);
  }
  SendTo(m_pMainGame, FMSG_ARRANGE_TABLE);
  // Sent to the frame after 15 seconds, whether or not a round caption was shown.
  const EventRecord request = MakeEvent(GetId(), FMSG_REQUEST_201161, 0, 0);
  StartWaitEffect(kRequest201161DelayMs, &request);
}

void CGameFrame::OnMatchBegin(const void* /*body*/, std::size_t /*length*/) {
  if (!m_pWaitAnimation) return;
  if (CGameFrameWnd* wnd = App().GetFrameWnd()) port::SetForegroundWindow(wnd->handle());
  SendTo(m_pSubSystem, FMSG_MATCH_BEGIN);
  // Must precede ShowWaitAnimation, since it cancels the wait sprite's effects and would stop the
  // new animation.
  HideMatchScreens();
  ShowWaitAnimation(1);
  // The sprite is prepared but kept out of sight until the banner is done. HideResultBoards would
  // not do here, because it also cancels the animation just started.
  HideObject(m_pWaitAnimation);
  HideObject(m_pRestTablesLabel);
  PlaySound("Snd_GameStart", 1, nullptr);
  // Opens a group of three stages: the banner's animation, its fade-out, and the return of the
  // wait sprite.
  m_nEffectGroup = BeginEffectGroup();
  ShowMatchResultBoard("animation_MatchBegin");
  NextEffectGroup();
  // Without a banner the fade and its event are left out, but the last stage still brings the wait
  // sprite back.
  if (m_pMatchAnimation) {
    const EventRecord shown = MakeEvent(GetId(), FMSG_MATCH_BEGIN_SHOWN, 0, 0);
    // From full alpha, steps of 0.02 make 50 steps; at an interval of 30 that is 1500 in all.
    StartFadeEffect(m_pMatchAnimation, -0.02, 0.0, 30, &shown);
  }
  NextEffectGroup();
  StartShowHideEffect(m_pWaitAnimation, 1, nullptr);
  EndEffectGroup();
}

void CGameFrame::ShowMatchNotice(const void* data, std::size_t length) {
  const NoticeBody body(data, length);
  // The body must hold the three words at 16, 20 and 24, that is, bytes 16 to 27; the text begins
  // right after them at 28.
  if (!m_pWaitAnimation || App().Tables().IsMatchOver() || !body.Has(16, 12)) return;
  const std::int32_t mode = body.Word(16);
  const std::string text = body.Text(28);
  // The mode decides what the text is: a chat line for 0, otherwise the name of a picture for the
  // wait sprite.
  if (mode == 0) {
    if (!text.empty()) App().AppendChatText(" <z=zv系统通知><c=255> " + text);
  } else {
    CancelObjectEffects(m_pWaitAnimation->GetId());
    ImageInfo info;
    if (GetImageInfo(&info, text.c_str(), 0)->desc) m_pWaitAnimation->SetImage(info, 1);
    WidgetArea area{};
    GetMainGameScreenRect(&area);
    m_pWaitAnimation->MoveTo((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    m_pWaitAnimation->Show();
    m_pWaitAnimation->NotifyChanged();
    StartAnimateEffect(m_pWaitAnimation, 0, -1, 0, GetMinEffectInterval(), nullptr);
  }
  // Done in both modes. An empty result leaves the label as it was.
  const std::string tables = FormatRestTables(body.Word(20), body.Word(24));
  if (m_pRestTablesLabel && !tables.empty()) {
    m_pRestTablesLabel->SetText(tables.c_str());
    m_pRestTablesLabel->Show();
    m_pRestTablesLabel->NotifyChanged();
  }
}

// ---- banner and wait sprite ----------------------------------------------------------------

void CGameFrame::ShowMatchResultBoard(const char* image) {
  ImageInfo info;
  if (!GetImageInfo(&info, image, 0)->desc) return;
  if (!m_pMatchAnimation) {
    // Created at the first use and kept; later calls exchange the picture.
    m_pMatchAnimation = CreateSprite(&info);
    if (!m_pMatchAnimation) return;
    m_pMatchAnimation->SetTopMost();
    m_pMatchAnimation->SetZ(kBannerZ);
  } else {
    m_pMatchAnimation->SetImage(info, 1);
    // The match-begin fade leaves the banner at alpha 0, so it must be made opaque again before
    // reuse.
    m_pMatchAnimation->SetAlpha(1.0);
  }
  WidgetArea area{};
  GetMainGameScreenRect(&area);
  m_pMatchAnimation->MoveTo((area.left + area.right) / 2, area.top + (area.bottom - area.top) / 3);
  m_pMatchAnimation->Show();
  m_pMatchAnimation->NotifyChanged();
  StartAnimateEffect(m_pMatchAnimation, 0, 1, 0, GetMinEffectInterval(), nullptr);
}

void CGameFrame::HideMatchResultBoard() {
  if (!m_pMatchAnimation) return;
  // A fade still running would go on lowering the alpha that is restored on the next line.
  CancelObjectEffects(m_pMatchAnimation->GetId());
  m_pMatchAnimation->SetAlpha(1.0);
  HideObject(m_pMatchAnimation);
}

void CGameFrame::ShowWaitAnimation(std::int32_t kind) {
  // Kinds other than 1, 3 and 4 have no picture and leave the sprite untouched.
  const char* image = kind == 1   ? "animation_WaitArrangeTable"
                      : kind == 3 ? "animation_WaitCaclRank"
                      : kind == 4 ? "animation_WaitFinal"
                                  : nullptr;
  if (!image || !m_pWaitAnimation) return;
  CancelObjectEffects(m_pWaitAnimation->GetId());
  ImageInfo info;
  if (GetImageInfo(&info, image, 0)->desc) m_pWaitAnimation->SetImage(info, 1);
  m_pWaitAnimation->Show();
  m_pWaitAnimation->NotifyChanged();
  StartAnimateEffect(m_pWaitAnimation, 0, -1, 0, GetMinEffectInterval(), nullptr);
}

void CGameFrame::HideResultBoards() {
  // The check is for GetId; HideObject copes with null by itself, which is why the calls below
  // need none.
  if (m_pWaitAnimation) {
    CancelObjectEffects(m_pWaitAnimation->GetId());
    HideObject(m_pWaitAnimation);
  }
  HideObject(m_pRestTablesLabel);
  HideObject(m_pBtnSignUp);
  HideObject(m_pBtnGiveUp);
}
