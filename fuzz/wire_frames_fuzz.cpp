// The bytes a peer sends: cut into frames, checked and joined, and every
// joined message unpacked. Byte 0 picks the size of the reads (1..256),
// byte 1 the request id a response may answer (0 = no request waits); the
// rest is the stream. Frames whose CRC flag is clear skip the CRC check, so
// the fuzzer reaches the joining without forging checksums. The message
// limit is set low so that the fuzzer meets it within short inputs.
#include <cstdint>

#include "platform/ksl_codec_flags.h"
#include "platform/ksl_frame_reader.h"
#include "wire_fuzz_key.h"

namespace {

constexpr std::size_t kMessageLimit = 3 * KSL_MIN_MESSAGE_LIMIT;

class UnpackingSink : public IKslFrameSink {
 public:
  void OnNoticeJoined(KslConnection&, const std::uint8_t* joined, std::size_t size) override {
    Unpack(joined, size);
  }
  void OnResponseJoined(KslConnection& c, const std::uint8_t* joined, std::size_t size) override {
    Unpack(joined, size);
    c.ResetPendingResponse(0);
  }

 private:
  static void Unpack(const std::uint8_t* joined, std::size_t size) {
    KslPacketInfoPtr info;
    KslMessagePtr message;
    if (size > kMessageLimit) __builtin_trap();  // the reader never joins past its limit
    if (KslUnpackMessage(joined, size, info, message, kWireFuzzKey, 128, KSL_CODEC_AES, 0, KSL_MAX_SEGMENT,
                         kMessageLimit) &&
        message->dataLength && !message->data)
      __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t chunk = std::size_t{data[0]} + 1;
  std::int32_t pending = data[1];
  data += 2;
  size -= 2;

  UnpackingSink sink;
  CKslFrameReader reader(sink, KSL_MAX_SEGMENT);
  reader.SetMessageLimit(kMessageLimit);
  reader.SetIdentity(3, 1);
  KslConnection connection;
  if (pending) connection.BeginPendingResponse(pending);
  for (std::size_t at = 0; at < size; at += chunk) {
    std::size_t n = size - at < chunk ? size - at : chunk;
    connection.receiveBuffer.Append(data + at, n);
    if (!reader.ProcessBuffered(connection)) break;  // a protocol error ends the connection
    if (connection.receiveBuffer.GetSize() > size) __builtin_trap();
  }
  return 0;
}
