/*
 * Turns messages into length-prefixed segments and framed bytes, and joined segments back into
 * messages. Sending uses KslLayoutMessage, KslComposeSegments and KslBuildFrame; KslUnpackMessage
 * undoes layout and cutting with PacketDecompose and the packet codec. While unpacking, heap
 * records sit in owning handles whose deleters free them, so an early return leaks nothing.
 */
#include "platform/ksl_wire.h"

#include <cstring>

#include "platform/ksl_codec.h"
#include "platform/ksl_crc32.h"
#include "platform/ksl_log.h"
#include "platform/ksl_notice_budget.h"

namespace {

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void AppendU32(CKslBuffer& out, std::uint32_t v) { out.Append(&v, 4); }

}  // namespace

std::uint8_t* KslMessage_AllocData(std::size_t n) { return n ? new std::uint8_t[n] : nullptr; }

void KslMessage_FreeData(std::uint8_t* data) { delete[] data; }

void KslMessage_Free(KslMessage* message) {
  if (!message) return;
  delete[] message->data;
  message->data = nullptr;
  message->dataLength = 0;
}

void KslMessage_Copy(KslMessage* destination, const KslMessage* source) {
  // Without this test, copying a record onto itself would free the data before it is read.
  if (destination == source) return;
  // The destination must already be initialised, since its data pointer is deleted here.
  KslMessage_Free(destination);
  destination->header = source->header;
  // A null block counts as length 0 whatever dataLength says, so the two fields of the copy agree.
  destination->dataLength = source->data ? source->dataLength : 0;
  destination->data = KslMessage_AllocData(destination->dataLength);
  if (destination->dataLength) std::memcpy(destination->data, source->data, destination->dataLength);
}

void KslMessageDeleter::operator()(KslMessage* message) const {
  KslMessage_Free(message);
  delete message;
}

KslMessagePtr KslNewMessage() { return KslMessagePtr(new KslMessage{}); }

void KslPacketInfoDeleter::operator()(KslPacketInfo* info) const {
  // The notice's charge is kept in the record itself, so it is given back before the delete.
  if (info) KslReleaseNotice(*info);
  delete info;
}

void KslFreeNotify(KslPacketInfo* info, KslMessage* message) {
  KslPacketInfoDeleter()(info);
  KslMessageDeleter()(message);
}

void KslLayoutMessage(const KslMessage& message, CKslBuffer& out) {
  std::uint32_t length = message.data ? message.dataLength : 0;
  out.Append(&message.header, sizeof message.header);
  AppendU32(out, length);
  if (length) out.Append(message.data, length);
}

int KslComposeSegments(const std::uint8_t* bytes, std::size_t n, CKslBuffer& list, std::size_t limit) {
  if (limit == 0 || limit > KSL_MAX_SEGMENT) limit = KSL_MAX_SEGMENT;
  int count = 0;
  while (n > 0) {
    // With 9000 bytes and a limit of 4000 the pieces are 4000, 4000 and 1000; 8000 bytes give two
    // pieces and no empty third.
    std::size_t take = n > limit ? limit : n;
    AppendU32(list, static_cast<std::uint32_t>(take));
    list.Append(bytes, take);
    bytes += take;
    n -= take;
    ++count;
  }
  return count;
}

int PacketDecompose(const std::uint8_t* list, std::size_t n, CKslBuffer& joined, std::size_t limit) {
  if (limit == 0 || limit > KSL_MAX_SEGMENT) limit = KSL_MAX_SEGMENT;
  int count = 0;
  std::size_t at = 0;
  // The position never passes n, so this unsigned subtraction cannot wrap.
  while (n - at > 4) {
    std::uint32_t length = Load32(list + at);
    at += 4;
    // Segments joined before a bad length stay in joined, so a caller that gets 0 must discard its
    // contents.
    if (length > limit) {
      KslLog("packet length error! len = %ld", static_cast<long>(length));
      return 0;
    }
    if (length > n - at) {
      KslLog("packet decompose error! len = %ld", static_cast<long>(length));
      return 0;
    }
    joined.Append(list + at, length);
    at += length;
    ++count;
  }
  return count;
}

