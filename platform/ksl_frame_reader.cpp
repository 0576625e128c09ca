/*
 * Turns the buffered bytes of a connection into joined messages. ProcessBuffered cuts off and
 * checks one frame at a time and gives its segment to Reassemble, which picks the notice or the
 * response path; both collect through AppendSegment and hand the finished message to the sink. How
 * far a join has come is kept in the KslConnection, so a message may arrive over several calls. A
 * false result travels up and stops the loop, while a segment that is merely dropped gives true
 * and the next frame follows.
 */
#include "platform/ksl_frame_reader.h"

#include <cstring>

#include "platform/ksl_crc32.h"
#include "platform/ksl_log.h"

namespace {

// A frame of this length holds only the first six words of a header and no
// segment; it carries nothing and is dropped once its CRC has been checked.
constexpr std::uint32_t kHeaderPrefixLength = 24;

std::uint32_t Load32(const std::uint8_t* p) {
  // Copied because p may stand at any alignment within the buffer.
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

// A segment limit of 0 selects KSL_MAX_SEGMENT, as a too large one does.
CKslFrameReader::CKslFrameReader(IKslFrameSink& sink, std::size_t segmentLimit)
    : sink_(sink), segmentLimit_(segmentLimit == 0 || segmentLimit > KSL_MAX_SEGMENT ? KSL_MAX_SEGMENT : segmentLimit) {}

void CKslFrameReader::SetMessageLimit(std::size_t limit) {
  messageLimit_ = limit < KSL_MIN_MESSAGE_LIMIT ? KSL_MIN_MESSAGE_LIMIT : limit;
}

bool CKslFrameReader::LengthAccepted(std::uint32_t length) const {
  return length == kHeaderPrefixLength || (length > KSL_FRAME_OVERHEAD && length <= segmentLimit_ + KSL_FRAME_OVERHEAD);
}

bool CKslFrameReader::CheckFrame(std::uint8_t* frame, std::size_t size) {
  // CRC flag and CRC are words 2 and 3 of the header, behind the length word.
  constexpr std::size_t kFlagAt = 4 + 8;
  std::uint32_t flag = Load32(frame + kFlagAt);
  if (flag == 0) return true;
  std::uint32_t crc = Load32(frame + kFlagAt + 4);
  // The CRC counts its own two words as zero, so both are read before they are wiped. The frame
  // reads as unflagged afterwards, and a second check would pass it without computing anything.
  std::memset(frame + kFlagAt, 0, 8);
  return CCrc32().Compute(frame, size) == crc;
}

bool CKslFrameReader::ProcessBuffered(KslConnection& connection) {
  CKslBuffer& buffer = connection.receiveBuffer;
  std::size_t size = buffer.GetSize();
  std::size_t at = 0;
  bool ok = true;
  // The sizes are taken once, so nothing called from this loop may change receiveBuffer.
  while (size - at > 4 && sink_.TakesMore()) {
    std::uint32_t length = Load32(buffer.GetData(at));
    if (!LengthAccepted(length)) {  // judged at once, before waiting for the rest
      // The position has not moved yet, so the bad length stays in the buffer and a further call
      // fails on it again.
      ok = false;
      break;
    }
    // The length word does not count itself: a frame of length 66 takes 70 bytes and must carry a
    // segment of 10.
    if (size - at < std::size_t{length} + 4) break;
    std::uint8_t* frame = buffer.GetData(at);
    at += std::size_t{length} + 4;  // a frame that fails its checks is consumed too
    ++framesHandled_;
    if (!CheckFrame(frame, std::size_t{length} + 4)) {
      ok = false;
      break;
    }
    if (length == kHeaderPrefixLength) continue;
    KslFrameHeader header;
    std::memcpy(&header, frame + 4, sizeof header);
    std::uint32_t n = Load32(frame + 4 + sizeof header);
    if (n != length - KSL_FRAME_OVERHEAD) {  // the segment must fill the frame exactly
      ok = false;
      break;
    }
    if (!Reassemble(header, frame + 4 + KSL_FRAME_OVERHEAD, n, connection)) {
      ok = false;
      break;
    }
  }
  // Runs after a failure too, so that frames already handled are not handled twice.
  buffer.Consume(at);
  return ok;
}

bool CKslFrameReader::HoldsPartialInput(KslConnection& connection) {
  if (connection.receiveBuffer.GetSize() > 0 || connection.noticeRequestId != 0) return true;
  std::int32_t pending = 0, lastIndex = 0;
  connection.GetPendingSegment(&pending, &lastIndex);
  return lastIndex > 0;
}

bool CKslFrameReader::Reassemble(const KslFrameHeader& header, const std::uint8_t* segment, std::uint32_t n,
                                 KslConnection& connection) {
  if (header.kind != KSL_FRAME_REQUEST && header.kind != KSL_FRAME_RESPONSE) return false;
  // Values from 0x80000000 up turn negative and are refused, as is 0, which marks "none" in the
  // connection record.
  if (static_cast<std::int32_t>(header.requestId) <= 0 || static_cast<std::int32_t>(header.segmentIndex) <= 0)
    return false;
  if (header.kind == KSL_FRAME_REQUEST) return ReassembleNotice(header, segment, n, connection);
  return ReassembleResponse(header, segment, n, connection);
}

bool CKslFrameReader::ReassembleNotice(const KslFrameHeader& header, const std::uint8_t* segment, std::uint32_t n,
                                       KslConnection& c) {
  const auto id = static_cast<std::int32_t>(header.requestId);
  const auto index = static_cast<std::int32_t>(header.segmentIndex);
  if (c.noticeRequestId == 0) {
    if (index != 1) return true;  // not the start of a notice: dropped
    // With segments 1 and 2 of notice 7 joined, only segment 3 of notice 7 goes on; segment 4, or
    // segment 1 of notice 8, ends the join without failing the connection.
    c.noticeRequestId = id;
  } else if (id != c.noticeRequestId || index != c.noticeLastIndex + 1) {
    // Out of order: the partial notice goes, and this segment with it.
    c.noticeRequestId = 0;
    c.noticeLastIndex = 0;
    c.noticeJoin.Clear();
    return true;
  }
  if (!AppendSegment(c.noticeJoin, header, segment, n)) {
    c.noticeRequestId = 0;
    c.noticeLastIndex = 0;
    c.noticeJoin.Clear();
    return false;
  }
  c.noticeLastIndex = index;
  if (header.lastSegment) {
    // The join buffer is cleared right after this call, so the sink must use or copy the bytes
    // before it returns.
    sink_.OnNoticeJoined(c, c.noticeJoin.GetData(), c.noticeJoin.GetSize());
    c.noticeRequestId = 0;
    c.noticeLastIndex = 0;
    c.noticeJoin.Clear();
  }
  return true;
}

bool CKslFrameReader::ReassembleResponse(const KslFrameHeader& header, const std::uint8_t* segment,
                                         std::uint32_t n, KslConnection& c) {
  const auto id = static_cast<std::int32_t>(header.requestId);
  const auto index = static_cast<std::int32_t>(header.segmentIndex);
  // Held until the sink has returned, so the pending request cannot change between the id check
  // and the delivery.
  port::CriticalSectionLock lock(c.responseJoinLock);
  if (c.pendingRequestId == 0) return false;  // nobody asked
  if (id < c.pendingRequestId) return true;   // a late answer to an earlier request
  // With request 5 pending and segment 2 joined last, id 4 is ignored, id 6 or index 4 fails,
  // index 2 is a repeat and index 3 is appended.
  if (id > c.pendingRequestId || index > c.pendingLastIndex + 1) {
    c.ResetPendingResponse(0);
    return false;
  }
  if (index <= c.pendingLastIndex) return true;  // a repeated segment
  if (!AppendSegment(c.responseJoin, header, segment, n)) {
    c.ResetPendingResponse(0);
    return false;
  }
  c.pendingLastIndex = index;
  // The pending state is not reset here, so until that happens a repeat of the last segment is
  // dropped by the index test above.
  if (header.lastSegment) sink_.OnResponseJoined(c, c.responseJoin.GetData(), c.responseJoin.GetSize());
  return true;
}

bool CKslFrameReader::AppendSegment(CKslBuffer& join, const KslFrameHeader& header, const std::uint8_t* segment,
                                    std::uint32_t n) const {
  if (header.segmentIndex == 1) {
    join.Clear();
    KslPacketInfo info{socket_, header.requestId, header.responseWanted, tag_, {0, 0}};
    join.Append(&info, sizeof info);
  }
  // Packet info and length words count towards the limit: at a limit of 4096 with 4000 bytes
  // joined, a segment of 92 fits and one of 93 does not. For index 1 the packet info is already in
  // the buffer when a segment is refused; both callers clear it on false.
  std::size_t joined = join.GetSize() + 4 + n;
  if (joined > messageLimit_) {
    KslLog("message too long! request id = %ld, segment = %ld, len = %ld, limit = %ld",
           static_cast<long>(header.requestId), static_cast<long>(header.segmentIndex), static_cast<long>(joined),
           static_cast<long>(messageLimit_));
    return false;
  }
  join.Append(&n, 4);
  join.Append(segment, n);
  return true;
}
