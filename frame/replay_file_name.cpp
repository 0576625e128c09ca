// Where a recorded game is saved and under which name.
#include <string>

#include "engine/core/bounded_text.h"
#include "engine/core/file_utils.h"
#include "frame/replay_bar.h"
#include "frame/replay_file_name.h"
#include "port/clock.h"
#include "port/files.h"
#include "port/text.h"

namespace {

constexpr std::size_t kNameBuffer = 260;

}  // namespace

std::string ReplayPathPart(const std::string& text) {
  std::string part;
  for (std::size_t i = 0; i < text.size();) {
    // Stepping by whole characters keeps a two-byte character whose second byte is 0x5C: n is 2
    // there, so the backslash test does not apply.
    std::size_t n = port::GbkCharSize(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    const bool dropped = n == 1 && (c == '/' || c == '\\' || c < 0x20 || c == 0x7F);
    if (!dropped) part.append(text, i, n);
    i += n;
  }
  // Tested after the dropping, since dropping can create these names: "./." loses its slash and
  // becomes "..".
  if (part == "." || part == "..") return {};
  return part;
}

std::string CReplayBar::BuildReplayFileName() {
  const std::string platform = host_.GetPlatformDir();
  const std::int32_t user = host_.GetUserID();
  const std::string title = ReplayPathPart(host_.GetTitleText());
  const std::string userName = host_.GetUserNameByID(user);
  const std::string stemTitle = ReplayPathPart(ReplayTitle());
  const port::LocalTime now = port::LocalNow();
  // The numbers are not zero-padded, so 5 March 2024 gives 2024年3月5日 and the names do not sort by
  // time.
  const std::string stem = FormatBounded(kNameBuffer, "%s_%d年%d月%d日%d时%d分%d秒", stemTitle.c_str(), now.year,
                                         now.month, now.day, now.hour, now.minute, now.second);
  const std::string userFolder = platform + "replays/" + std::to_string(user) + "/";
  // An empty title adds no level, so the replay lands directly in the user's folder.
  const std::string folder = userFolder + (title.empty() ? "" : title + "/");
  // Must come before the write of user.text, which goes into the folders made here.
  port::CreateDirectoryPath(folder);
  port::WriteWholeFile(userFolder + "user.text", userName);
  const std::string skins = platform + "replays/skins/";
  port::CreateDirectoryPath(skins);
  const std::string icon = skins + "ico_" + title + ".pps";
  // An icon already there is kept, so a later save does not make it again.
  if (!port::PathExists(icon)) SaveImageAsPps("GameIcon", icon.c_str());
  return folder + stem + ".zvrep";
}
