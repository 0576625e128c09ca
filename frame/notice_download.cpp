#include "frame/notice_download.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_messages.h"
#include "platform/ksl_log.h"
#include "port/files.h"

namespace {

constexpr std::size_t kTagLength = sizeof kNoticeTag - 1;

bool StartsWithTag(const std::string& head) {
  if (head.size() < kTagLength) return false;
  for (std::size_t i = 0; i < kTagLength; ++i) {
    char c = head[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kNoticeTag[i]) return false;
  }
  return true;
}

// The file of one download: written only once the tag was seen; removed
// unless the download ended complete.
class NoticeFile {
 public:
  explicit NoticeFile(const char* path) : path_(path) {}
  ~NoticeFile() {
    if (file_) std::fclose(file_);
    if (!kept_) std::remove(port::NativePath(path_).c_str());
  }
  // Takes the next chunk; false when the answer is not a notice or the file
  // cannot be written.
  bool Take(const char* data, std::size_t size) {
    if (!file_) {
      head_.append(data, size);
      if (head_.size() < kTagLength) return true;
      if (!StartsWithTag(head_)) return false;
      file_ = port::OpenFile(path_, "wb").release();
      if (!file_) return false;
      data = head_.data();
      size = head_.size();
    }
    return std::fwrite(data, 1, size, file_) == size;
  }
  // After a complete answer: whether the file holds it whole.
  bool Keep() {
    if (!file_) return false;  // fewer bytes than the tag
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    kept_ = ok;
    return ok;
  }

 private:
  const char* path_;
  std::FILE* file_ = nullptr;
  std::string head_;
  bool kept_ = false;
};

}  // namespace

void NoticeDownloadThread(NoticeDownloadContext* context, const std::atomic<bool>* cancel,
                          const port::TransferLimits& limits) {
  const std::string url = std::string("http://") + context->host + "/" + context->path;
  {
    NoticeFile file(context->file);
    port::UrlTransfer transfer(cancel);
    const port::TransferResult result =
        transfer.Download(url, limits, [&file](const char* data, std::size_t size) { return file.Take(data, size); });
    if (result == port::TransferResult::kOk && file.Keep()) context->done = 1;
  }
  // A window that is gone takes no post; the context stays with its owner.
  port::PostMessage(context->window, WM_NOTICE_DOWNLOADED, reinterpret_cast<std::uintptr_t>(context), 0);
}

NoticeDownloads::~NoticeDownloads() {
  cancel_.store(true);
  for (auto& job : jobs_)
    if (job->worker.joinable()) job->worker.join();
}

bool NoticeDownloads::Start(port::MessageTarget window, const std::string& host, std::int32_t gameId,
                            std::int32_t roomSubId, const std::string& tempDir) {
  auto job = std::make_unique<Job>();
  NoticeDownloadContext& c = job->context;
  // A longer host would be cut into another one: refused whole.
  if (host.size() >= sizeof c.host || !port::IsPlainHost(host)) {
    KslLog("notice download refused: the notice server \"%.64s\" is no host name", host.c_str());
    return false;
  }
  const int pathLength = std::snprintf(c.path, sizeof c.path, "/notify/game/%d.txt", gameId);
  const int fileLength = std::snprintf(c.file, sizeof c.file, "%s%d_%d_%u.txt", tempDir.c_str(), roomSubId, gameId,
                                       static_cast<unsigned>(++serial_));
  if (pathLength <= 0 || fileLength <= 0 || static_cast<std::size_t>(fileLength) >= sizeof c.file) {
    KslLog("notice download refused: the temporary folder's path is too long");
    return false;
  }
  std::memcpy(c.host, host.data(), host.size());
  c.window = window;
  NoticeDownloadContext* context = &c;
  const std::atomic<bool>* cancel = &cancel_;
  const port::TransferLimits limits = limits_;
  job->worker = std::thread([context, cancel, limits] { NoticeDownloadThread(context, cancel, limits); });
  jobs_.push_back(std::move(job));
  return true;
}

std::optional<std::string> NoticeDownloads::Finish(std::uintptr_t context) {
  for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
    if (reinterpret_cast<std::uintptr_t>(&(*it)->context) != context) continue;
    std::unique_ptr<Job> job = std::move(*it);
    jobs_.erase(it);
    if (job->worker.joinable()) job->worker.join();  // it has posted: its end is near
    const NoticeDownloadContext& c = job->context;
    if (!c.done || c.reserved != 0) return std::nullopt;
    std::string text;
    {
      port::FilePtr in = port::OpenFile(c.file, "rb");
      if (!in) return std::nullopt;
      text.resize(limits_.maxBytes);
      text.resize(std::fread(text.data(), 1, text.size(), in.get()));
    }
    std::remove(port::NativePath(c.file).c_str());
    return text;
  }
  return std::nullopt;
}