void KslBuildFrame(KslFrameHeader header, const std::uint8_t* segment, std::size_t n, bool crc, CKslBuffer& out) {
  out.Clear();
  header.crcFlag = 0;
  header.crc = 0;
  // The length word does not count itself: 100 segment bytes give 156 here and a frame of 160
  // bytes.
  AppendU32(out, static_cast<std::uint32_t>(KSL_FRAME_OVERHEAD + n));
  out.Append(&header, sizeof header);
  AppendU32(out, static_cast<std::uint32_t>(n));
  out.Append(segment, n);
  if (!crc) return;
  header.crcFlag = 1;
  header.crc = CCrc32().Compute(out.GetData(), out.GetSize());
  // Offset 4 skips the length word. The header is overwritten in place after the CRC is taken, so
  // the size stays the same.
  std::memcpy(out.GetData(4), &header, sizeof header);
}

void KslBuildRaw(const void* bytes, std::size_t n, CKslBuffer& out) {
  out.Clear();
  AppendU32(out, static_cast<std::uint32_t>(n));
  out.Append(bytes, n);
}

bool KslUnpackMessage(const std::uint8_t* joined, std::size_t size, KslPacketInfoPtr& info, KslMessagePtr& message,
                      const std::uint8_t* key, int keyBits, std::uint32_t cipherFlags,
                      std::uint32_t compressionFlags, std::size_t segmentLimit, std::size_t messageLimit) {
  if (size < sizeof(KslPacketInfo)) return false;
  KslPacketInfoPtr newInfo(new KslPacketInfo);
  std::memcpy(newInfo.get(), joined, sizeof(KslPacketInfo));
  // The deleter gives back the charge held in reserved[0], so a value from the wire must be
  // cleared before any return can run it.
  newInfo->reserved[0] = newInfo->reserved[1] = 0;  // ours to fill

  CKslBuffer bytes;
  bytes.Clear();
  // A list without segments also answers 0 and is refused here.
  if (!PacketDecompose(joined + sizeof(KslPacketInfo), size - sizeof(KslPacketInfo), bytes, segmentLimit))
    return false;
  CPacketCodec codec(key, keyBits, cipherFlags, compressionFlags);
  codec.SetOutputLimit(messageLimit);
  // Decoding works on the buffer in place, so from here on bytes holds the plain message and its
  // size is the decoded one.
  if (!codec.Process(bytes, KSL_CODEC_MODE_DECODE)) {
    KslLog("packet decode error! len = %ld", static_cast<long>(bytes.GetSize()));
    return false;
  }

  constexpr std::size_t kFixed = sizeof(KslMessageHeader) + 4;
  if (bytes.GetSize() < kFixed) {
    KslLog("packet too short! len = %ld", static_cast<long>(bytes.GetSize()));
    return false;
  }
  KslMessagePtr newMessage = KslNewMessage();
  std::memcpy(&newMessage->header, bytes.GetData(), sizeof(KslMessageHeader));
  std::int32_t length;
  std::memcpy(&length, bytes.GetData(sizeof(KslMessageHeader)), 4);
  std::size_t arrived = bytes.GetSize() - kFixed;
  // Bytes beyond the stated length are accepted and ignored: with 10 arrived and a length of 6,
  // only 6 are copied.
  if (length < 0 || static_cast<std::size_t>(length) > arrived) {
    KslLog("packet data length error! len = %ld, received = %ld", static_cast<long>(length),
           static_cast<long>(arrived));
    return false;
  }
  if (length > 0) {
    newMessage->data = KslMessage_AllocData(static_cast<std::size_t>(length));
    newMessage->dataLength = static_cast<std::uint32_t>(length);
    std::memcpy(newMessage->data, bytes.GetData(kFixed), newMessage->dataLength);
  }
  // The outputs change only after every check has passed; records they held before are freed by
  // these assignments.
  info = std::move(newInfo);
  message = std::move(newMessage);
  return true;
}
