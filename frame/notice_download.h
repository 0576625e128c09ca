// The room's notice file, fetched from the notice web server on worker
// threads: one worker per download writes the file into the temporary folder
// and posts WM_NOTICE_DOWNLOADED (wParam = its context) to the window; the
// window then takes the text with Finish, which reads and removes the file.
//
// Each download has its own file name (a serial) and its own context; a
// context lives until its worker has ended: Finish waits for the worker
// before it frees it, and the owner's destruction stops the running ones
// and waits for them. A worker that ends after the window is gone posts to
// a closed handle, which fails harmlessly.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "port/message_queue.h"
#include "port/url_transfer.h"

// The job block of one download; the worker writes only `done` and the file.
struct NoticeDownloadContext {
  port::MessageTarget window = 0;  // receives the result
  std::int32_t reserved = 0;       // the result counts only while 0
  std::int32_t done = 0;           // 1 once the whole file was written
  char host[64] = {};
  char path[260] = {};
  char file[260] = {};
};

// The tag a notice file begins with (letters in either case).
inline constexpr char kNoticeTag[] = "<notify>";

// The worker's body: the file at http://host/path into `file` when it
// begins with the tag (else no file is left), then the post to the window.
void NoticeDownloadThread(NoticeDownloadContext* context, const std::atomic<bool>* cancel,
                          const port::TransferLimits& limits);

class NoticeDownloads {
 public:
  NoticeDownloads() = default;
  ~NoticeDownloads();
  NoticeDownloads(const NoticeDownloads&) = delete;
  NoticeDownloads& operator=(const NoticeDownloads&) = delete;

  // Starts a download of "/notify/game/<gameId>.txt" from the host into
  // "<tempDir><roomSubId>_<gameId>_<serial>.txt". False (nothing started)
  // when the host does not fit its field or is no plain host name.
  bool Start(port::MessageTarget window, const std::string& host, std::int32_t gameId, std::int32_t roomSubId,
             const std::string& tempDir);
  // The posted result: waits for that worker, frees its context and gives
  // the file's text (removed afterwards) when the download was complete;
  // nothing for a failed download or an unknown context.
  std::optional<std::string> Finish(std::uintptr_t context);
  std::size_t Count() const { return jobs_.size(); }
  void SetLimits(const port::TransferLimits& limits) { limits_ = limits; }

 private:
  struct Job {
    NoticeDownloadContext context;
    std::thread worker;
  };
  std::list<std::unique_ptr<Job>> jobs_;
  std::atomic<bool> cancel_{false};
  std::uint32_t serial_ = 0;
  port::TransferLimits limits_{10, 30, 64 * 1024};
};
