// Builders shared by the wire protocol tests: messages, encoded messages
// and frames as a peer would send them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ksl_buffer.h"
#include "platform/ksl_codec.h"
#include "platform/ksl_socket.h"
#include "platform/ksl_wire.h"
#include "port/message_queue.h"

namespace wire_test {

using Bytes = std::vector<std::uint8_t>;

// Sixteen bytes make the 128-bit key that Encode names to the codec. It is the default of Encode
// and MessageFrames, so the receiving side of a test must be given the same bytes to decode.
inline const std::uint8_t kKey[16] = {0x3A, 0x91, 0x07, 0xC4, 0x5E, 0x22, 0xB8, 0x6D,
                                      0xF0, 0x13, 0x9C, 0x41, 0x7A, 0xE5, 0x28, 0xD6};

// The settings of the game connection: AES-128, no compression.
constexpr std::uint32_t kGameCipher = KSL_CODEC_AES;
constexpr std::uint32_t kGameCompression = 0;

inline Bytes ToBytes(const CKslBuffer& b) { return Bytes(b.GetData(), b.GetData() + b.GetSize()); }
inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Copies through memcpy because `at` may be unaligned. The value is in the machine's byte order,
// and the caller must see to it that four bytes exist from `at` on.
inline std::uint32_t U32At(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Overwrites four bytes in place and never grows the buffer, so `at` + 4 must not exceed its size.
inline void PutU32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Repeatable filler: the same seed gives the same bytes. Each byte is taken from bits 16 to 23,
// since the low bits of such a generator repeat quickly. Seed 1 becomes 0x41C67EA6, so the first
// byte is 0xC6.
inline Bytes Pattern(std::size_t n, std::uint32_t seed = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    b[i] = static_cast<std::uint8_t>(seed >> 16);
  }
  return b;
}

// A KslMessage that frees its data.
class OwnedMessage {
 public:
  OwnedMessage() : m_{} {}
  OwnedMessage(std::uint32_t id, const Bytes& data) : m_{} {
    m_.header.messageId = id;
    m_.dataLength = static_cast<std::uint32_t>(data.size());
    m_.data = KslMessage_AllocData(data.size());
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!data.empty()) std::memcpy(m_.data, data.data(), data.size());
  }
  ~OwnedMessage() { KslMessage_Free(&m_); }
  // Two copies would free the same data block, so copying is ruled out.
  OwnedMessage(const OwnedMessage&) = delete;
  OwnedMessage& operator=(const OwnedMessage&) = delete;

  KslMessage* get() { return &m_; }
  const KslMessage& operator*() const { return m_; }
  Bytes data() const { return m_.data ? Bytes(m_.data, m_.data + m_.dataLength) : Bytes(); }

 private:
  KslMessage m_;
};

// The encoded bytes of a message, as they are cut into segments.
inline Bytes Encode(const KslMessage& message, std::uint32_t cipher = kGameCipher,
                    std::uint32_t compression = kGameCompression, const std::uint8_t* key = kKey) {
  // The layout must come first: the codec then turns the plain bytes into the encoded ones in the
  // same buffer.
  CKslBuffer b;
  KslLayoutMessage(message, b);
  CPacketCodec codec(key, 128, cipher, compression);
  codec.Process(b, KSL_CODEC_MODE_ENCODE);
  return ToBytes(b);
}

// The defaults describe a whole request in one segment: segment numbers start at 1, and the first
// is also the last.
struct FrameSpec {
  std::uint32_t kind = KSL_FRAME_REQUEST;
  std::uint32_t requestId = 1;
  std::uint32_t index = 1;
  bool last = true;
  bool wanted = false;
  bool crc = true;
  std::uint32_t serial = 1;
};

inline Bytes Frame(const FrameSpec& s, const Bytes& segment) {
  KslFrameHeader h{};
  h.kind = s.kind;
  h.serial = s.serial;
  h.requestId = s.requestId;
  h.segmentIndex = s.index;
  h.lastSegment = s.last ? 1 : 0;
  h.responseWanted = s.wanted ? 1 : 0;
  CKslBuffer out;
  KslBuildFrame(h, segment.data(), segment.size(), s.crc, out);
  return ToBytes(out);
}

// Every frame of one message: the encoded bytes cut at `limit`.
inline Bytes MessageFrames(std::uint32_t kind, std::uint32_t requestId, const KslMessage& message,
                           bool wanted = false, std::size_t limit = KSL_MAX_SEGMENT, const std::uint8_t* key = kKey,
                           std::uint32_t compression = kGameCompression) {
  Bytes encoded = Encode(message, kGameCipher, compression, key);
  Bytes all;
  // Rounds up, so a remainder gets a frame of its own: 2500 bytes at a limit of 1000 give 3 frames
  // of 1000, 1000 and 500. The limit must not be zero.
  std::size_t count = (encoded.size() + limit - 1) / limit;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t from = i * limit;
    std::size_t n = std::min(limit, encoded.size() - from);
    // Serial and segment number both run from 1 in each call, and the last-segment mark is set on
    // the final frame alone.
    FrameSpec s{kind, requestId, static_cast<std::uint32_t>(i + 1), i + 1 == count, wanted, true,
                static_cast<std::uint32_t>(i + 1)};
    Bytes f = Frame(s, Bytes(encoded.begin() + from, encoded.begin() + from + n));
    all.insert(all.end(), f.begin(), f.end());
  }
  return all;
}

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A notice or connection event taken from an owner's queue.
struct Notify {
  KslPacketInfo info;
  std::uint32_t messageId;
  Bytes data;
};

// Takes the next WM_KSL_NOTIFY within the time and frees its blocks.
inline bool TakeNotify(port::MessageReceiver& owner, Notify& out, std::uint32_t timeoutMs = 5000) {
  port::QueuedMessage q;
  // A message of another kind gives false just as a timeout does, and `out` is then left as it
  // was.
  if (!owner.Get(q, timeoutMs) || q.message != WM_KSL_NOTIFY) return false;
  auto* info = reinterpret_cast<KslPacketInfo*>(q.wParam);
  auto* message = reinterpret_cast<KslMessage*>(q.lParam);
  // Everything is copied out before KslFreeNotify, because both pointers are dead after it.
  out.info = *info;
  out.messageId = message->header.messageId;
  out.data = message->data ? Bytes(message->data, message->data + message->dataLength) : Bytes();
  KslFreeNotify(info, message);
  return true;
}

// Closes an owner's queue and frees what is left in it.
inline void FreeLeftNotifies(port::MessageReceiver& owner) {
  // The messages carry their blocks as bare pointers, so dropping the queue alone would leak them.
  for (const port::QueuedMessage& q : owner.Close())
    if (q.message == WM_KSL_NOTIFY)
      KslFreeNotify(reinterpret_cast<KslPacketInfo*>(q.wParam), reinterpret_cast<KslMessage*>(q.lParam));
}

}  // namespace wire_test
