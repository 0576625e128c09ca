// The records of the wire protocol and the functions that turn a message
// into a segment list and frames and back.
//
// On the wire (all integers 32-bit little-endian):
//   frame    = u32 L, KslFrameHeader (52 bytes), u32 n, n segment bytes;
//              L = 52 + 4 + n, 1 <= n <= segment limit (4000)
//   message  = KslMessageHeader (24 bytes), u32 data length d (signed), d bytes
//   segments = the encoded message cut into pieces, each u32 length + bytes
//   raw      = u32 n, n bytes (the first message of a connection, no frame)
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/ksl_buffer.h"
#include "platform/ksl_limits.h"

static_assert(std::endian::native == std::endian::little, "wire records are laid out little-endian");

// Frame kinds.
constexpr std::uint32_t KSL_FRAME_REQUEST = 1;  // a request or a notice
constexpr std::uint32_t KSL_FRAME_RESPONSE = 2;

// The largest segment; the segment limit of a socket never exceeds it.
constexpr std::size_t KSL_MAX_SEGMENT = 4000;

struct KslMessageHeader {
  std::uint32_t reserved0;    // 0
  std::uint32_t messageId;    // request id, notice id or response code
  std::uint32_t reserved[4];  // 0 in what we send; never read
};
static_assert(sizeof(KslMessageHeader) == 24, "message header is 24 bytes on the wire");

struct KslFrameHeader {
  std::uint32_t kind;            // KSL_FRAME_REQUEST or KSL_FRAME_RESPONSE
  std::uint32_t serial;          // per-connection frame counter, from 1
  std::uint32_t crcFlag;         // 1 when crc holds a CRC-32
  std::uint32_t crc;             // CRC-32 of the whole frame, computed with crcFlag and crc 0
  std::uint32_t reserved1[2];
  std::uint32_t requestId;       // per-connection message number, from 1
  std::uint32_t segmentIndex;    // 1, 2, 3 ...
  std::uint32_t lastSegment;     // 1 on the last segment of a message
  std::uint32_t reserved2;
  std::uint32_t responseWanted;  // 1 when the sender waits for a response
  std::uint32_t reserved3[2];
};
static_assert(sizeof(KslFrameHeader) == 52, "frame header is 52 bytes on the wire");

// Bytes of a frame after its length word when the segment is empty.
constexpr std::size_t KSL_FRAME_OVERHEAD = sizeof(KslFrameHeader) + 4;

// The routing record of a message. On the sending side the caller fills the
// socket handle and the response-wanted flag; on the receiving side it is
// built from the first segment's frame header and the socket's tag.
struct KslPacketInfo {
  std::int32_t socket;
  std::uint32_t requestId;
  std::uint32_t responseWanted;
  std::uint32_t tag;  // the connection tag of the socket object
  // 0 on the wire. In memory reserved[0] holds what a posted notice charged
  // to its connection's notice budget (ksl_notice_budget.h).
  std::uint32_t reserved[2];
};
static_assert(sizeof(KslPacketInfo) == 24, "packet info stands in front of the joined segments");

// A message in memory: its header, data length and owned data block (null
// when the length is 0). Requests, responses, notices and connection events
// are handed around as KslMessage.
struct KslMessage {
  KslMessageHeader header;
  std::uint32_t dataLength;
  std::uint8_t* data;
};

// Frees the data block and clears the pointer and length.
void KslMessage_Free(KslMessage* message);
// Copies header and length and duplicates the data block; the
// destination's previous data block is freed first.
void KslMessage_Copy(KslMessage* destination, const KslMessage* source);
// A data block of n bytes for a KslMessage (freed by KslMessage_Free).
std::uint8_t* KslMessage_AllocData(std::size_t n);
// Frees a data block taken out of a KslMessage (may be null).
void KslMessage_FreeData(std::uint8_t* data);

// Owning handles of heap records (as posted with WM_KSL_NOTIFY).
struct KslMessageDeleter {
  void operator()(KslMessage* message) const;
};
using KslMessagePtr = std::unique_ptr<KslMessage, KslMessageDeleter>;
// A packet info's deleter gives a posted notice's charge back, as
// KslFreeNotify does.
struct KslPacketInfoDeleter {
  void operator()(KslPacketInfo* info) const;
};
using KslPacketInfoPtr = std::unique_ptr<KslPacketInfo, KslPacketInfoDeleter>;
KslMessagePtr KslNewMessage();

// Frees the two heap blocks of a notice or connection event: the message's
// data, the message and the packet info (either may be null); a notice
// gives its charge back to its connection's notice budget.
void KslFreeNotify(KslPacketInfo* info, KslMessage* message);

// Lays out header, u32 data length and data behind what `out` holds.
void KslLayoutMessage(const KslMessage& message, CKslBuffer& out);

// Cuts bytes into a segment list: pieces of exactly `limit` bytes while more
// remain, then the rest. Answers the number of segments (0 for no bytes).
int KslComposeSegments(const std::uint8_t* bytes, std::size_t n, CKslBuffer& list, std::size_t limit);

// Joins a segment list back into bytes (appended to `joined`). Answers the
// number of segments, or 0 when a length exceeds the limit or the bytes
// that follow it (both logged). Up to 4 trailing bytes are ignored.
int PacketDecompose(const std::uint8_t* list, std::size_t n, CKslBuffer& joined, std::size_t limit);

// Builds one frame (length word, header, segment length, segment) into
// `out`. With crc the CRC-32 of the whole frame, taken with the CRC flag
// and CRC words 0, is stored and the flag set.
void KslBuildFrame(KslFrameHeader header, const std::uint8_t* segment, std::size_t n, bool crc, CKslBuffer& out);

// Builds a raw message: u32 n and the bytes.
void KslBuildRaw(const void* bytes, std::size_t n, CKslBuffer& out);

// Unpacks the joined bytes of one message (a KslPacketInfo followed by the
// segment list): joins the segments, decodes them with the packet codec and
// reads the message. On success both new records are handed out; on any
// failure (logged) nothing is. A compression envelope may inflate to at
// most messageLimit bytes.
bool KslUnpackMessage(const std::uint8_t* joined, std::size_t size, KslPacketInfoPtr& info, KslMessagePtr& message,
                      const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                      std::uint32_t compressionFlags, std::size_t segmentLimit,
                      std::size_t messageLimit = KSL_DEFAULT_MESSAGE_LIMIT);
