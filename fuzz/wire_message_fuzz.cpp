// What lies under the CRC and the cipher: random bytes never decrypt to
// anything, so this target encrypts its input first and hands the result to
// the unpacker, which joins the segments, decrypts, decodes the compression
// envelope and reads the message. Byte 0 chooses: even = the rest is the
// plaintext under the cipher envelope; odd = the rest is a joined buffer
// (packet info and segment list) as it stands. A compression envelope may
// inflate to 64 KB at most, so a bomb among the inputs stays cheap.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ksl_aes.h"
#include "platform/ksl_codec.h"
#include "platform/ksl_wire.h"
#include "wire_fuzz_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  bool asJoined = data[0] & 1;
  data += 1;
  size -= 1;

  CKslBuffer joined;
  if (asJoined) {
    joined.Append(data, size);
  } else {
    std::size_t length = 0;
    CAesStage aes;
    aes.Process(kWireFuzzKey, 128, data, size, nullptr, &length, KSL_CODEC_AES | KSL_CODEC_ENCODE);
    std::vector<std::uint8_t> cipher(length);
    aes.Process(kWireFuzzKey, 128, data, size, cipher.data(), &length, KSL_CODEC_AES | KSL_CODEC_ENCODE);
    CKslBuffer encoded;
    encoded.Append(cipher.data(), cipher.size());
    KslCodecEnvelope e{KSL_CODEC_AES, static_cast<std::uint32_t>(size), {0, 0}, static_cast<std::uint32_t>(length)};
    encoded.Prepend(&e, sizeof e);
    KslPacketInfo info{3, 1, 0, 1, {0, 0}};
    joined.Append(&info, sizeof info);
    KslComposeSegments(encoded.GetData(), encoded.GetSize(), joined, KSL_MAX_SEGMENT);
  }

  KslPacketInfoPtr info;
  KslMessagePtr message;
  constexpr std::size_t kMessageLimit = 65536;
  if (KslUnpackMessage(joined.GetData(), joined.GetSize(), info, message, kWireFuzzKey, 128, KSL_CODEC_AES, 0,
                       KSL_MAX_SEGMENT, kMessageLimit)) {
    if (message->dataLength && !message->data) __builtin_trap();
    // Never more than the input or what an envelope may inflate to.
    if (message->dataLength > (size > kMessageLimit ? size : kMessageLimit)) __builtin_trap();
    if (message->dataLength) std::memset(message->data, 0, message->dataLength);  // every byte is owned
  }
  return 0;
}
