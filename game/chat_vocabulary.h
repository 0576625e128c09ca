// The game's two fixed vocabularies: the chat-face marks a chat text may
// hold ("#" and two characters, 5 bytes of GBK; the face's animation is
// "qmf" and the two characters) and the quick voice phrases a player sends
// with one click (each also names its voice files). Both are constant
// arrays, read by index or from first to last, never changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t CHAT_FACE_COUNT = 77;
constexpr std::size_t CHAT_FACE_MARK_BYTES = 5;
constexpr std::size_t QUICK_VOICE_PHRASE_COUNT = 13;

extern const char* const ChatFaceNames[CHAT_FACE_COUNT];
extern const char* const QuickVoicePhrases[QUICK_VOICE_PHRASE_COUNT];

// The index of the face mark the text starts with; -1 when it starts with
// none (a "#" followed by anything else is plain text).
int MatchChatFace(std::string_view text);
// The quick voice phrase the text is, exactly (the table's own string, which
// also names its voice files); none for any other text.
const char* FindQuickVoicePhrase(std::string_view text);
// The face's animation name ("qmf" and the mark without its "#"); empty for
// an index outside the table.
std::string ChatFaceAnimation(int index);
