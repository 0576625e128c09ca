// The unattended upload of a saved match replay to the replay upload
// server: StartFtpUpload fills a job and runs FtpUploadThread on a thread of
// its own, which stores the file by FTP (FtpUpload) and then either posts
// the result to the target window (which then owns the job) or, without
// one, frees the job. Nobody waits for the thread; it touches only its job.
#pragma once

#include <cstdint>
#include <string>

#include "port/message_queue.h"

struct FtpUploadJob {
  port::MessageTarget target = 0;  // 0: nobody is told the result
  std::uint32_t message = 0;       // posted to the target with wParam = the job, lParam = the result
  std::int32_t reserved = 0;
  std::int32_t done = 0;           // set once the upload has ended
  char host[64] = {};              // host name, ":port" when not 21
  char folder[260] = {};           // put unchanged before the name ("" or ending in '/')
  char name[260] = {};
  char local[260] = {};
  char user[32] = {};              // empty: an anonymous login
  char password[32] = {};
};

void StartFtpUpload(const std::string& localPath, const std::string& host, const std::string& folder,
                    const std::string& name, const std::string& user, const std::string& password,
                    port::MessageTarget target, std::uint32_t message);
// The thread's body; takes the job (freed here without a target).
std::uint32_t FtpUploadThread(FtpUploadJob* job);
// 1 when the file was stored, else 0 (quietly: a log line only).
int FtpUpload(const FtpUploadJob& job);

// The replay upload server of the client's ini ([Replay] UploadServer; empty:
// none, no upload).
std::string ReadReplayUploadServer(const std::string& iniPath);
// The remote name of a saved replay: the file's name with its extension in
// lower case.
std::string ReplayUploadName(const std::string& path);
