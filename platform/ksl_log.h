// The program's line logger: every line is prefixed with the local date and
// time and appended to a daily file in the program folder, named after the
// log name and the date ("Game20150120.log").
#pragma once

#include <cstdint>

// Flags of KslLogInit.
constexpr std::uint32_t KSL_LOG_CRLF = 0x8;      // end each line with "\r\n"
constexpr std::uint32_t KSL_LOG_FILE = 0x80000;  // write the line to the daily file

constexpr int KSL_LOG_BUFFER_SIZE = 4096;

// A non-null name replaces the log name ("KSLLog" until then); non-zero
// flags replace the flags word (KSL_LOG_CRLF until then).
void KslLogInit(const char* name, std::uint32_t flags);
void KslLogClose();

// Formats one line (printf rules, bounded: a longer text is cut to 4095
// bytes) and writes it under the logger's lock.
void KslLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Builds and writes one line of text (called under the lock by KslLog).
void KslLogWrite(const char* text);
