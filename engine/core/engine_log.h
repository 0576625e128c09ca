// The engine's two logs in the program folder: the start log "GameRun.log",
// recreated at every start, and the daily log "Game<yyyymmdd>.log", which
// the framework's logger writes too (each with its own line layout). Lines
// end with CR LF. A log that cannot be written loses the line; logging never
// reports failure.
#pragma once

#include <cstddef>

// Messages are cut to what a buffer of this size holds.
constexpr std::size_t kLogMessageBuffer = 1024;

// Recreates "GameRun.log" with the line "GameCore Start".
void StartRunLog();
// Appends one line to "GameRun.log".
void WriteRunLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends one line to today's daily log.
void WriteDailyLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An error box (no owner, caption "错误") with the system's text for the
// calling thread's last error: "<what> 由于以下错误而失败: <text>".
void ShowLastErrorBox(const char* what);
