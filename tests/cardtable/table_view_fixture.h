// The table view on the headless widget engine: a host with fixed answers,
// a game-data copy with settable status, and every skin image the view
// builds from (distinct sizes, so positions tell the objects apart).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cardtable/card_table_view.h"
#include "engine/widgets/button.h"
#include "port/message_box.h"
#include "tests/cardtable/fake_game_data.h"
#include "tests/cardtable/fake_table_host.h"
#include "rules/card_records.h"
#include "rules/game_data_base.h"
#include "tests/cardtable/card_fixture.h"

namespace cardtable_test {

class TableViewTest : public CardTableTest {
 protected:
  TableViewTest() {
    AddImage("bit_BkgPattern", 64, 64);
    AddImage("slogan", 260, 26);
    AddImage("waitsolo", 220, 40, 8);
    AddImage("digit_Clock", 12, 20, 10);
    AddImage("digit_Pen", 10, 16, 12);
    AddImage("digit_Pen2", 10, 16, 10);
    AddImage("animation_shuffle", 160, 110, 4);
    AddImage("放大版_animation_shuffle", 220, 150, 4);
    AddImage("animation_Ready", 60, 20, 4);
    AddImage("btn_StartGame", 96, 36, 4);
    for (const char* name : {"btnSetBottom", "btnExchange", "btnNotExchange", "btnThrow", "btnRemind"})
      AddImage(name, 80, 30, 4);
    for (const char* name : {"btn_KanDi", "btn_LastThrow", "btn_KanFen", "btn_AutoPlay", "btn_CheckResult",
                             "btn_AskCardView"})
      AddImage(name, 60, 24, 4);
    AddImage("figure5_3", CPlayerBoard::kFigureWidth, CPlayerBoard::kFigureHeight);
    AddImage("figure5_1", 16, 16);
  }
  // Registers the view (it builds its scene) and gives it the area.
  CCardTableView* NewView(const WidgetArea& area) {
    view_ = Register(new CCardTableView(host_));
    view_->SetArea(area);
    return view_;
  }
  // Puts cards of the chair into its hand: ids in pool order, index i.
  void Deal(std::int32_t chair, std::initializer_list<std::int32_t> ids, std::int32_t firstObject = 0) {
    std::int32_t i = 0;
    for (std::int32_t id : ids) {
      CCardGroup* card = view_->m_pCards[firstObject + i];
      card->m_nChair = chair;
      card->m_nPlace = CP_HAND;
      card->m_nIndex = i;
      card->m_nCardId = id;
      card->m_bFaceUp = 0;
      card->m_bRaised = 0;
      ++i;
    }
  }

  FakeTableHost host_;
  CCardTableView* view_ = nullptr;
  std::vector<std::string> boxes_;
  port::HeadlessMessageBox boxService_{[this](const port::MessageBoxRequest& r) { boxes_.push_back(r.text); }};
  port::ScopedMessageBox boxScope_{boxService_};
};

}  // namespace cardtable_test
