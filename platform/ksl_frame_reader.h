// The receiving side of the framing: cuts frames out of a connection's
// receive buffer, checks their length and CRC, and joins the segments of
// one notice or one response. Joined messages (a KslPacketInfo followed by
// the segment list) go to a sink. It needs no socket: tests and the fuzz
// target feed it bytes directly, and both ends of a connection use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ksl_connection.h"
#include "platform/ksl_limits.h"
#include "platform/ksl_wire.h"

// Receives what the reader has joined.
class IKslFrameSink {
 public:
  virtual ~IKslFrameSink() = default;
  // A complete notice (or, at the serving end, a request).
  virtual void OnNoticeJoined(KslConnection& connection, const std::uint8_t* joined, std::size_t size) = 0;
  // The complete response of the pending request. Called under the
  // connection's response-join lock, with the pending state still set.
  virtual void OnResponseJoined(KslConnection& connection, const std::uint8_t* joined, std::size_t size) = 0;
  // Whether the sink takes more now. While it does not, the reader leaves
  // the frames still buffered where they are (a receiver whose notices
  // wait unhandled reads nothing more).
  virtual bool TakesMore() const { return true; }
};

class CKslFrameReader {
 public:
  // The segment limit is clamped to 1..KSL_MAX_SEGMENT.
  CKslFrameReader(IKslFrameSink& sink, std::size_t segmentLimit);

  // The most one message may join to (packet info and segment list),
  // KSL_DEFAULT_MESSAGE_LIMIT unless set; raised to KSL_MIN_MESSAGE_LIMIT
  // when below. A segment that would pass it is a protocol error.
  void SetMessageLimit(std::size_t limit);
  std::size_t GetMessageLimit() const { return messageLimit_; }

  // What the joined packet infos carry besides the frame's own fields.
  void SetIdentity(std::int32_t socket, std::uint32_t tag) {
    socket_ = socket;
    tag_ = tag;
  }

  // Handles every complete frame buffered in connection.receiveBuffer and
  // consumes it, as long as the sink takes more. False on a protocol error
  // (a bad length, CRC, kind, id, index or segment length, an unexpected
  // response, or a message past the message limit); the processing of the
  // buffered bytes stops there.
  bool ProcessBuffered(KslConnection& connection);
  // Frames handled since the reader was made (each one that completed).
  std::uint64_t FramesHandled() const { return framesHandled_; }
  // Whether the connection holds received input that is not whole yet: a
  // frame partly buffered, or a notice or response whose further segments
  // have not come.
  static bool HoldsPartialInput(KslConnection& connection);

  // Whether a frame length passes: 24, or 57 up to the limit + 56.
  bool LengthAccepted(std::uint32_t length) const;
  // The CRC check of one whole frame (length word included); a frame with
  // the CRC flag clear passes. The CRC words are zeroed in place.
  static bool CheckFrame(std::uint8_t* frame, std::size_t size);
  // Joins one segment; false on a protocol error.
  bool Reassemble(const KslFrameHeader& header, const std::uint8_t* segment, std::uint32_t n,
                  KslConnection& connection);

 private:
  bool ReassembleNotice(const KslFrameHeader& header, const std::uint8_t* segment, std::uint32_t n,
                        KslConnection& connection);
  bool ReassembleResponse(const KslFrameHeader& header, const std::uint8_t* segment, std::uint32_t n,
                          KslConnection& connection);
  // Appends u32 n and the segment; for index 1 the join buffer is cleared
  // and the packet info written first. False (logged, nothing appended)
  // when the message would pass the message limit.
  bool AppendSegment(CKslBuffer& join, const KslFrameHeader& header, const std::uint8_t* segment,
                     std::uint32_t n) const;

  IKslFrameSink& sink_;
  std::size_t segmentLimit_;
  std::size_t messageLimit_ = KSL_DEFAULT_MESSAGE_LIMIT;
  std::int32_t socket_ = -1;
  std::uint32_t tag_ = 0;
  std::uint64_t framesHandled_ = 0;
};
