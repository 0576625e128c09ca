#include "platform/ksl_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "port/clock.h"
#include "port/files.h"
#include "port/sync.h"
#include "port/text.h"

namespace {

// The logger is one process-wide object. Its lock lives as long as the
// process, so a line logged before KslLogInit or after KslLogClose is still
// safe.
struct Logger {
  port::CriticalSection lock;
  std::string name = "KSLLog";
  std::uint32_t flags = KSL_LOG_CRLF;
};

Logger& TheLogger() {
  static Logger logger;
  return logger;
}

// Cuts a formatted text that filled its buffer back to a whole character.
std::string_view WholeChars(const char* text, std::size_t max) {
  std::string_view s(text);
  return s.substr(0, port::GbkCutLength(s, max));
}

}  // namespace

void KslLogInit(const char* name, std::uint32_t flags) {
  Logger& log = TheLogger();
  port::CriticalSectionLock guard(log.lock);
  if (name) log.name = std::string(name).substr(0, 259);
  if (flags) log.flags = flags;
}

void KslLogClose() {
  // The lock outlives every caller; nothing to release.
}

void KslLog(const char* format, ...) {
  Logger& log = TheLogger();
  port::CriticalSectionLock guard(log.lock);
  if (!(log.flags & KSL_LOG_FILE)) return;  // the line would go nowhere (KslLogWrite)
  char text[KSL_LOG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) text[0] = '\0';
  std::string cut(WholeChars(text, KSL_LOG_BUFFER_SIZE - 1));
  KslLogWrite(cut.c_str());
}

void KslLogWrite(const char* text) {
  Logger& log = TheLogger();
  port::CriticalSectionLock guard(log.lock);
  // Without the file the line goes nowhere, so it is not made (nor its text
  // formatted, in KslLog): every refused record of a peer is logged, and
  // the text, the time and the prefix cost more than refusing it.
  if (!(log.flags & KSL_LOG_FILE)) return;
  port::LocalTime t = port::LocalNow();

  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "%04d/%02d/%02d  %02d:%02d:%02d  ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string_view ending = (log.flags & KSL_LOG_CRLF) ? "\r\n" : "";

  // The whole line fits its 4096-byte buffer: the text is cut so that the
  // line, with its ending, is at most 4095 bytes.
  std::size_t room = KSL_LOG_BUFFER_SIZE - 1 - std::string_view(prefix).size() - ending.size();
  std::string line = prefix;
  line += WholeChars(text ? text : "", room);
  line += ending;

  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", t.year, t.month, t.day);
  std::string path = port::ProgramFolder() + log.name + date + ".log";
  port::AppendToFile(path, line);  // a file that cannot be opened loses the line
}
