/*
 * Follows a message through the wire format in both directions. Encoded bytes are cut into
 * segments, each behind a 4-byte length, and a segment travels in a frame with a 60-byte header
 * and an optional CRC. On the receiving side the joined bytes are a packet info followed by the
 * segment list, which KslUnpackMessage turns back into an info and a message. The helpers Joined
 * and Unpack build and read that form, so their segment limit, key and cipher have to agree with
 * those used for encoding.
 */
#include "platform/ksl_wire.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "wire_test_support.h"

namespace {

using wire_test::Bytes;
using wire_test::OwnedMessage;
using wire_test::U32At;

// The segment lengths of a segment list.
std::vector<std::uint32_t> SegmentLengths(const CKslBuffer& list) {
  std::vector<std::uint32_t> lengths;
  Bytes b = wire_test::ToBytes(list);
  // Each step skips the 4-byte length and the bytes it announces. For 9500 bytes the lengths stand
  // at 0, 4004 and 8008, giving 4000, 4000 and 1500. The bound keeps U32At from reading a partial
  // length at the end.
  for (std::size_t at = 0; at + 4 <= b.size(); at += 4 + U32At(b, at)) lengths.push_back(U32At(b, at));
  return lengths;
}

TEST(Segments, ComposedAtTheLimitAndJoinedBack) {
  struct Case {
    std::size_t n;
    std::vector<std::uint32_t> lengths;
  };
  const Case cases[] = {{0, {}}, {1, {1}}, {4000, {4000}}, {4001, {4000, 1}}, {8000, {4000, 4000}},
                        {9500, {4000, 4000, 1500}}};
  for (const Case& c : cases) {
    // The size doubles as the pattern's second argument. For size 0 the list stays empty and both
    // directions return 0, which here means no segments, whereas for a malformed list 0 means
    // rejection.
    Bytes bytes = wire_test::Pattern(c.n, static_cast<std::uint32_t>(c.n));
    CKslBuffer list;
    EXPECT_EQ(KslComposeSegments(bytes.data(), c.n, list, 4000), static_cast<int>(c.lengths.size()));
    EXPECT_EQ(SegmentLengths(list), c.lengths) << c.n;
    CKslBuffer joined;
    EXPECT_EQ(PacketDecompose(list.GetData(), list.GetSize(), joined, 4000), static_cast<int>(c.lengths.size()));
    EXPECT_EQ(wire_test::ToBytes(joined), bytes);
  }
  CKslBuffer list;
  Bytes big(5000, 1);
  EXPECT_EQ(KslComposeSegments(big.data(), big.size(), list, 0), 2) << "a limit of 0 means the largest segment";
}

TEST(Segments, DecomposeRejectsLengthsAboveTheLimitOrBeyondTheBytes) {
  // With a length of 100 the segment fills the list exactly, so only the limit of 99 can reject
  // it. With 101 it ends one byte past the list, and the limit of 4000 plays no part.
  Bytes list(4 + 100, 7);
  wire_test::PutU32(list, 0, 100);
  CKslBuffer joined;
  EXPECT_EQ(PacketDecompose(list.data(), list.size(), joined, 99), 0) << "above the limit";
  wire_test::PutU32(list, 0, 101);
  EXPECT_EQ(PacketDecompose(list.data(), list.size(), joined, 4000), 0) << "beyond the bytes";
  Bytes trailing = {2, 0, 0, 0, 'a', 'b', 9, 9, 9};  // up to four trailing bytes are ignored
  CKslBuffer out;
  EXPECT_EQ(PacketDecompose(trailing.data(), trailing.size(), out, 4000), 1);
  EXPECT_EQ(wire_test::ToBytes(out), wire_test::ToBytes("ab"));
}

TEST(Frames, LayoutAndCrcOfOneFrame) {
  Bytes segment = wire_test::Pattern(10);
  KslFrameHeader h{};
  h.kind = KSL_FRAME_REQUEST;
  h.serial = 7;
  h.requestId = 3;
  h.segmentIndex = 2;
  h.lastSegment = 1;
  h.responseWanted = 1;
  CKslBuffer out;
  KslBuildFrame(h, segment.data(), segment.size(), true, out);
  Bytes f = wire_test::ToBytes(out);
  ASSERT_EQ(f.size(), 70u);
  // Fifteen words make the 60 header bytes, and 10 payload bytes bring the frame to 70. Word 0 is
  // 66 because it leaves out its own 4 bytes. Word 4 is skipped in the loop, as its value is
  // checked against a computed CRC below.
  const std::uint32_t words[] = {66, 1, 7, 1, 0 /* crc */, 0, 0, 3, 2, 1, 0, 1, 0, 0, 10};
  for (int i = 0; i < 15; ++i) {
    if (i != 4) {
      EXPECT_EQ(U32At(f, 4 * i), words[i]) << "word " << i;
    }
  }
  EXPECT_EQ(Bytes(f.begin() + 60, f.end()), segment);
  // The CRC covers the whole frame, taken with the flag and CRC words 0.
  std::uint32_t crc = U32At(f, 16);
  // Work on a copy, because the checksum was taken before the flag at offset 12 and the CRC at
  // offset 16 were filled in. Leaving either word set would give a different sum.
  Bytes zeroed = f;
  wire_test::PutU32(zeroed, 12, 0);
  wire_test::PutU32(zeroed, 16, 0);
  EXPECT_EQ(crc, crc32(0, zeroed.data(), static_cast<uInt>(zeroed.size())));

  // The same buffer is used again, so a zero flag at offset 12 also shows that the earlier frame
  // was replaced and not appended to.
  KslBuildFrame(h, segment.data(), segment.size(), false, out);
  f = wire_test::ToBytes(out);
  EXPECT_EQ(U32At(f, 12), 0u);
  EXPECT_EQ(U32At(f, 16), 0u);
}

TEST(Frames, TheGreetingGoesOutRaw) {
  const char greeting[] = "Rvrbt! Orhschuiypxb.";
  CKslBuffer out;
  // sizeof counts the terminating NUL, so 20 characters become 21 bytes, and the length word in
  // front makes 25. Unlike a frame, this form has no header or CRC.
  KslBuildRaw(greeting, sizeof greeting, out);
  Bytes raw = wire_test::ToBytes(out);
  ASSERT_EQ(raw.size(), 25u);
  EXPECT_EQ(U32At(raw, 0), 21u);
  EXPECT_EQ(Bytes(raw.begin() + 4, raw.end()), Bytes(greeting, greeting + 21));
}

// The joined bytes of one message as the frame reader builds them.
Bytes Joined(const Bytes& encoded, std::uint32_t requestId = 9, std::uint32_t tag = 4) {
  KslPacketInfo info{5, requestId, 1, tag, {0, 0}};
  // The info is copied byte for byte, so its in-memory layout is the wire layout. It takes 24
  // bytes, which puts the first segment length at offset 24.
  Bytes joined(reinterpret_cast<const std::uint8_t*>(&info), reinterpret_cast<const std::uint8_t*>(&info) + 24);
  CKslBuffer list;
  KslComposeSegments(encoded.data(), encoded.size(), list, 4000);
  wire_test::Append(joined, wire_test::ToBytes(list));
  return joined;
}

bool Unpack(const Bytes& joined, KslPacketInfoPtr& info, KslMessagePtr& message) {
  return KslUnpackMessage(joined.data(), joined.size(), info, message, wire_test::kKey, 128, wire_test::kGameCipher,
                          0, 4000);
}

TEST(Unpack, AJoinedMessageComesBackWithItsPacketInfo) {
  for (std::size_t n : {0u, 1u, 12000u}) {
    OwnedMessage original(60031, wire_test::Pattern(n, 2));
    KslPacketInfoPtr info;
    KslMessagePtr message;
    ASSERT_TRUE(Unpack(Joined(wire_test::Encode(*original)), info, message)) << n;
    EXPECT_EQ(info->socket, 5);
    EXPECT_EQ(info->requestId, 9u);
    EXPECT_EQ(info->tag, 4u);
    EXPECT_EQ(message->header.messageId, 60031u);
    ASSERT_EQ(message->dataLength, n);
    // An empty message must come back with a null data pointer, so users of a message have to look
    // at dataLength before touching data.
    EXPECT_EQ(message->data == nullptr, n == 0);
    if (n) {
      EXPECT_EQ(Bytes(message->data, message->data + n), original.data());
    }
  }
}

TEST(Unpack, BadMessagesAreDroppedWithNothingHandedOut) {
  // A laid-out message with its data length word replaced.
  auto withLength = [](std::int32_t declared, std::size_t actual) {
    // The header takes 28 bytes and its data length sits at offset 24. Setting that word apart
    // from the real size allows a lie: withLength(11, 10) announces one byte more than follows.
    // The codec then encodes the buffer in place, so the lie survives decoding and reaches the
    // length check.
    Bytes layout(28 + actual, 0x5A);
    wire_test::PutU32(layout, 0, 0);
    wire_test::PutU32(layout, 24, static_cast<std::uint32_t>(declared));
    CKslBuffer b;
    b.Append(layout.data(), layout.size());
    CPacketCodec codec(wire_test::kKey, 128, wire_test::kGameCipher, 0);
    codec.Process(b, KSL_CODEC_MODE_ENCODE);
    return wire_test::ToBytes(b);
  };
  struct Case {
    const char* what;
    Bytes joined;
  };
  Bytes good = Joined(withLength(10, 10));
  Bytes badSegment = good;
  // Offset 24 is the first segment length, just behind the packet info; 4001 is one above the
  // limit given to Unpack.
  wire_test::PutU32(badSegment, 24, 4001);
  const Case cases[] = {
      {"negative data length", Joined(withLength(-1, 0))},
      {"data length beyond what arrived", Joined(withLength(11, 10))},
      {"shorter than a message header", Joined(Bytes(20, 0))},
      {"not even a packet info", Bytes(23, 0)},
      {"segment above the limit", badSegment},
      {"envelope the codec rejects", Joined(wire_test::Pattern(64))},
  };
  for (const Case& c : cases) {
    // Fresh pointers for each case make sure that a non-null one could only come from the failed
    // call.
    KslPacketInfoPtr info;
    KslMessagePtr message;
    EXPECT_FALSE(Unpack(c.joined, info, message)) << c.what;
    EXPECT_FALSE(info) << c.what;
    EXPECT_FALSE(message) << c.what;
  }
  KslPacketInfoPtr info;
  KslMessagePtr message;
  // The unaltered message still unpacks, which shows that the rejections above come from the
  // altered parts and not from the setup.
  EXPECT_TRUE(Unpack(good, info, message));
}

TEST(Messages, CopyDuplicatesTheDataAndFreeClearsIt) {
  OwnedMessage source(7, wire_test::ToBytes("abc"));
  // The target starts with data of its own, so the copy has to replace a longer buffer and its
  // length. The differing pointers checked below let either message be freed without touching the
  // other.
  OwnedMessage copy(1, wire_test::ToBytes("old data"));
  KslMessage_Copy(copy.get(), source.get());
  EXPECT_EQ(copy.get()->header.messageId, 7u);
  EXPECT_EQ(copy.data(), wire_test::ToBytes("abc"));
  EXPECT_NE(copy.get()->data, source.get()->data);
  KslMessage_Free(copy.get());
  EXPECT_EQ(copy.get()->data, nullptr);
  EXPECT_EQ(copy.get()->dataLength, 0u);
}

}  // namespace
