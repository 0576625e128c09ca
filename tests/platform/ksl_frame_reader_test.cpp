/*
 * Tests the reader that turns a received byte stream into joined messages. Bytes go into a
 * connection's receiveBuffer, ProcessBuffered takes whole frames from it, checks them and joins
 * their segments, and a sink is called once a message is complete. Joining state lives in the
 * connection, so one reader can serve a fresh connection per case. Notices and responses differ: a
 * notice segment out of order is dropped quietly, while a response must fit the pending request,
 * and a false return means a protocol error.
 */
#include "platform/ksl_frame_reader.h"

#include <gtest/gtest.h>

#include "platform/ksl_log.h"
#include "port/clock.h"
#include "port/files.h"
#include "testing/fake_clock.h"
#include "testing/memory_file_system.h"
#include "wire_test_support.h"

namespace {

using wire_test::Bytes;
using wire_test::Frame;
using wire_test::FrameSpec;
using wire_test::OwnedMessage;

// What the sink saw, unpacked.
struct Received {
  // Tests build this by position, so the order of the fields matters: response, request id,
  // response wanted, tag, message id, data.
  bool response;
  std::uint32_t requestId, wanted, tag, messageId;
  Bytes data;
  bool operator==(const Received&) const = default;
};

// Records every joined message; completes responses as the socket does.
class RecordingSink : public IKslFrameSink {
 public:
  void OnNoticeJoined(KslConnection&, const std::uint8_t* joined, std::size_t size) override {
    Record(false, joined, size);
  }
  void OnResponseJoined(KslConnection& c, const std::uint8_t* joined, std::size_t size) override {
    Record(true, joined, size);
    // Ends the wait for this response; without it the request would still count as pending after
    // its answer was joined.
    c.ResetPendingResponse(0);
  }
  std::vector<Received> received;

 private:
  void Record(bool response, const std::uint8_t* joined, std::size_t size) {
    KslPacketInfoPtr info;
    KslMessagePtr m;
    // Unpacking follows the flags in the envelopes, so messages encoded with both stages off are
    // read here as well, despite the cipher given.
    ASSERT_TRUE(KslUnpackMessage(joined, size, info, m, wire_test::kKey, 128, wire_test::kGameCipher, 0, 4000));
    // A message without data has a null pointer, which is recorded as empty bytes.
    received.push_back({response, info->requestId, info->responseWanted, info->tag, m->header.messageId,
                        m->data ? Bytes(m->data, m->data + m->dataLength) : Bytes()});
  }
};

class FrameReaderTest : public ::testing::Test {
 protected:
  // The 77 comes back as the tag of every recorded message.
  FrameReaderTest() { reader_.SetIdentity(5, 77); }

  // Adds to whatever an earlier call left unread, so a test that fed a bad frame or a partial one
  // may have to clear the buffer before going on.
  bool Feed(const Bytes& bytes) {
    connection_.receiveBuffer.Append(bytes.data(), bytes.size());
    return reader_.ProcessBuffered(connection_);
  }
  std::size_t Buffered() const { return connection_.receiveBuffer.GetSize(); }
  std::int32_t Pending() {
    std::int32_t id = 0, last = 0;
    connection_.GetPendingSegment(&id, &last);
    return id;
  }

