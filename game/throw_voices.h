// The sound and the spoken word of a shown throw. Every throw sounds (four
// pairs their own sound); with the dialect voice on, singles, pairs, runs
// and sets also say their word ("姊妹对", "调主", "对大王", "14" ...) in a
// female or male voice. The words come only from this fixed choice; the
// quick phrases of the chat reuse the file-name rule.
#pragma once

#include <cstdint>
#include <string>

// The throw's sound: "Snd_abt2" for four pairs, else "Snd_Throw".
const char* ThrowSoundName(std::int32_t kind);

// The word of a throw of the kind whose first card is `first`; `trumpLead`
// marks a single that leads the trick with a trump. Empty: no word (a
// discard, an unknown kind, or a card that is no card of the game).
std::string ThrowVoiceWord(std::int32_t kind, std::int32_t first, bool trumpLead);

// The voice file of a word: "woman_<word>.ogg" or "man_<word>.ogg".
std::string VoiceFileName(const char* word, bool female);
