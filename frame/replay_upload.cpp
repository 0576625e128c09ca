/*
 * Sends a saved file to an FTP server on a detached thread, so the caller does not wait for the
 * transfer. The texts are copied into a heap-allocated job before the thread starts, so the
 * caller's strings may go away. The job then passes to the thread and, once a message is posted,
 * to its receiver; without a target, or when posting fails, the thread deletes it. A failed
 * transfer is logged and reported as 0, a successful one as 1.
 */
#include "frame/replay_upload.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/ksl_log.h"
#include "port/files.h"
#include "port/profile.h"
#include "port/url_transfer.h"

namespace {

// Copies the text into its field, cut to fit with the terminator.
template <std::size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

void StartFtpUpload(const std::string& localPath, const std::string& host, const std::string& folder,
                    const std::string& name, const std::string& user, const std::string& password,
                    port::MessageTarget target, std::uint32_t message) {
  auto job = std::make_unique<FtpUploadJob>();
  job->target = target;
  job->message = message;
  CopyField(job->host, host);
  CopyField(job->folder, folder);
  CopyField(job->name, name);
  CopyField(job->local, localPath);
  CopyField(job->user, user);
  CopyField(job->password, password);
  std::thread(FtpUploadThread, job.release()).detach();
}

std::uint32_t FtpUploadThread(FtpUploadJob* job) {
  const int result = FtpUpload(*job);
  // Set before the post, because afterwards the receiver may already have deleted the job.
  job->done = 1;
  if (!job->target) {
    delete job;
    return 0;
  }
  // The receiver owns the job once the post went through.
  if (!port::PostMessage(job->target, job->message, reinterpret_cast<std::uintptr_t>(job), result)) delete job;
  return 0;
}

int FtpUpload(const FtpUploadJob& job) {
  // The host goes into the URL as it is, so it is checked before the URL is built. A folder needs
  // its own trailing slash, since the name is appended directly.
  if (!port::IsPlainHost(job.host)) {
    KslLog("replay upload refused: \"%s\" is no host name", job.host);
    return 0;
  }
  // The remote path travels in UTF-8, as FTP servers expect it.
  const std::string url =
      std::string("ftp://") + job.host + "/" + port::PercentEncode(port::NativePath(std::string(job.folder) + job.name), "/");
  port::UrlTransfer transfer;
  const port::TransferResult result = transfer.Upload(url, job.local, job.user, job.password, port::TransferLimits{});
  if (result == port::TransferResult::kOk) return 1;
  KslLog("replay upload of %s to %s: %s %s", job.local, job.host, port::TransferResultName(result),
         transfer.Error().c_str());
  return 0;
}

std::string ReadReplayUploadServer(const std::string& iniPath) {
  return port::GetProfileString("Replay", "UploadServer", "", iniPath);
}

std::string ReplayUploadName(const std::string& path) {
  // A byte search is enough: neither '/' nor '.' can be the second byte of a GBK character.
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the part from the last dot on is lowercased: Cup_1.ZVREP becomes Cup_1.zvrep.
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos)
    std::transform(name.begin() + static_cast<std::ptrdiff_t>(dot), name.end(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}
