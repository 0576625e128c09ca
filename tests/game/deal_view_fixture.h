// The game's table view on the headless widget engine with the game's own
// data, as the deal and the trump show see it: a view that records its
// sounds, its game messages and the calls it makes into the operations of
// the table's other groups (which do nothing here), and the skin images of
// the trump frame, the base panel and the in-game buttons.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"
#include "tests/cardtable/table_view_fixture.h"

namespace game_test {

class DealTableHost : public cardtable_test::FakeTableHost {
 public:
  CGameDataBase* GetGameData() override { return &pemk; }
  CPeMkGameData pemk;
};

class RecordingDealView : public CPeMkTableView {
 public:
  using CPeMkTableView::CPeMkTableView;
  struct Message {
    std::int32_t id;
    std::vector<std::uint8_t> payload;
  };

  std::uint32_t OnEvent(const EventRecord& record) override {
    if (record.type == kShowTrumpBoxEvent || record.type == 80000124) Add("event " + std::to_string(record.type));
    return CPeMkTableView::OnEvent(record);
  }
  void PlaySound(const char* name, std::int32_t, const EventRecord*) override { sounds.emplace_back(name); }
  void FreeSound(const char* name) override { freed.emplace_back(name); }
  // The panel's level digits and card corners asked for, "name:frame".
  ImageInfo* GetImageInfo(ImageInfo* out, const char* name, std::int32_t frame) override {
    const std::string n = name;
    if (n.rfind("左上角_庄_数字", 0) == 0 || n == "牌角") images.push_back(n + ":" + std::to_string(frame));
    return CPeMkTableView::GetImageInfo(out, name, frame);
  }
  std::int32_t SendGameMessage(std::int32_t id, std::int32_t length, const void* payload, std::int32_t) override {
    const auto* p = static_cast<const std::uint8_t*>(payload);
    messages.push_back({id, std::vector<std::uint8_t>(p, p + length)});
    return relay ? relay(messages.back()) : 10;
  }
  // The other groups' operations: recorded only.
  void RelayoutHand(std::int32_t chair) override { Add("RelayoutHand " + std::to_string(chair)); }
  void ArrangeHandTrumpFirst() override { Add("ArrangeHandTrumpFirst"); }
  void RequestCardSync() override { Add("RequestCardSync"); }
  void HideActionControls() override { Add("HideActionControls"); }
  void ShowShapeButtons() override { Add("ShowShapeButtons"); }
  void UpdateShapeButtons() override { Add("UpdateShapeButtons"); }
  void UpdateActionButtons() override { Add("UpdateActionButtons"); }
  void ShowStatusTip() override { Add("ShowStatusTip"); }
  void ShowBankerMarks() override { Add("ShowBankerMarks"); }
  void TakeBottomIntoHand() override { Add("TakeBottomIntoHand"); }
  void ClearTrick(std::int32_t chair) override { Add("ClearTrick " + std::to_string(chair)); }

  // The recorded calls, forgotten afterwards.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  std::int32_t Count(const std::string& name) const {
    std::int32_t n = 0;
    for (const std::string& s : sounds) n += s == name ? 1 : 0;
    return n;
  }

  std::vector<std::string> sounds, freed, calls, images;
  std::vector<Message> messages;
  // Where the game messages go besides the record (none: answered 10).
  std::function<std::int32_t(const Message&)> relay;

 private:
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

class DealViewTest : public cardtable_test::TableViewTest {
 protected:
  DealViewTest() {
    AddImage("btn_埋底", 70, 30, 4);
    AddImage(CPeMkCardGroup::kMarkImage, 12, 12);
    for (const char* name : {"定主黑桃", "定主红桃", "定主草花", "定主方块"}) AddImage(name, 40, 30, 4);
    AddImage("定主框_left", 12, 60, 1, 100, 0xFF112233);
    AddImage("定主框_middle", 10, 60, 1, 100, 0xFF445566);
    AddImage("定主框_right", 12, 60, 1, 100, 0xFF778899);
    for (const char* name : {"button_d", "button_jmd", "button_xwz"}) AddImage(name, 60, 24, 4);
  }
  // The view for chair `own` (an onlooker of it with lookOn) on a 1000 x 600
  // table at (10, 20).
  RecordingDealView* NewDealView(std::int32_t own = 2, bool lookOn = false) {
    host.ownChair = own;
    host.lookOn = lookOn;
    InitTableData(&Table());
    view = Register(new RecordingDealView(host));
    view->SetArea({10, 20, 1010, 620});
    view_ = view;
    view->calls.clear();
    return view;
  }
  TableData& Table() { return host.pemk.GetTableData(); }
  // Runs the engine for `ms` milliseconds in ticks of 10.
  void Run(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 10) Tick(10);
  }

  DealTableHost host;
  RecordingDealView* view = nullptr;
};

}  // namespace game_test
