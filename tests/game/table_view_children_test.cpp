/*
 * Builds a table view on the scene fixture and checks what its construction leaves behind: buttons
 * with their wiring, and background pieces that wait hidden with their depths, layers or empty
 * card slots. The checks read the view's members directly. Where the phase matters, the test
 * writes it to the table record before NewSceneView, because the creation acts on it. The click
 * test takes another path: it makes its own buttons, sends mouse input through input_, lets the
 * engine tick, and looks for the result in the widget's list of heard events.
 */
#include <gtest/gtest.h>

#include "engine/core/object_transform.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "game/settings_board.h"
#include "table_scene_fixture.h"

namespace game_test {
namespace {

using TableViewChildrenTest = TableSceneTest;

TEST_F(TableViewChildrenTest, FourteenButtonsWithTheirEventsSoundsCursorsAndHitTests) {
  NewSceneView();
  const struct {
    const char* image;
    // A pointer to member lets one loop body reach a different field of the view in each row,
    // through view->*c.field.
    Button* CPeMkTableView::*field;
    EventType click;
    // Tells apart buttons that share an event type: 80000193 arrives with 1 from button_d, 2 from
    // button_jmd and 3 from button_xwz, so a wrong value would pass for another button's click.
    EventParam param1;
    bool hand, pixelHit;
    const char* press;
  } cases[] = {
      {"btn_埋底", &CPeMkTableView::m_pBtnMaiDi, 80000161, 0, true, true, "SndHitButton"},
      {"button_bj", &CPeMkTableView::m_pButtonBj, 80000192, 0, true, true, "SndHitButton"},
      {"button_jd", &CPeMkTableView::m_pButtonJd, 80000192, 1, true, true, "SndHitButton"},
      {"button_d", &CPeMkTableView::m_pButtonD, 80000193, 1, true, true, "SndHitButton"},
      {"button_jmd", &CPeMkTableView::m_pButtonJmd, 80000193, 2, true, true, "SndHitButton"},
      {"button_xwz", &CPeMkTableView::m_pButtonXwz, 80000193, 3, true, true, "SndHitButton"},
      {"btn_StartGame", &CPeMkTableView::m_pBtnStartGame, 80000004, 0, true, true, "SndHitButton"},
      {"btnThrow", &CPeMkTableView::m_pBtnThrow, 80000164, 0, true, true, "SndHitButton"},
      {"btnRemind", &CPeMkTableView::m_pBtnRemind, 80000165, 0, true, false, "SndHitButton"},
      {"btn_KanDi", &CPeMkTableView::m_pBtnKanDi, 80000171, 0, true, false, "Snd_HitCard"},
      {"btn_LastThrow", &CPeMkTableView::m_pBtnLastThrow, 80000172, 0, true, false, "Snd_HitCard"},
      {"btn_KanFen", &CPeMkTableView::m_pBtnKanFen, 80000173, 0, true, false, "Snd_HitCard"},
      {"btn_AutoPlay", &CPeMkTableView::m_pBtnAutoPlay, 80000174, 0, true, true, "SndHitButton"},
      {"btn_AskCardView", &CPeMkTableView::m_pBtnAskCardView, 80000166, 0, false, true, "SndHitButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    Button* button = view->*c.field;
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsShown());  // the phases show them
    // Clicks are addressed to the view itself, so its own event handling receives them.
    EXPECT_EQ(button->GetClickEvent().target, view->GetId());
    EXPECT_EQ(button->GetClickEvent().type, c.click);
    EXPECT_EQ(button->GetClickEvent().param1, c.param1);
    EXPECT_EQ(button->GetClickEvent().param2, 0u);
    EXPECT_EQ(button->UsesHandCursor() != 0, c.hand);
    EXPECT_EQ((button->GetSprite()->GetFlags() & OBJ_PIXEL_HIT) != 0, c.pixelHit);
    EXPECT_EQ(button->GetSound(1), "SndTouchButton");
    EXPECT_EQ(button->GetSound(2), c.press);
  }
  // The card table's buttons the game has no use for are not made.
  EXPECT_EQ(view->m_pBtnSetBottom, nullptr);
  EXPECT_EQ(view->m_pBtnExchange, nullptr);
  EXPECT_EQ(view->m_pBtnNotExchange, nullptr);
  EXPECT_EQ(view->m_pBtnCheckResult, nullptr);
}

TEST_F(TableViewChildrenTest, AClickOnATransparentCornerPressesOnlyAButtonWithoutThePixelTest) {
  // Buttons whose image is see-through everywhere: only the rectangle can be hit.
  AddImage("btnThrow_clear", 80, 30, 4, 100, 0x00000000);
  NewSceneView({0, 0, 640, 480});
  const struct {
    const char* what;
    std::uint32_t flags;
    bool clicks;
  } cases[] = {{"pixel hit test (btnThrow)", OBJ_PIXEL_HIT, false}, {"bounds (btnRemind)", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The click goes to widget_ instead of the view, so that its heard list can show whether type
    // 777 arrived. Both rows use the same picture and differ in the flags alone.
    Button* button = view->CreateButton("btnThrow_clear", MakeEvent(widget_->GetId(), 777, 0, 0), nullptr, 1, 0, c.flags);
    button->MoveTo(320, 240);
    button->Show();
    button->NotifyChanged();
    Tick();
    widget_->heard.clear();
    // The 80 by 30 picture is centred on (320, 240), so it spans x 280 to 360 and y 225 to 255.
    // The point (285, 228) lies 5 right of and 3 below its top-left corner: inside the rectangle,
    // but on a pixel with alpha 0.
    input_->OnMouseMove(285, 228, 0);
    input_->OnLButtonDown(285, 228, 0);
    input_->OnLButtonUp(285, 228, 0);
    Tick();
    Tick();
    bool clicked = false;
    for (const EventRecord& r : widget_->heard) clicked = clicked || r.type == 777;
    EXPECT_EQ(clicked, c.clicks);
    // The next row's button goes to the same spot, so this one must be out of the way before that
    // click.
    button->Hide();
    button->NotifyChanged();
    Tick();
  }
}

TEST_F(TableViewChildrenTest, BackgroundPiecesExistHiddenAtTheirDepths) {
  // A game runs, so no table reset follows the creation: the pieces as made.
  Table().play.dwStatus = PEMK_STATUS_THROWING;
  NewSceneView();
  ASSERT_NE(view->m_pScoreNumber, nullptr);
  // The cast checks the concrete type as well, and would give null for another kind of board.
  ASSERT_NE(dynamic_cast<CGameSetBoard*>(view->m_pSetBoard), nullptr);
  EXPECT_FALSE(view->m_pSetBoard->IsShown());
  ASSERT_NE(view->m_pTrumpChoiceTip, nullptr);
  EXPECT_EQ(view->m_pTrumpChoiceTip->GetZ(), 58990);
  EXPECT_FALSE(view->m_pTrumpChoiceTip->IsShown());
  const struct {
    const char* what;
    SpriteObject* sprite;
  } animations[] = {{"dun", view->m_pAnimDun}, {"sister pair", view->m_pAnimSisterPair}, {"mosquito", view->m_pAnimMosquito}};
  for (const auto& a : animations) {
    SCOPED_TRACE(a.what);
    ASSERT_NE(a.sprite, nullptr);
    EXPECT_FALSE(a.sprite->IsShown());
    EXPECT_EQ(a.sprite->GetWidth(), 120);
  }
  EXPECT_EQ(view->m_pAnimDun->GetLayer(), view->m_pAnimSisterPair->GetLayer());
  EXPECT_NE(view->m_pAnimDun->GetLayer(), view->m_pAnimMosquito->GetLayer());  // the first two are top-most
  // Both rows have kScoreRow slots, and -1 marks a slot that holds no card yet.
  for (std::int32_t i = 0; i < CPeMkTableView::kScoreRow; ++i) {
    EXPECT_EQ(view->m_pScoreCards[i]->m_nPlace, CP_SCORE_VIEW);
    EXPECT_EQ(view->m_pScoreCards[i]->m_nCardId, -1);
    EXPECT_EQ(view->m_apFlyingScoreCards[i]->m_nCardId, -1);
    EXPECT_FALSE(view->m_apFlyingScoreCards[i]->IsShown());
  }
}

}  // namespace
}  // namespace game_test
