// CPeMkTableView's children: the game's fourteen buttons, and the game's
// part of the background (the trick points, the settings board, the
// trump-choice tip and the three shape animations); the settings and match
// answers the children read.
//
// Sections: buttons / background / what the children read.
#include "cardtable/card_table_host.h"
#include "engine/core/object_transform.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "game/pemk_app.h"
#include "game/pemk_table_view.h"
#include "game/settings_board.h"

namespace {

struct GameButton {
  const char* image;
  Button* CPeMkTableView::*field;
  EventType click;
  EventParam param1;
  bool handCursor;
  bool pixelHit;      // clicks only on the image's opaque pixels
  const char* press;  // the press sound in place of the table's, or none
};

// In the order they are made.
const GameButton kGameButtons[] = {
    {"btn_埋底", &CPeMkTableView::m_pBtnMaiDi, 80000161, 0, true, true, nullptr},
    {"button_bj", &CPeMkTableView::m_pButtonBj, 80000192, 0, true, true, nullptr},
    {"button_jd", &CPeMkTableView::m_pButtonJd, 80000192, 1, true, true, nullptr},
    {"button_d", &CPeMkTableView::m_pButtonD, 80000193, 1, true, true, nullptr},
    {"button_jmd", &CPeMkTableView::m_pButtonJmd, 80000193, 2, true, true, nullptr},
    {"button_xwz", &CPeMkTableView::m_pButtonXwz, 80000193, 3, true, true, nullptr},
    {"btn_StartGame", &CPeMkTableView::m_pBtnStartGame, 80000004, 0, true, true, nullptr},
    {"btnThrow", &CPeMkTableView::m_pBtnThrow, 80000164, 0, true, true, nullptr},
    {"btnRemind", &CPeMkTableView::m_pBtnRemind, 80000165, 0, true, false, nullptr},
    {"btn_KanDi", &CPeMkTableView::m_pBtnKanDi, 80000171, 0, true, false, "Snd_HitCard"},
    {"btn_LastThrow", &CPeMkTableView::m_pBtnLastThrow, 80000172, 0, true, false, "Snd_HitCard"},
    {"btn_KanFen", &CPeMkTableView::m_pBtnKanFen, 80000173, 0, true, false, "Snd_HitCard"},
    {"btn_AutoPlay", &CPeMkTableView::m_pBtnAutoPlay, 80000174, 0, true, true, nullptr},
    {"btn_AskCardView", &CPeMkTableView::m_pBtnAskCardView, 80000166, 0, false, true, nullptr},
};

constexpr double kTrumpTipDepth = 58990;
constexpr double kShapeAnimDepth = 52000;

// A hidden sprite of the image at its size and the depth; none when the
// skin lacks the image.
SpriteObject* ShapeSprite(Widget& owner, const char* name, double depth, bool topMost) {
  ImageInfo image;
  owner.GetImageInfo(&image, name, 0);
  if (image.width == 0 || image.height == 0) return nullptr;
  SpriteObject* sprite = owner.CreateSprite(&image);
  if (!sprite) return nullptr;
  if (topMost) sprite->SetTopMost();
  sprite->SetZ(depth);
  sprite->Hide();
  return sprite;
}

}  // namespace

// ---- buttons ------------------------------------------------------------------------------------

// The generic buttons "btnSetBottom", "btnExchange", "btnNotExchange" and
// "btn_CheckResult" are not made: their fields stay empty.
void CPeMkTableView::CreateButtons() {
  for (const GameButton& b : kGameButtons) {
    Button* button = CreateButton(b.image, MakeEvent(GetId(), b.click, b.param1, 0), nullptr, b.handCursor ? 1 : 0, 0,
                                  b.pixelHit ? OBJ_PIXEL_HIT : 0);
    if (button && b.press) button->SetSound(2, b.press);
    this->*b.field = button;
  }
}

// ---- background ---------------------------------------------------------------------------------

void CPeMkTableView::CreateBackground() {
  CCardTableView::CreateBackground();
  m_pScoreNumber = new ImageNumber;
  RegisterObject(m_pScoreNumber);
  m_pScoreNumber->Create("digitScore", IMGTEXT_ALIGN_RIGHT);
  m_pScoreNumber->NotifyChanged();

  auto* board = new CGameSetBoard(GetGameSet());
  RegisterObject(board);
  m_pSetBoard = board;

  ImageInfo tip;
  GetImageInfo(&tip, "请选择花色，进行亮牌", 0);
  m_pTrumpChoiceTip = CreateSprite(&tip);
  if (m_pTrumpChoiceTip) {
    m_pTrumpChoiceTip->SetZ(kTrumpTipDepth);
    m_pTrumpChoiceTip->Hide();
  }
  m_pAnimDun = ShapeSprite(*this, "墩动画", kShapeAnimDepth, true);
  m_pAnimSisterPair = ShapeSprite(*this, "姊妹对动画", kShapeAnimDepth, true);
  m_pAnimMosquito = ShapeSprite(*this, "蚊子动画", kShapeAnimDepth, false);
}

// ---- what the children read ---------------------------------------------------------------------

PeMkGameSet* CPeMkTableView::GetGameSet() {
  auto* host = dynamic_cast<CAppTableHost*>(&GetApp());
  auto* app = host ? dynamic_cast<CPeMkApp*>(&host->app()) : nullptr;
  return app ? &app->m_GameSet : nullptr;
}

std::int32_t CPeMkTableView::GetMatchChairValue(std::int32_t chair) const {
  auto* host = dynamic_cast<CAppTableHost*>(&GetApp());
  return host ? host->app().Tables().GetMatchChairValue(chair) : -1;
}

bool CPeMkTableView::GetMatchEntry(std::int32_t chair, BoardMatch& out) const {
  if (!IsMatch()) return false;
  const std::int32_t badge = GetMatchChairValue(chair);
  if (badge < 0) return false;
  out.badge = badge;
  return true;
}
