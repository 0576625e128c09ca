// The speech bubble of the game's player board: a quick phrase of the seat's
// player shown for five seconds beside the board (the bubble itself is
// CChatBubble). The board makes, on the first line, one holder object that
// owns the bubble's canvases and face sprites, answers the bubble's
// questions (the table area, the seat) and hears its time-out.
#include <utility>

#include "engine/widgets/widget.h"
#include "game/pemk_player_board.h"

class CPeMkPlayerBoard::BubbleHolder : public Widget, public ChatBubbleHost {
 public:
  explicit BubbleHolder(CPeMkPlayerBoard& board) : board_(board) {}

  WidgetArea GetTableArea() override {
    const port::Rect r = board_.GetApp().GetTableRect();
    return WidgetArea{r.left, r.top, r.right, r.bottom};
  }
  std::int32_t GetSeat() override { return board_.m_nSeat; }
  std::uint32_t OnEvent(const EventRecord& record) override {
    if (bubble_.OnEvent(record)) return 1;
    return Widget::OnEvent(record);
  }
  CChatBubble& Bubble() { return bubble_; }

 private:
  CPeMkPlayerBoard& board_;
  CChatBubble bubble_{*this, *this};
};

CChatBubble* CPeMkPlayerBoard::FindChatBubble() const {
  if (!m_idBubbleHolder) return nullptr;
  auto* holder = dynamic_cast<BubbleHolder*>(FindObjectById(m_idBubbleHolder));
  return holder ? &holder->Bubble() : nullptr;
}

CChatBubble* CPeMkPlayerBoard::GetChatBubble() {
  if (CChatBubble* bubble = FindChatBubble()) return bubble;
  if (!IsRegistered()) return nullptr;
  auto* holder = new BubbleHolder(*this);
  RegisterObject(holder);
  if (!holder->IsRegistered()) {
    delete holder;
    return nullptr;
  }
  m_idBubbleHolder = holder->GetId();
  holder->Bubble().CreateParts();
  return &holder->Bubble();
}

void CPeMkPlayerBoard::ShowChatBubble(std::string text) {
  if (CChatBubble* bubble = GetChatBubble()) bubble->ShowChatBubble(std::move(text));
}

void CPeMkPlayerBoard::PlaceChatBubble() {
  if (CChatBubble* bubble = FindChatBubble()) bubble->PlaceChatBubble();
}

void CPeMkPlayerBoard::OnBubbleTimeout() {
  if (CChatBubble* bubble = FindChatBubble()) bubble->OnEvent(MakeEvent(GetId(), BOARD_EV_BUBBLE_TIMEOUT, 0, 0));
}
