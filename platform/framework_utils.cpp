/*
 * The text helpers work in place on the caller's buffer and keep no state. The path helpers build
 * on one another: the ini path leads to ExePath, that to its folder, and that to the host list
 * below it. The machine id comes from the network adapters and falls back on the same ini. Only
 * the wave player holds state, a sound source and the one playing stream, and both are used under
 * a single lock.
 */
#include <cstdarg>
#include "platform/framework_utils.h"

#include <cstring>
#include <mutex>

#include "platform/ksl_log.h"
#include "platform/ksl_utils.h"
#include "port/audio.h"
#include "port/files.h"
#include "port/network_adapters.h"
#include "port/profile.h"
#include "port/user_folders.h"

// ---- texts ----

char* TrimSpaces(char* text) {
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  // Cutting the tail first leaves a text of spaces only empty, so the leading scan stops at once
  // on the NUL.
  text[n] = '\0';
  std::size_t start = 0;
  while (text[start] == ' ') ++start;
  // The NUL moves along: for "  ab " n is 4 and start is 2, so 3 bytes move. The ranges may
  // overlap, hence memmove.
  if (start > 0) std::memmove(text, text + start, n - start + 1);
  return text;
}

int SplitFields(char* text, char** fields, int maxCount, char** rest) {
  if (rest) *rest = nullptr;
  if (!text || maxCount <= 0) return 0;
  int count = 0;
  fields[count++] = text;
  for (char* p = text; *p; ++p) {
    if (*p != '|') continue;
    *p = '\0';
    // With maxCount 2, "a|b|c" gives the fields "a" and "b", and *rest points to "c". An empty
    // text still counts as one empty field.
    if (count == maxCount) {
      if (rest) *rest = p + 1;
      break;
    }
    fields[count++] = p + 1;
  }
  return count;
}

std::int32_t ReadDecimal(const char* text) {
  if (!text) return 0;
  while (*text == ' ') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  // Unsigned arithmetic makes an overflow wrap instead of being undefined: "4294967295" gives -1.
  std::uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<std::uint32_t>(*text - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::string IntToString(int value) { return std::to_string(value); }

// ---- platform client ----

std::string GetPlatformIniPath() { return port::UserConfigFolder() + PLATFORM_INI_NAME; }

std::string GetPlatformExePath() {
  return port::GetProfileString(PLATFORM_INI_SECTION, "ExePath", "", GetPlatformIniPath());
}

std::string GetPlatformDir() { return GetPathParts(GetPlatformExePath(), PATH_DRIVE | PATH_FOLDER); }

std::string GetDomainListPath() { return GetPlatformDir() + "Share/advert/domain.dat"; }

void GetUniqueID(char out[MACHINE_ID_SIZE]) {
  std::memset(out, 0, MACHINE_ID_SIZE);
  // The zero padding makes the hex text long enough for the fixed copy below, however few
  // addresses there are. Its 31 characters cover only the first 15 and a half bytes, so later
  // addresses do not count.
  unsigned char addresses[128] = {};
  std::size_t used = 0;
  bool any = false;
  for (const port::HardwareAddress& address : port::EthernetAddresses()) {
    any = true;
    std::size_t take = std::min(address.size(), sizeof addresses - used);
    std::memcpy(addresses + used, address.data(), take);
    used += take;
    if (used == sizeof addresses) break;
  }
  if (any) {
    std::string hex;
    BytesToHex(addresses, sizeof addresses, hex);
    std::memcpy(out, hex.data(), MACHINE_ID_SIZE - 1);
  } else {
    port::GetProfileString(PLATFORM_INI_SECTION, "UniqueID", "", out, MACHINE_ID_SIZE, GetPlatformIniPath());
  }
  TrimSpaces(out);
  // Reached with an empty id only when no adapter was found and nothing was stored. If storing
  // fails, the new id still serves this run, but it is not there for the next one.
  if (out[0] == '\0' && FillRandomHex(out)) {
    port::CreateDirectoryPath(port::UserConfigFolder());
    if (!port::WriteProfileString(PLATFORM_INI_SECTION, "UniqueID", out, GetPlatformIniPath()))
      KslLog("cannot store the machine id in %s", GetPlatformIniPath().c_str());
  }
}

// ---- wave sounds ----

namespace {

std::mutex g_soundLock;
SoundResourceSource g_soundSource;
port::AudioStream g_playing = 0;

bool ReadSoundFile(int id, std::string& bytes) {
  return port::ReadWholeFile(port::ProgramFolder() + "sounds/" + std::to_string(id) + ".wav", bytes);
}

}  // namespace

void SetSoundResourceSource(SoundResourceSource source) {
  std::lock_guard<std::mutex> lock(g_soundLock);
  g_soundSource = std::move(source);
}

int PlaySoundResource(int id, std::uint32_t /*flags*/) {
  std::lock_guard<std::mutex> lock(g_soundLock);
  port::AudioDevice& audio = port::CurrentAudio();
  // The old wave ends before the new one is looked up, which is why an unknown id silences it.
  if (g_playing != 0) {
    audio.ChannelStop(g_playing);
    audio.StreamFree(g_playing);
    g_playing = 0;
  }
  std::string bytes;
  // The source runs with g_soundLock held, so it must not call back into PlaySoundResource or
  // SetSoundResourceSource.
  bool found = g_soundSource ? g_soundSource(id, bytes) : ReadSoundFile(id, bytes);
  if (!found || bytes.empty()) return 0;
  g_playing = audio.StreamCreateFromMemory(bytes.data(), 0, bytes.size(), 0);
  if (g_playing == 0) return 0;
  return audio.ChannelPlay(g_playing, true) ? 1 : 0;
}

// ---- wealth titles and colours ----

char* GetWealthTitle(std::int32_t silver, char* out) {
  static const char* const kTitles[] = {
      "临时工", "合同工", "正式工", "副主管", "主管", "副经理", "经理", "副总经理", "总经理", "副总裁",
      "总裁", "董事", "副董事长", "董事长", "富豪", "大富豪", "超级富豪", "超级大富豪", "世界首富",
  };
  const char* title = silver < 0 ? "负债" : "待业";
  // Each title needs twice the silver of the one before. For 250 the bounds 100 and 200 are passed
  // and 400 is not, so the second title stays; the last one starts at 26214400. A negative amount
  // fails the first test and keeps the debt title.
  std::int64_t bound = 100;
  for (const char* candidate : kTitles) {
    if (silver < bound) break;
    title = candidate;
    bound *= 2;
  }
  std::strcpy(out, title);
  return out;
}

std::uint32_t ParseColorTriplet(const char* text, std::uint32_t defaultColor) {
  if (!text || !*text) return defaultColor;
  char buffer[512];
  std::strncpy(buffer, text, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = '\0';
  std::uint32_t parts[3];
  char* at = buffer;
  for (std::uint32_t& part : parts) {
    part = static_cast<std::uint32_t>(ReadDecimal(at)) & 0xFF;
    // Without a further space the position stays on the same number: "255 128" reads 255, 128, 128
    // and gives 0x8080FF.
    if (char* space = std::strchr(at, ' ')) at = TrimSpaces(space + 1);
  }
  return parts[0] | parts[1] << 8 | parts[2] << 16;
}

std::string FormatText(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}
