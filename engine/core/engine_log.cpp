#include "engine/core/engine_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "engine/core/bounded_text.h"
#include "engine/core/file_utils.h"
#include "port/clock.h"
#include "port/files.h"
#include "port/message_box.h"
#include "port/text.h"

namespace {

constexpr const char kRunLogName[] = "GameRun.log";
constexpr std::size_t kErrorBoxBuffer = 400;

// "yyyy/mm/dd     hh:mm:ss" + the gap + the message + CR LF.
std::string LogLine(const port::LocalTime& t, const char* gap, const std::string& message) {
  return FormatBounded(64, "%02d/%02d/%02d     %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                       t.second) +
         gap + message + "\r\n";
}

// Formats the message and appends one line to the run log or today's daily
// log. One reading of the time names the daily file and stamps the line, so
// a line written just after midnight goes to the new day's file.
void AppendLogLine(bool daily, const char* format, va_list args) {
  std::string message = FormatBoundedV(kLogMessageBuffer, format, args);
  port::LocalTime t = port::LocalNow();
  std::string name = daily ? FormatBounded(64, "Game%d%02d%02d.log", t.year, t.month, t.day) : kRunLogName;
  port::AppendToFile(GetExePath(name), LogLine(t, daily ? "      " : "     ", message));
}

}  // namespace

void StartRunLog() {
  port::LocalTime t = port::LocalNow();
  port::WriteWholeFile(GetExePath(kRunLogName), LogLine(t, "     ", "GameCore Start"));
}

void WriteRunLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendLogLine(false, format, args);
  va_end(args);
}

void WriteDailyLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendLogLine(true, format, args);
  va_end(args);
}

void ShowLastErrorBox(const char* what) {
  int error = errno;
  std::string reason = port::Utf8ToGbk(std::strerror(error));
  port::MessageBoxRequest box;
  box.text = FormatBounded(kErrorBoxBuffer, "%s 由于以下错误而失败: %s", what ? what : "", reason.c_str());
  box.caption = "错误";
  box.icon = port::MessageBoxIcon::kError;
  port::ShowMessageBox(box);
}
