// The quick voice: a seated player's chat line is said in the player's voice
// when it is one of the game's quick phrases, and shown in the speech bubble
// of the player's board. The sender's record may silence it.
//
// Sections: reading the record / the view's handler.
#include "game/quick_voice.h"

#include "frame/notice_body.h"
#include "game/chat_vocabulary.h"
#include "game/pemk_player_board.h"
#include "game/pemk_table_view.h"
#include "platform/platform_records.h"

namespace {

// The line end the cut drops.
constexpr std::size_t kLineEndBytes = 2;

}  // namespace

// ---- reading the record -------------------------------------------------------------------------

std::optional<QuickVoiceLine> ReadQuickVoiceLine(const void* record, std::int32_t length) {
  if (!record || length <= 0) return std::nullopt;
  const NoticeBody body(record, static_cast<std::size_t>(length));
  if (!body.Has(0, QUICK_VOICE_KIND_AT + 4) || body.Word(QUICK_VOICE_KIND_AT) != QUICK_VOICE_KIND_CHAT) return std::nullopt;
  std::string text = body.Text(QUICK_VOICE_TEXT_AT, QUICK_VOICE_TEXT_FIELD);
  if (const std::size_t mark = text.find('>'); mark != std::string::npos) text.erase(0, mark + 1);
  if (text.size() <= kLineEndBytes) return std::nullopt;
  text.resize(text.size() - kLineEndBytes);
  return QuickVoiceLine{body.Word(0), std::move(text)};
}

// ---- the view's handler -------------------------------------------------------------------------

void CPeMkTableView::OnQuickVoice(const void* record, std::int32_t length) {
  const std::optional<QuickVoiceLine> line = ReadQuickVoiceLine(record, length);
  if (!line) return;
  const UserInfo* user = GetApp().FindUserInfo(line->userId);
  // Word 148 of the sender's record silences the player's quick phrases.
  if (!user || user->lookOn != 0) return;
  const std::int32_t chair = GetApp().GetUserChairNO(line->userId);
  // Only a phrase of the game's own table names a voice file.
  if (const char* phrase = FindQuickVoicePhrase(line->text)) PlayVoice(chair, phrase);
  if (CPeMkPlayerBoard* board = GameBoardOfChair(chair)) board->ShowChatBubble(line->text);
}
