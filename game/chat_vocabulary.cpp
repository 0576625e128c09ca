/*
 * Holds the face marks and quick phrases as fixed tables and looks them up by plain linear search,
 * comparing bytes, with a mark's position in its table serving as its index.
 */
#include "game/chat_vocabulary.h"

// The strings must be compiled as GBK, where a mark has 5 bytes; in UTF-8 it would have 7 and the
// 5-byte head in MatchChatFace would equal none. CHAT_FACE_COUNT must match the entries, since a
// missing one would be a null pointer.
const char* const ChatFaceNames[CHAT_FACE_COUNT] = {
    "#嗯哈", "#白眼", "#坏笑", "#抽烟", "#呲牙", "#大哭", "#调皮", "#发怒", "#飞吻", "#流汗", "#惊吓", "#囧囧",
    "#耍酷", "#犯困", "#鼻血", "#拍砖", "#爱钱", "#好色", "#好衰", "#呕吐", "#微笑", "#委屈", "#疑问", "#头晕",
    "#再见", "#安静", "#鄙视", "#害羞", "#魂魄", "#加油", "#抠鼻", "#佩服", "#睡觉", "#捂耳", "#邪恶", "#不行",
    "#好的", "#爱心", "#安慰", "#抱歉", "#闭嘴", "#便便", "#财神", "#打牌", "#大兵", "#呆住", "#电话", "#凋谢",
    "#恭喜", "#鼓掌", "#胡牌", "#饥饿", "#惊愕", "#礼物", "#没钱", "#玫瑰", "#敲打", "#庆祝", "#弱小", "#生病",
    "#生气", "#胜利", "#时间", "#太阳", "#偷笑", "#投降", "#握手", "#无聊", "#无奈", "#羡慕", "#心碎", "#摇头",
    "#有钱", "#月亮", "#炸弹", "#咒骂", "#猪头"};

const char* const QuickVoicePhrases[QUICK_VOICE_PHRASE_COUNT] = {
    "哎哟，毁了毁了，我的娘咧",
    "哎哟，你打的牌这么好啊",
    "和你合作实在是太好了",
    "快点出牌，和你打个牌真墨迹",
    "木治了，倒血霉咧",
    "你的牌忒厉害咧，一下子都给刮净咧",
    "你都拽牌吧，你白吊打啦",
    "你会出牌吧，人家出的么你不知道么",
    "你这把别想拿分了",
    "你这牌打臭了",
    "我联邦怎么是这户的呢",
    "抓紧出牌，这把打秃了",
    "最后出这个吧，爱咋咋的吧",
};

int MatchChatFace(std::string_view text) {
  if (text.size() < CHAT_FACE_MARK_BYTES || text[0] != '#') return -1;
  const std::string_view head = text.substr(0, CHAT_FACE_MARK_BYTES);
  for (std::size_t i = 0; i < CHAT_FACE_COUNT; ++i)
    if (head == ChatFaceNames[i]) return static_cast<int>(i);
  return -1;
}

const char* FindQuickVoicePhrase(std::string_view text) {
  for (const char* phrase : QuickVoicePhrases)
    if (text == phrase) return phrase;
  return nullptr;
}

std::string ChatFaceAnimation(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= CHAT_FACE_COUNT) return {};
  // The + 1 steps over the "#", so "#微笑" gives "qmf微笑".
  return std::string("qmf") + (ChatFaceNames[index] + 1);
}
