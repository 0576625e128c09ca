/*
 * Builds a draggable settings panel with four labelled check boxes and two buttons, all children
 * of one background sprite. The check boxes start from settings_ and then hold the user's choices,
 * so settings_ keeps its old values until the OK event runs Apply. Labels and buttons send their
 * events to this object's own id, which brings them back to OnEvent. Apply copies the boxes into
 * settings_ and then tells the main game view.
 */
#include "game/settings_board.h"

#include <algorithm>
#include <iterator>

#include "cardtable/card_names.h"
#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/check_box.h"
#include "game/game_settings.h"

namespace {

constexpr const char* kBackgroundImage = "bit_gamesetboard";
constexpr const char* kCheckImage = "复选框";
constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr std::int32_t kLabelWidth = 170;
constexpr std::int32_t kLabelTextX = 15;
constexpr std::int32_t kLabelTextY = 4;
constexpr double kFirstRowY = 55;
// With four rows the offsets from the panel's top are 55, 80, 105 and 130. A fifth would start at
// 155, only 22 above the buttons at 177.
constexpr double kRowStep = 25;
constexpr double kCheckX = 40;
constexpr double kRowDepth = 0.01;
constexpr double kButtonDepth = 0.1;
constexpr double kButtonsY = 177;
constexpr std::uint32_t kButtonSpriteFlags = 4;

// A check box's state as a setting's value.
std::int32_t StateOf(const CheckBox* box) { return box && box->IsChecked() ? 1 : 0; }

// A null box is ignored, so a toggle event does nothing for a row that was not built.
void Flip(CheckBox* box) {
  if (box) box->SetChecked(box->IsChecked() ? 0 : 1);
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

void CGameSetBoard::OnCreated() {
  ContentWidget::OnCreated();
  ImageInfo picture;
  GetImageInfo(&picture, kBackgroundImage, 0);
  SpriteObject* background = CreateSprite(&picture);
  // Every other part is placed from the background and attached to it, so without it nothing more
  // is built.
  if (!background) return;
  background->SetDraggable(1);
  SetContent(background, LINK_CONTENT);
  const double left = background->GetLeft(), top = background->GetTop(), z = background->GetZ();

  // Each row ties a label to the member that keeps its box, the starting state and the event its
  // label sends. Array order is screen order, and without settings_ every box starts unchecked.
  const struct {
    const char* label;
    CheckBox* CGameSetBoard::*box;
    std::int32_t state;
    EventType toggle;
  } rows[] = {
      {"打开背景音乐", &CGameSetBoard::m_pChkMusic, settings_ ? settings_->nMusic : 0, GAMESET_TOGGLE_MUSIC},
      {"打开游戏音效", &CGameSetBoard::m_pChkSoundEffect, settings_ ? settings_->nSoundEffect : 0, GAMESET_TOGGLE_SOUND},
      {"播放方言", &CGameSetBoard::m_pChkFanYan, settings_ ? settings_->nFanYan : 0, GAMESET_TOGGLE_FANYAN},
      {"不接受看牌请求", &CGameSetBoard::m_pChkRejectKanPaiAsk, settings_ ? settings_->nRejectKanPaiAsk : 0,
       GAMESET_TOGGLE_REJECT},
  };
  ImageInfo check;
  GetImageInfo(&check, kCheckImage, 0);
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    // The cast drops the fraction before the row step is added, so rows stay exactly 25 apart: a
    // top of 100.5 gives 155, 180, 205 and 230.
    const double y = static_cast<std::int32_t>(top + kFirstRowY) + kRowStep * static_cast<double>(k);
    auto* box = new CheckBox;
    RegisterObject(box);
    box->Create(&check, rows[k].state != 0 ? 1 : 0);
    box->MoveTo(static_cast<std::int32_t>(left + kCheckX), y);
    box->SetZ(z + kRowDepth);
    background->AddChild(box, LINK_CONTENT);
    // OnEvent and Apply reach the box through this member.
    this->*rows[k].box = box;

    // The height follows the check image but is at least 1, so an image of height zero still asks
    // for a valid canvas.
    if (CanvasObject* label = CreateCanvas(kLabelWidth, std::max(check.height, 1), kColourKey)) {
      label->SetPenColor(0, 1.0);
      label->SetFont(12, 400, "宋体");
      label->DrawText(kLabelTextX, kLabelTextY, rows[k].label);
      label->MoveTo(background->GetX(), y);
      label->SetZ(z + kRowDepth);
      // Pressing the text flips the row's box.
      label->Subscribe(EV_LBUTTON_DOWN, MakeEvent(GetId(), rows[k].toggle, 0, 0));
      background->AddChild(label, LINK_CONTENT);
    }
  }

  // The x values are offsets from the background's left edge.
  const struct {
    const char* image;
    EventType click;
    double x;
  } buttons[] = {{"btn_gameset_ok", GAMESET_OK, 84}, {"btn_gameset_cancel", GAMESET_CANCEL, 176}};
  for (const auto& b : buttons) {
    ImageInfo image;
    GetImageInfo(&image, b.image, 0);
    auto* button = new Button;
    RegisterObject(button);
    const EventRecord click = MakeEvent(GetId(), b.click, 0, 0);
    button->Create(&image, &click, 0, kButtonSpriteFlags);
    button->SetSound(1, "SndTouchButton");
    button->SetSound(2, "SndHitButton");
    button->MoveTo(left + b.x, top + kButtonsY);
    button->SetZ(z + kButtonDepth);
    background->AddChild(button, LINK_CONTENT);
  }
  // Top-most with every part, above the table.
  background->SetTopMost();
  background->SetZ(kBoardDepth);
}

// ---- events -------------------------------------------------------------------------------------

std::uint32_t CGameSetBoard::OnEvent(const EventRecord& record) {
  switch (record.type) {
    case GAMESET_TOGGLE_SOUND: Flip(m_pChkSoundEffect); return 1;
    case GAMESET_TOGGLE_MUSIC: Flip(m_pChkMusic); return 1;
    case GAMESET_TOGGLE_REJECT: Flip(m_pChkRejectKanPaiAsk); return 1;
    case GAMESET_TOGGLE_FANYAN: Flip(m_pChkFanYan); return 1;
    // Apply runs first, so the new values are already stored when NotifyChanged is called.
    case GAMESET_OK:
      Apply();
      Hide();
      NotifyChanged();
      return 1;
    // Leaves without Apply, so settings_ and the game view are untouched.
    case GAMESET_CANCEL:
      Hide();
      NotifyChanged();
      return 1;
    default: return ContentWidget::OnEvent(record);
  }
}

// ---- applying -----------------------------------------------------------------------------------

void CGameSetBoard::Apply() {
  if (settings_) {
    settings_->nSoundEffect = StateOf(m_pChkSoundEffect);
    settings_->nMusic = StateOf(m_pChkMusic);
    settings_->nRejectKanPaiAsk = StateOf(m_pChkRejectKanPaiAsk);
    settings_->nFanYan = StateOf(m_pChkFanYan);
  }
  // Sent after the copy, as a direct call, so the view can read the new values at once. It is sent
  // even when settings_ is null.
  if (SceneObject* view = FindObjectByName(kMainGameName)) view->OnEvent(MakeEvent(0, CMD_GAMESET_APPLIED, 0, 0));
}