  KslConnection connection_;
  RecordingSink sink_;
  // Declared after sink_, so that the sink exists before the reader is given it and outlives it.
  CKslFrameReader reader_{sink_, 4000};
};

// The frames of one message cut into segments of `limit` bytes.
Bytes Frames(std::uint32_t kind, std::uint32_t id, std::uint32_t messageId, const Bytes& data,
             std::size_t limit = KSL_MAX_SEGMENT, bool wanted = false) {
  OwnedMessage m(messageId, data);
  return wire_test::MessageFrames(kind, id, *m, wanted, limit);
}

// Segment k (1-based) of a message's encoding, framed alone.
Bytes Segment(const Bytes& encoded, std::size_t limit, std::uint32_t k, FrameSpec fields) {
  std::size_t from = (k - 1) * limit;
  std::size_t n = std::min(limit, encoded.size() - from);
  fields.index = k;
  return Frame(fields, Bytes(encoded.begin() + from, encoded.begin() + from + n));
}

TEST_F(FrameReaderTest, LengthRule) {
  struct Case {
    std::uint32_t length;
    bool accepted;
  };
  // The length does not count its own 4 bytes. 24 is a frame of header only; a frame with a
  // segment has 56 bytes of headers plus 1 to 4000 of segment, hence 57 to 4056. The lengths in
  // between fit neither form.
  const Case cases[] = {{0, false},   {23, false},   {24, true},    {25, false},     {56, false},
                        {57, true},   {4056, true},  {4057, false}, {0xFFFFFFFF, false}};
  for (Case c : cases) EXPECT_EQ(reader_.LengthAccepted(c.length), c.accepted) << c.length;
  // The upper bound follows the segment size given to the constructor: 56 + 100 = 156.
  CKslFrameReader small(sink_, 100);
  EXPECT_TRUE(small.LengthAccepted(156));
  EXPECT_FALSE(small.LengthAccepted(157));
}

TEST_F(FrameReaderTest, ABadLengthIsJudgedBeforeTheRestArrives) {
  EXPECT_TRUE(Feed({57, 0, 0, 0, 1}));  // a good length waits for its frame
  EXPECT_EQ(Buffered(), 5u);
  // The 5 waiting bytes must go first, or the next length would be read from the old word.
  connection_.receiveBuffer.Clear();
  EXPECT_FALSE(Feed({56, 0, 0, 0, 1}));
}

TEST_F(FrameReaderTest, FramesAtBothEndsOfTheLengthRulePass) {
  // With both stages off, a message with 3933 data bytes encodes to 4001
  // bytes: one frame of L = 4056 and one of L = 57.
  OwnedMessage m(60100, wire_test::Pattern(3933));
  Bytes encoded = wire_test::Encode(*m, 0, 0);
  ASSERT_EQ(encoded.size(), 4001u);
  Bytes first = Segment(encoded, 4000, 1, {KSL_FRAME_REQUEST, 8, 1, false});
  Bytes second = Segment(encoded, 4000, 2, {KSL_FRAME_REQUEST, 8, 2, true});
  EXPECT_EQ(wire_test::U32At(first, 0), 4056u);
  EXPECT_EQ(wire_test::U32At(second, 0), 57u);
  ASSERT_TRUE(Feed(first));
  ASSERT_TRUE(Feed(second));
  ASSERT_EQ(sink_.received.size(), 1u);
  EXPECT_EQ(sink_.received[0], (Received{false, 8, 0, 77, 60100, m.data()}));
}

TEST_F(FrameReaderTest, CrcIsCheckedOnlyWhenFlagged) {
  Bytes frames = Frames(KSL_FRAME_REQUEST, 1, 60200, wire_test::ToBytes("hi"));
  Bytes unchecked = frames;
  wire_test::PutU32(unchecked, 12, 0);           // flag clear
  wire_test::PutU32(unchecked, 16, 0xDEADBEEF);  // whatever stands there
  EXPECT_TRUE(Feed(unchecked));
  EXPECT_EQ(sink_.received.size(), 1u);

  Bytes flipped = frames;
  // The segment starts at byte 60, so this flips a bit in the body and leaves the headers intact;
  // the CRC is what must notice it.
  flipped[70] ^= 0x10;
  EXPECT_FALSE(Feed(flipped));
  EXPECT_EQ(Buffered(), 0u) << "the failed frame is consumed";
  EXPECT_EQ(sink_.received.size(), 1u);
}

TEST_F(FrameReaderTest, AHeaderOnlyFrameIsDroppedAfterItsChecks) {
  // 28 bytes are the length word and the 24 it announces: a whole frame with no segment.
  Bytes prefix(28, 0);
  wire_test::PutU32(prefix, 0, 24);
  wire_test::PutU32(prefix, 4, KSL_FRAME_REQUEST);
  EXPECT_TRUE(Feed(prefix));
  EXPECT_EQ(Buffered(), 0u);
  wire_test::PutU32(prefix, 12, 1);  // claims a CRC, holds a wrong one
  wire_test::PutU32(prefix, 16, 1234);
  EXPECT_FALSE(Feed(prefix));
  EXPECT_TRUE(sink_.received.empty());
}

TEST_F(FrameReaderTest, MalformedHeadersAreProtocolErrors) {
  Bytes good = Frames(KSL_FRAME_REQUEST, 3, 60300, wire_test::ToBytes("x"));
  struct Case {
    const char* what;
    std::size_t at;  // offset of the word in the frame
    std::uint32_t value;
  };
  const Case cases[] = {
      {"kind 0", 4, 0},
      {"kind 3", 4, 3},
      {"request id 0", 28, 0},
      {"negative request id", 28, 0x80000000u},
      {"segment index 0", 32, 0},
      {"segment shorter than its frame", 56, wire_test::U32At(good, 56) - 1},
      {"segment longer than its frame", 56, wire_test::U32At(good, 56) + 100},
  };
  for (const Case& c : cases) {
    // Each case gets its own connection, so that bytes or joining state left by one error cannot
    // decide the next.
    KslConnection fresh;
    Bytes bad = good;
    wire_test::PutU32(bad, c.at, c.value);
    wire_test::PutU32(bad, 12, 0);  // no CRC, so that the header itself is judged
    fresh.receiveBuffer.Append(bad.data(), bad.size());
    EXPECT_FALSE(reader_.ProcessBuffered(fresh)) << c.what;
  }
  EXPECT_TRUE(sink_.received.empty());
}

TEST_F(FrameReaderTest, ANoticeOfSeveralSegmentsIsJoinedOnce) {
  Bytes data = wire_test::Pattern(9000, 3);
  Bytes frames = Frames(KSL_FRAME_REQUEST, 12, 60400, data, 4000, true);
  ASSERT_TRUE(Feed(frames));
  ASSERT_EQ(sink_.received.size(), 1u);
  EXPECT_EQ(sink_.received[0], (Received{false, 12, 1, 77, 60400, data}));
}

TEST_F(FrameReaderTest, OutOfOrderNoticeSegmentsAreDroppedWithThePartialNotice) {
  OwnedMessage m(60500, wire_test::Pattern(9000));
  Bytes encoded = wire_test::Encode(*m);
  FrameSpec fields{KSL_FRAME_REQUEST, 6, 1, false};
  FrameSpec lastSpec{KSL_FRAME_REQUEST, 6, 1, true};
  Bytes s1 = Segment(encoded, 4000, 1, fields), s2 = Segment(encoded, 4000, 2, fields);
  Bytes s3 = Segment(encoded, 4000, 3, lastSpec);

  // Every Feed here returns true: for notices a wrong order costs the message, not the connection.
  ASSERT_TRUE(Feed(s2));  // not a start: dropped
  ASSERT_TRUE(Feed(s1));
  ASSERT_TRUE(Feed(s2));
  ASSERT_TRUE(Feed(s1));  // 1, 2, 1: partial notice and this segment dropped
  ASSERT_TRUE(Feed(s3));  // nothing being joined: dropped
  EXPECT_TRUE(sink_.received.empty());
  ASSERT_TRUE(Feed(s1));  // starts afresh
  FrameSpec other{KSL_FRAME_REQUEST, 7, 2, false};
  // Index 2 would be the right one to follow, but it belongs to request 7, so the partial notice
  // of request 6 is lost and s1 has to come again.
  ASSERT_TRUE(Feed(Segment(encoded, 4000, 2, other)));  // another id: dropped with the partial
  ASSERT_TRUE(Feed(s1));
  ASSERT_TRUE(Feed(s2));
  ASSERT_TRUE(Feed(s3));
  ASSERT_EQ(sink_.received.size(), 1u);
  EXPECT_EQ(sink_.received[0].data, m.data());
}

TEST_F(FrameReaderTest, ResponsesFollowThePendingRequest) {
  OwnedMessage m(10, wire_test::Pattern(9000, 8));
  Bytes encoded = wire_test::Encode(*m);
  auto part = [&](std::uint32_t id, std::uint32_t k) {
    return Segment(encoded, 4000, k, {KSL_FRAME_RESPONSE, id, k, k == 3});
  };

  // With nothing pending there is no id to compare with, so even a well-formed response is an
  // error.
  EXPECT_FALSE(Feed(part(5, 1))) << "a response while no request waits";
  connection_.receiveBuffer.Clear();

  connection_.BeginPendingResponse(5);
  // Ids are compared by order: 4 is below the pending 5 and is taken for an old answer, while 7
  // against a pending 6, further down, is an error.
  EXPECT_TRUE(Feed(part(4, 1))) << "a late answer is ignored";
  EXPECT_TRUE(Feed(part(5, 1)));
  EXPECT_TRUE(Feed(part(5, 2)));
  // Unlike a notice going back to segment 1, a repeat here does not cost the message: segment 3
  // still completes it.
  EXPECT_TRUE(Feed(part(5, 2))) << "a repeated segment is dropped";
  EXPECT_TRUE(Feed(part(5, 3)));
  ASSERT_EQ(sink_.received.size(), 1u);
  EXPECT_EQ(sink_.received[0], (Received{true, 5, 0, 77, 10, m.data()}));
  EXPECT_EQ(Pending(), 0);

  connection_.BeginPendingResponse(6);
  EXPECT_FALSE(Feed(part(7, 1))) << "an answer to a request not yet sent";
  // No response was completed, so the sink did not reset the wait; the reader ends it itself on a
  // protocol error.
  EXPECT_EQ(Pending(), 0);
  connection_.BeginPendingResponse(8);
  EXPECT_TRUE(Feed(part(8, 1)));
  // Segment 3 after 1 can no longer give a whole message, and the skip is an error where a notice
  // would just be dropped.
  EXPECT_FALSE(Feed(part(8, 3))) << "a skipped segment";
  EXPECT_EQ(Pending(), 0);
}

// A stream of several messages of both kinds; short segments keep it small
// while the first two messages still take several frames each.
Bytes MixedStream() {
  Bytes s;
  wire_test::Append(s, Frames(KSL_FRAME_REQUEST, 1, 60600, wire_test::Pattern(700, 1), 300));
  wire_test::Append(s, Frames(KSL_FRAME_RESPONSE, 9, 10, wire_test::Pattern(500, 2), 300));
  wire_test::Append(s, Frames(KSL_FRAME_REQUEST, 2, 60601, wire_test::ToBytes("叫主")));
  wire_test::Append(s, Frames(KSL_FRAME_REQUEST, 3, 60602, Bytes()));
  return s;
}

TEST_F(FrameReaderTest, ReadsSplitAtEveryByteBoundaryGiveTheSameMessages) {
  Bytes stream = MixedStream();
  connection_.BeginPendingResponse(9);
  ASSERT_TRUE(Feed(stream));
  const std::vector<Received> expected = sink_.received;
  ASSERT_EQ(expected.size(), 4u);

  // Each cut is the end offset of one read, so the list must rise and finish with the stream's
  // size. An error returns an empty list, which cannot equal the four expected messages.
  auto run = [&](const std::vector<std::size_t>& cuts) {
    KslConnection c;
    RecordingSink sink;
    CKslFrameReader reader(sink, 4000);
    reader.SetIdentity(5, 77);
    c.BeginPendingResponse(9);
    std::size_t from = 0;
    for (std::size_t to : cuts) {
      c.receiveBuffer.Append(stream.data() + from, to - from);
      if (!reader.ProcessBuffered(c)) return std::vector<Received>();
      from = to;
    }
    return sink.received;
  };
  for (std::size_t k = 1; k < stream.size(); ++k) ASSERT_EQ(run({k, stream.size()}), expected) << "split at " << k;
  for (std::size_t chunk : {1u, 3u, 7u, 4096u}) {
    std::vector<std::size_t> cuts;
    // For 8 bytes in chunks of 3 this gives 3 and 6; the line after the loop adds the closing 8.
    for (std::size_t at = chunk; at < stream.size(); at += chunk) cuts.push_back(at);
    cuts.push_back(stream.size());
    EXPECT_EQ(run(cuts), expected) << "chunks of " << chunk;
  }
}

TEST_F(FrameReaderTest, HandledFramesAreConsumedAndAPartialOneStays) {
  Bytes stream = Frames(KSL_FRAME_REQUEST, 1, 60700, wire_test::ToBytes("a"));
  Bytes next = Frames(KSL_FRAME_REQUEST, 2, 60701, wire_test::ToBytes("b"));
  // 30 bytes hold the length word and part of the headers, so the reader knows how much is to come
  // but must not consume anything yet.
  wire_test::Append(stream, Bytes(next.begin(), next.begin() + 30));
  ASSERT_TRUE(Feed(stream));
  EXPECT_EQ(Buffered(), 30u);
  ASSERT_TRUE(Feed(Bytes(next.begin() + 30, next.end())));
  EXPECT_EQ(Buffered(), 0u);
  EXPECT_EQ(sink_.received.size(), 2u);
}

// ---------------------------------------------------------------------------
// The message limit
// ---------------------------------------------------------------------------

// Counts what was joined, whatever it holds.
class CountingSink : public IKslFrameSink {
 public:
  void OnNoticeJoined(KslConnection&, const std::uint8_t*, std::size_t size) override { sizes.push_back(size); }
  void OnResponseJoined(KslConnection& c, const std::uint8_t*, std::size_t size) override {
    sizes.push_back(size);
    c.ResetPendingResponse(0);
  }
  std::vector<std::size_t> sizes;
};

// The log goes to a file in memory.
class CapturedLog {
 public:
  // The members are built before this body runs, so the log is started with the in-memory file
  // system and the fixed clock already in place. The old program folder is saved first for the
  // destructor to restore.
  CapturedLog() : folder_(port::ProgramFolder()) {
    port::SetProgramFolder("/prog/");
    clock_.SetLocalTime(2015, 1, 20, 9, 5, 7);
    KslLogInit("Wire", KSL_LOG_FILE);
  }
  ~CapturedLog() {
    // Flags without KSL_LOG_FILE stop the file output while the scoped file system and clock are
    // still installed; they are undone after this body.
    KslLogInit(nullptr, KSL_LOG_CRLF);
    port::SetProgramFolder(folder_);
  }
  std::string Text() {
    std::string text;
    fs_.ReadWholeFile("/prog/Wire20150120.log", text);
    return text;
  }

