// The throw's sound and word, and the view's two voice operations.
//
// Sections: words / the view's voice.
#include "game/throw_voices.h"

#include <cstdio>

#include "cardtable/card_game_app.h"
#include "cardtable/card_table_host.h"
#include "game/game_settings.h"
#include "game/pemk_table_view.h"
#include "platform/platform_records.h"
#include "rules/pemk_cards.h"
#include "rules/pemk_records.h"

// ---- words --------------------------------------------------------------------------------------

const char* ThrowSoundName(std::int32_t kind) {
  return kind == SHAPE_FOUR_PAIRS || kind == SHAPE_TRUMP_FOUR_PAIRS ? "Snd_abt2" : "Snd_Throw";
}

// The shape decides first: the larger shapes have one fixed word whatever their cards, and only a
// single or a pair goes on to be named by its first card.
std::string ThrowVoiceWord(std::int32_t kind, std::int32_t first, bool trumpLead) {
  switch (kind) {
    case SHAPE_FOUR_PAIRS:
    case SHAPE_TRUMP_FOUR_PAIRS: return "八张";
    case SHAPE_FOUR_SUITS:
    case SHAPE_TRUMP_FOUR_SUITS: return "敦";
    case SHAPE_FOUR_SUITS_RUN:
    case SHAPE_TRUMP_FOUR_SUITS_RUN: return "姊妹墩";
    case SHAPE_PAIR_RUN: return "姊妹对";
    case SHAPE_STRAIGHT: return "小蚊子";
    case SHAPE_SINGLE:
    case SHAPE_PAIR: break;
    default: return {};
  }
  // A throw without cards arrives here with -1 and gets no word, so the rank and suit lookups
  // below see card ids of the game only.
  if (!IsValidCardId(first)) return {};
  const bool pair = kind == SHAPE_PAIR;
  // Tested before the jokers, so a joker led as trump says this word and not its own name. A pair
  // ignores trumpLead.
  if (!pair && trumpLead) return "调主";
  const std::int32_t rank = PeMkCardRank(first, 0);
  if (PeMkCardSuit(first, 0) == PEMK_JOKER_SUIT) return std::string(pair ? "对" : "") + (rank == 2 ? "大王" : "小王");
  // Ranks count from 0: rank 9 gives "10" for a single and "对10" for a pair. In UTF-8 the prefix
  // takes three bytes, so even the longest int fits in 16 with its terminator.
  char word[16];
  std::snprintf(word, sizeof word, pair ? "对%d" : "%d", static_cast<int>(rank + 1));
  return word;
}

std::string VoiceFileName(const char* word, bool female) {
  return std::string(female ? "woman_" : "man_") + (word ? word : "") + ".ogg";
}

// ---- the view's voice ---------------------------------------------------------------------------

void CPeMkTableView::PlayThrowVoice(const CardsThrow* record) {
  if (!record) return;
  const std::int32_t kind = record->block.nShape;
  // Played before the dialect setting is read, so switching the voice off leaves the throw's own
  // sound.
  PlaySound(ThrowSoundName(kind), 1, nullptr);
  if (!IsDialectVoiceOn()) return;
  const std::int32_t first = record->block.nCount > 0 ? record->block.nCards[0] : -1;
  // Only the trick's first throw can lead trump. The id is checked before its display key is
  // compared, since first is -1 for an empty throw.
  const bool trumpLead = record->nThrowIndex == 0 && IsValidCardId(first) && GetCardDisplayKey(first) > PEMK_TRUMP_STRENGTH;
  const std::string word = ThrowVoiceWord(kind, first, trumpLead);
  if (!word.empty()) PlayVoice(record->nChairNO, word.c_str());
}

void CPeMkTableView::PlayVoice(std::int32_t chair, const char* word) {
  if (!IsValidChair(chair) || !word) return;
  PlaySound(VoiceFileName(word, IsFemaleChair(chair)).c_str(), 1, nullptr);
}

std::int32_t CPeMkTableView::IsDialectVoiceOn() {
  const PeMkGameSet* set = GetGameSet();
  return set && set->nFanYan ? 1 : 0;
}

bool CPeMkTableView::IsFemaleChair(std::int32_t chair) const {
  auto* host = dynamic_cast<CAppTableHost*>(&GetApp());
  // Without a table host, a player record or a user id the answer is false, so PlayVoice falls
  // back to the male file.
  const UserInfo* user = host ? host->app().Tables().Player(chair) : nullptr;
  return user && user->userId != 0 && user->words[0] != 0;
}