 private:
  std::string folder_;
  ksl_testing::MemoryFileSystem fs_;
  port::ScopedFileSystem fsScope_{fs_};
  ksl_testing::FakeClock clock_;
  port::ScopedClock clockScope_{clock_};
};

TEST(FrameReaderLimit, AMessageMayJoinToExactlyTheLimitAndNoFurther) {
  // Joined form: packet info (24) + per segment u32 length and its bytes.
  // With a limit of 8192, segments of 4000, 4000 and 156 bytes fill it
  // exactly; one byte more is a protocol error, for notices and responses.
  constexpr std::size_t kLimit = 8192;
  struct Case {
    const char* what;
    std::uint32_t kind;
    std::size_t lastSegment;
    bool joined;
  } cases[] = {
      {"notice at the limit", KSL_FRAME_REQUEST, 156, true},
      {"notice past the limit", KSL_FRAME_REQUEST, 157, false},
      {"response at the limit", KSL_FRAME_RESPONSE, 156, true},
      {"response past the limit", KSL_FRAME_RESPONSE, 157, false},
  };
  for (const Case& c : cases) {
    // A new log for each case, so that the empty text expected of a joined message is not spoiled
    // by an earlier refusal.
    CapturedLog log;
    CountingSink sink;
    CKslFrameReader reader(sink, KSL_MAX_SEGMENT);
    reader.SetMessageLimit(kLimit);
    KslConnection connection;
    if (c.kind == KSL_FRAME_RESPONSE) connection.BeginPendingResponse(7);
    // The sum is 24 + 4004 + 4004 + 160 = 8192; with 157 in the last segment it is 8193, the
    // length the log line reports.
    const std::size_t sizes[] = {4000, 4000, c.lastSegment};
    Bytes stream;
    for (std::uint32_t k = 1; k <= 3; ++k) {
      FrameSpec layout{c.kind, 7, k, k == 3, false, true, k};
      wire_test::Append(stream, Frame(layout, wire_test::Pattern(sizes[k - 1], k)));
    }
    connection.receiveBuffer.Append(stream.data(), stream.size());
    EXPECT_EQ(reader.ProcessBuffered(connection), c.joined) << c.what;
    if (c.joined) {
      EXPECT_EQ(sink.sizes, std::vector<std::size_t>{kLimit}) << c.what;
      EXPECT_EQ(log.Text(), "") << c.what;
    } else {
      EXPECT_TRUE(sink.sizes.empty()) << c.what;
      EXPECT_NE(log.Text().find("message too long! request id = 7, segment = 3, len = 8193, limit = 8192"),
                std::string::npos)
          << c.what << ": " << log.Text();
      EXPECT_EQ(connection.noticeJoin.GetSize(), 0u) << c.what << ": the partial message is let go";
      // Started at -1 so that the 0 checked below must come from the connection.
      std::int32_t pending = -1, last = -1;
      connection.GetPendingSegment(&pending, &last);
      EXPECT_EQ(pending, 0) << c.what;
    }
  }
}

TEST(FrameReaderLimit, ALimitSettingNeverGoesBelowOneWholeSegment) {
  CountingSink sink;
  CKslFrameReader reader(sink, KSL_MAX_SEGMENT);
  reader.SetMessageLimit(100);
  // 100 would not hold even one full segment, so the setting is raised to the minimum instead of
  // refused.
  EXPECT_EQ(reader.GetMessageLimit(), KSL_MIN_MESSAGE_LIMIT);
  // One whole segment with its packet info and length word still joins.
  KslConnection connection;
  Bytes frame = Frame(FrameSpec{}, wire_test::Pattern(KSL_MAX_SEGMENT));
  connection.receiveBuffer.Append(frame.data(), frame.size());
  EXPECT_TRUE(reader.ProcessBuffered(connection));
  EXPECT_EQ(sink.sizes, std::vector<std::size_t>{24 + 4 + KSL_MAX_SEGMENT});
}

}  // namespace
